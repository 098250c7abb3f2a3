/*
 * Reads the files afresh on every call and keeps nothing between calls. FindInstallationSetting
 * builds one path per folder and hands it to FindSettingIn, which scans line by line and stops at
 * the first match. An absent file and an absent key look alike, so either lets the search go on to
 * the next folder.
 */
#include "platform/installation.h"

#include "platform/files.h"
#include "platform/station.h"

namespace {
std::string Trimmed(const std::string& s) {
  const std::size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// The value of `key` in one file, or false when the file or the key is absent.
bool FindSettingIn(const std::string& path, const std::string& key, std::string* value) {
  const int file = OpenFile(path, VAL_READ_ONLY, VAL_APPEND, VAL_ASCII);
  if (file < 0) return false;
  bool found = false;
  std::string line;
  while (!found && ReadLine(file, &line, -1) >= 0) {
    const std::string text = Trimmed(line);
    // Section headers are skipped, not tracked: a key counts in whichever section it stands first.
    if (text.empty() || text[0] == ';' || text[0] == '[') continue;
    // Only the first '=' divides the line: "a = b=c" gives the value "b=c".
    const std::size_t eq = text.find('=');
    if (eq == std::string::npos || Trimmed(text.substr(0, eq)) != key) continue;
    *value = Trimmed(text.substr(eq + 1));
    found = true;
  }
  CloseFile(file);
  return found;
}
}  // namespace

bool FindInstallationSetting(const std::string& key, std::string* value, std::string* path) {
  for (const std::string& dir : {GetPlantConfigDir(), GetProjectDir()}) {
    if (dir.empty()) continue;
    const std::string file = MakePathname(dir, kInstallationFileName);
    if (FindSettingIn(file, key, value)) {
      if (path) *path = file;
      return true;
    }
  }
  return false;
}
