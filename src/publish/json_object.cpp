/*
 * Builds a JSON object as text while fields are added: each Add turns its value into JSON and
 * hands it to Raw, which appends it to the one growing string.
 */
#include "publish/json_object.h"

#include "publish/json_text.h"

namespace vemo {

std::string JsonString(const std::string& text) {
  std::string out;
  AppendJsonString(out, text);
  return out;
}

// The json text goes in unchecked and keys are not compared, so a repeated key appears twice. A
// body of one character is just the opening brace and needs no comma.
JsonObject& JsonObject::Raw(const std::string& key, const std::string& json) {
  if (body_.size() > 1) body_ += ',';
  AppendJsonString(body_, key);
  body_ += ':';
  body_ += json;
  return *this;
}

JsonObject& JsonObject::Add(const std::string& key, const std::string& text) { return Raw(key, JsonString(text)); }

JsonObject& JsonObject::Add(const std::string& key, double number) {
  std::string text;
  AppendJsonNumber(text, number);
  return Raw(key, text);
}

JsonObject& JsonObject::Add(const std::string& key, long number) { return Raw(key, std::to_string(number)); }

JsonObject& JsonObject::Add(const std::string& key, bool value) { return Raw(key, value ? "true" : "false"); }

JsonObject& JsonObject::Add(const std::string& key, const JsonObject& nested) { return Raw(key, nested.Text()); }

}  // namespace vemo
