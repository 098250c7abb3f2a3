#include "historian/historian_settings.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "historian/pg_connection.h"

namespace vemo::historian {

namespace {
std::string Trim(const std::string& s) {
  const std::size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}
}  // namespace

std::string ReadHistorianSettings(const std::string& path, HistorianSettings* settings) {
  std::ifstream in(path);
  if (!in) return "the settings file " + path + " cannot be read: " + std::strerror(errno) + ".";
  *settings = {};
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    line = Trim(line);
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    const std::size_t eq = line.find('=');
    const std::string key = eq == std::string::npos ? line : Trim(line.substr(0, eq));
    const std::string where = path + ", line " + std::to_string(number) + ": ";
    if (eq == std::string::npos) return where + "\"" + key + "\" is no setting (key = value).";
    if (key != "database") return where + "unknown setting \"" + key + "\" (the settings are: database).";
    settings->database = Trim(line.substr(eq + 1));
  }
  if (settings->database.empty()) return "the settings file " + path + " names no database (database = …).";
  struct stat info {};
  if (HoldsPassword(settings->database) && ::stat(path.c_str(), &info) == 0 &&
      (info.st_mode & (S_IRGRP | S_IROTH | S_IWGRP | S_IWOTH)) != 0)
    return "the settings file " + path +
           " holds the database's password and other users can read or change it; make it readable by its owner "
           "only (chmod 600).";
  return "";
}

}  // namespace vemo::historian
