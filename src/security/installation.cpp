#include "security/installation.h"

#include "platform/files.h"
#include "security/password_file.h"
#include "security/password_state.h"

namespace vemo {

namespace {
constexpr const char* kInitialPasswordKey = "InitialPassword";

std::string Trimmed(const std::string& s) {
  const std::size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// The value of `key`, or false when the file or the key is absent.
bool FindSetting(const std::string& path, const std::string& key, std::string* value) {
  const int file = OpenFile(path, VAL_READ_ONLY, VAL_APPEND, VAL_ASCII);
  if (file < 0) return false;
  bool found = false;
  std::string line;
  while (!found && ReadLine(file, &line, -1) >= 0) {
    const std::string text = Trimmed(line);
    if (text.empty() || text[0] == ';' || text[0] == '[') continue;
    const std::size_t eq = text.find('=');
    if (eq == std::string::npos || Trimmed(text.substr(0, eq)) != key) continue;
    *value = Trimmed(text.substr(eq + 1));
    found = true;
  }
  CloseFile(file);
  return found;
}
}  // namespace

std::string InitialPassword(const std::string& dir, std::string* problem) {
  const std::string path = MakePathname(dir, kInstallationFileName);
  std::string value;
  if (!FindSetting(path, kInitialPasswordKey, &value)) return kDefaultInitialPassword;
  if (value.empty() || int(value.size()) > kPasswordMaxChars || !IsStorablePasswordText(value)) {
    if (problem)
      *problem = "The setting " + std::string(kInitialPasswordKey) + " in " + path +
                 " is not usable: it needs 1 to 20 characters of codes 32 to 126. \n"
                 "The default initial password applies.";
    return kDefaultInitialPassword;
  }
  return value;
}

}  // namespace vemo
