/*
 * Makes, recognises and removes one autostart entry at a fixed path. An entry's identity is its
 * Exec line: the line on disk is compared with the one built from the program's path and proj_dir,
 * so proj_dir must be set before the entry is made, removed or compared. An entry made when the
 * program lay at another path therefore counts as another station's.
 */
#include "app/login_entry.h"

#include <cstdlib>

#include "platform/files.h"
#include "platform/station.h"
#include "platform/whole_file.h"
#include "ui/panel_handles.h"

namespace vemo {

namespace {
constexpr long kMaxEntryBytes = 64 * 1024;

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// The folder of the user's configuration; a relative $XDG_CONFIG_HOME is invalid and ignored.
std::string ConfigHome() {
  const std::string xdg = Env("XDG_CONFIG_HOME");
  return !xdg.empty() && xdg[0] == '/' ? xdg : Env("HOME") + "/.config";
}

// Returns the line with its "Exec=" key but without a newline: "[Desktop
// Entry]\nExec=/opt/v\nIcon=x" gives "Exec=/opt/v". The search starts with a newline, so keys that
// merely end in "Exec=" do not match.
std::string ExecLineOf(const std::string& text) {
  const std::size_t at = text.find("\nExec=");
  if (at == std::string::npos) return "";
  const std::size_t end = text.find('\n', at + 1);
  return text.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
}

std::string ThisStationsEntry() {
  return LoginEntryText(GetProgramPath(), proj_dir, proj_dir == DefaultStationFolder());
}

// A failed read gives "", whose Exec line is empty too and so can never equal this station's.
std::string EntryThere() {
  std::string text;
  if (ReadRegularFile(LoginEntryPath(), kMaxEntryBytes, &text) != 0) return "";
  return text;
}
}  // namespace

std::string LoginEntryPath() { return ConfigHome() + "/autostart/vemo-monitoring.desktop"; }

std::string ExecArgument(const std::string& argument) {
  // Characters the format reserves: an argument holding one is quoted.
  const bool quote = argument.empty() || argument.find_first_of(" \t\n\"'\\><~|&;$*?#()`") != std::string::npos;
  std::string arg;
  for (char c : argument) {
    // A single % would start a field code in an Exec line.
    if (c == '%')
      arg += "%%";
    else if (quote && (c == '"' || c == '`' || c == '$' || c == '\\'))
      arg += std::string("\\") + c;
    else
      arg += c;
  }
  if (quote) arg = "\"" + arg + "\"";
  // The Exec value is a string of the format too: each backslash is written twice.
  std::string value;
  // This pass must come after the quoting, so that it also doubles the backslashes added there:
  // a$b becomes "a\$b" and then "a\\$b".
  for (char c : arg) value += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return value;
}

std::string LoginEntryText(const std::string& program, const std::string& station, bool defaultStation) {
  std::string exec = ExecArgument(program);
  if (!defaultStation) exec += " --station " + ExecArgument(station);
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=VEMO Monitoring\n"
         "Comment=The monitoring station, started at log-in\n"
         "Exec=" +
         exec +
         "\n"
         "Icon=vemo-monitoring\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

int MakeLoginEntry(std::string* problem) {
  const std::string path = LoginEntryPath();
  if (MakeDirectories(ConfigHome() + "/autostart") != 0 || WriteWholeFile(path, ThisStationsEntry()) != 0) {
    *problem = "The entry that starts the program at log-in could not be written:\n" + path;
    return -1;
  }
  return 0;
}

int RemoveLoginEntry(std::string* problem) {
  const std::string path = LoginEntryPath();
  const std::string there = EntryThere();
  // Nothing to remove, or an entry with another Exec line, counts as success; changes to the
  // entry's other lines do not matter.
  if (GetFileInfo(path, nullptr) != 1 || ExecLineOf(there) != ExecLineOf(ThisStationsEntry())) return 0;
  if (DeleteFile(path) != 0) {
    *problem = "The entry that starts the program at log-in could not be removed:\n" + path;
    return -1;
  }
  SyncParentFolder(path);
  return 0;
}

std::string OtherStationsLoginEntry() {
  const std::string exec = ExecLineOf(EntryThere());
  return exec.empty() || exec == ExecLineOf(ThisStationsEntry()) ? "" : exec;
}

}  // namespace vemo
