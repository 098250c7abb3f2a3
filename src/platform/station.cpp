/*
 * Works out which folders the process uses and hands them out through the getters. The rules are
 * in one function that takes its process-dependent inputs as a struct and looks at the disk only
 * for the installed layout. Its result is cached at the first getter call, and an override, while
 * set, wins over the cache in the folder getters. A station choice has to reach the cache, so
 * setting one clears it.
 */
#include "platform/station.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/files.h"

namespace {
constexpr const char* kProgramName = "vemo-monitoring";

std::optional<ProgramFolders>& Override() {
  static std::optional<ProgramFolders> folders;
  return folders;
}
std::string& StationChoice() {
  static std::string dir;
  return dir;
}
// Empty means not resolved yet; the next call of Folders() fills it.
std::optional<ProgramFolders>& Resolved() {
  static std::optional<ProgramFolders> folders;
  return folders;
}

std::string Absolute(const std::string& dir) {
  return QDir::cleanPath(QDir(QString::fromStdString(dir)).absolutePath()).toStdString();
}

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// What this process's folders are resolved from, without a chosen station.
StationInputs ProcessInputs() {
  StationInputs in;
  in.exeDir = QCoreApplication::applicationDirPath().toStdString();
  in.xdgDataHome = Env("XDG_DATA_HOME");
  in.home = Env("HOME");
  // An empty folder name counts as not writable, which leads to the per-user station folder.
  in.exeDirWritable = !in.exeDir.empty() && ::access(in.exeDir.c_str(), W_OK) == 0;
  return in;
}

const ProgramFolders& Folders() {
  if (!Resolved()) {
    StationInputs in = ProcessInputs();
    in.chosen = !StationChoice().empty() ? StationChoice() : Env(kStationEnvironment);
    Resolved() = ResolveProgramFolders(in);
  }
  return *Resolved();
}
}  // namespace

ProgramFolders ResolveProgramFolders(const StationInputs& in) {
  const QDir exe(QString::fromStdString(in.exeDir));
  const QString share = exe.filePath(QString("../share/") + kProgramName);
  // Both signs are needed: a folder that merely happens to be called bin, without the share folder
  // beside it, is not an installation.
  const bool installed = exe.dirName() == "bin" && QFileInfo(share).isDir();
  ProgramFolders f;
  f.program = in.exeDir;
  f.resources = installed ? Absolute(share.toStdString()) : in.exeDir;
  if (installed) {
    // From /usr/bin the prefix is /usr and the result /etc/vemo-monitoring; from /opt/x/bin it is
    // /opt/x/etc/vemo-monitoring.
    const std::string prefix = Absolute(exe.filePath("..").toStdString());
    f.plantConfig = (prefix == "/usr" ? std::string("/etc") : prefix + "/etc") + "/" + kProgramName;
  }
  // The order is the precedence: a chosen folder wins even for an installed program, and the
  // program's own folder comes before the per-user one.
  if (!in.chosen.empty()) {
    f.station = Absolute(in.chosen);
    f.why = "chosen with --station or " + std::string(kStationEnvironment);
  } else if (!installed && in.exeDirWritable) {
    f.station = in.exeDir;
    f.why = "the program's own folder";
  } else {
    f.why = installed ? "the installed program keeps each user's files here"
                      : "the program's folder " + in.exeDir + " cannot be written";
    // The XDG rule: a relative $XDG_DATA_HOME is invalid and ignored.
    const bool xdgUsable = !in.xdgDataHome.empty() && in.xdgDataHome[0] == '/';
    const std::string data = xdgUsable ? in.xdgDataHome : in.home + "/.local/share";
    f.station = Absolute(data + "/" + kProgramName);
  }
  return f;
}

void SetStationChoice(const std::string& dir) {
  StationChoice() = dir;
  Resolved().reset();
}

bool PrepareStation(std::string* problem) {
  // Folders cached by an earlier getter call must not decide here; the environment is read again.
  Resolved().reset();
  const std::string station = GetProjectDir();
  const QString dir = QString::fromStdString(station);
  const char* const choose = "\nStart the program with --station and a folder you can write.";
  std::error_code made;
  std::filesystem::create_directories(station, made);
  // Without an error code the path still has to be a folder; if it is not, ENOTDIR supplies the
  // text.
  if (made || !QFileInfo(dir).isDir()) {
    *problem = "The station folder " + station + " cannot be created (" +
               SystemErrorText(made ? made.value() : ENOTDIR) + ")." + choose;
    return false;
  }
  // Creating files in a folder takes search permission as well as write permission.
  if (::access(station.c_str(), W_OK | X_OK) != 0) {
    *problem = "The station folder " + station + " is not writable (" + SystemErrorText(errno) + ")." + choose;
    return false;
  }
  return true;
}

void SetProgramFolders(const std::optional<ProgramFolders>& folders) { Override() = folders; }

std::string GetProjectDir() { return (Override() ? *Override() : Folders()).station; }

// Station and resources become the same folder and the other fields stay empty; an empty dir
// removes the override.
void SetProjectDir(const std::string& dir) {
  if (dir.empty())
    Override().reset();
  else
    Override() = ProgramFolders{dir, dir, {}, {}, {}};
}

std::string GetResourceDir() { return (Override() ? *Override() : Folders()).resources; }

std::string GetPlantConfigDir() { return (Override() ? *Override() : Folders()).plantConfig; }

std::string GetProgramDir() { return (Override() ? *Override() : Folders()).program; }

std::string GetProgramPath() { return QCoreApplication::applicationFilePath().toStdString(); }

// ProcessInputs() leaves the chosen folder empty, and neither the cache nor the override is
// consulted.
std::string DefaultStationFolder() { return ResolveProgramFolders(ProcessInputs()).station; }

std::string GetStationReason() { return (Override() ? *Override() : Folders()).why; }
