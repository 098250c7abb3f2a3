// Small helpers for the INI tests: an owned document and getters that return optionals.
#pragma once

#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include "platform/ini.h"

// Owns one document handle: the constructor creates it and the destructor disposes of it. Copying
// is deleted because two owners would dispose of the same handle twice.
class IniDoc {
 public:
  IniDoc() : ini_(Ini_New(0)) {}
  // Delegates first so that the handle exists before the text is read into it.
  explicit IniDoc(const std::string& text) : IniDoc() { Ini_ReadFromText(ini_, text); }
  ~IniDoc() { Ini_Dispose(ini_); }
  IniDoc(const IniDoc&) = delete;
  IniDoc& operator=(const IniDoc&) = delete;
  // Lets a test pass an IniDoc straight to the Ini_ functions. The handle is valid only as long as
  // the IniDoc lives.
  operator IniText() const { return ini_; }

 private:
  IniText ini_;
};

inline std::optional<std::string> GetText(IniText ini, const std::string& section, const std::string& key,
                                          int bufferSize = 100000) {
  std::string value = "untouched";
  const int found = Ini_GetStringIntoBuffer(ini, section, key, &value, bufferSize);
  if (found == 1) return value;
  // A missing key must return 0 and leave the output alone. Anything else yields a marker text
  // that matches no expectation, so it is not mistaken for a missing key.
  if (found != 0 || value != "untouched") return "<error or changed>";
  return std::nullopt;
}

inline std::optional<int> GetInt(IniText ini, const std::string& section, const std::string& key) {
  int value = -12345;
  const int found = Ini_GetInt(ini, section, key, &value);
  if (found == 1) return value;
  // Same rule as in GetText, with -99999 as the value for an error or a changed output.
  return found == 0 && value == -12345 ? std::nullopt : std::optional<int>(-99999);
}

inline std::optional<unsigned> GetUInt(IniText ini, const std::string& section, const std::string& key) {
  unsigned value = 12345;
  const int found = Ini_GetUInt(ini, section, key, &value);
  if (found == 1) return value;
  return found == 0 && value == 12345 ? std::nullopt : std::optional<unsigned>(99999);
}

inline std::optional<double> GetReal(IniText ini, const std::string& section, const std::string& key) {
  double value = -123.25;
  const int found = Ini_GetDouble(ini, section, key, &value);
  if (found == 1) return value;
  // -123.25 has an exact binary form, so comparing with == is reliable.
  return found == 0 && value == -123.25 ? std::nullopt : std::optional<double>(-99999);
}

// Binary mode keeps \r\n as it is. A file that cannot be opened gives an empty string.
inline std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  // The stream is a temporary, so the file is closed, and its bytes written out, by the end of
  // this statement.
  std::ofstream(path, std::ios::binary) << bytes;
}
