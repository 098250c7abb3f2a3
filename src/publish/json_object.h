// A flat-or-nested JSON object written field by field, enough for the published messages.
#pragma once

#include <string>

namespace vemo {

class JsonObject {
 public:
  JsonObject& Add(const std::string& key, const std::string& text);
  JsonObject& Add(const std::string& key, const char* text) { return Add(key, std::string(text)); }
  // Shortest text that reads back as the same double; null for NaN and infinities.
  JsonObject& Add(const std::string& key, double number);
  JsonObject& Add(const std::string& key, long number);
  JsonObject& Add(const std::string& key, int number) { return Add(key, long(number)); }
  JsonObject& Add(const std::string& key, unsigned number) { return Add(key, long(number)); }
  JsonObject& Add(const std::string& key, bool value);
  JsonObject& Add(const std::string& key, const JsonObject& nested);
  std::string Text() const { return body_ + "}"; }

 private:
  JsonObject& Raw(const std::string& key, const std::string& json);
  std::string body_ = "{";
};

// The text as a JSON string literal, quotes included.
std::string JsonString(const std::string& text);

}  // namespace vemo
