// A reader for the stations' JSON messages: one object whose fields are numbers, strings,
// booleans, null or objects of the same kind. Enough for what the station publishes; no
// arrays.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vemo::historian {

struct JsonField {
  enum Kind { Null, Bool, Number, Text, Object } kind = Null;
  double number = 0;
  bool boolean = false;
  std::string text;  // a string's text (escapes resolved); an object's JSON text
};

class JsonFields {
 public:
  // "" and the fields read, or why the text is no such object.
  std::string Read(std::string_view json);
  const JsonField* Find(const std::string& key) const;
  std::optional<double> Number(const std::string& key) const;
  std::optional<std::string> Text(const std::string& key) const;
  std::optional<bool> Bool(const std::string& key) const;
  const std::map<std::string, JsonField>& fields() const { return fields_; }

 private:
  std::map<std::string, JsonField> fields_;
};

}  // namespace vemo::historian
