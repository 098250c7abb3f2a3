#include "publish/json_object.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace vemo {

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(c));
          out += escaped;
        } else {
          out += c;  // UTF-8 passes through
        }
    }
  }
  return out + "\"";
}

JsonObject& JsonObject::Raw(const std::string& key, const std::string& json) {
  if (body_.size() > 1) body_ += ',';
  body_ += JsonString(key) + ':' + json;
  return *this;
}

JsonObject& JsonObject::Add(const std::string& key, const std::string& text) {
  return Raw(key, JsonString(text));
}

JsonObject& JsonObject::Add(const std::string& key, double number) {
  if (!std::isfinite(number)) return Raw(key, "null");
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, number);
  return Raw(key, std::string(buf, r.ptr));
}

JsonObject& JsonObject::Add(const std::string& key, long number) { return Raw(key, std::to_string(number)); }

JsonObject& JsonObject::Add(const std::string& key, bool value) { return Raw(key, value ? "true" : "false"); }

JsonObject& JsonObject::Add(const std::string& key, const JsonObject& nested) { return Raw(key, nested.Text()); }

}  // namespace vemo
