// The folders the program works with: the station folder it keeps its settings and files
// in, the folder its read-only parts (panel bundles, logos) come from, and the plant's
// configuration folder of an installed program.
#pragma once

#include <optional>
#include <string>

// The environment variable that chooses the station folder when no --station is given.
constexpr const char* kStationEnvironment = "VEMO_STATION";

struct ProgramFolders {
  std::string station;
  std::string resources;
  std::string plantConfig;  // empty unless installed
  std::string program;      // the executable's folder
  std::string why;          // why the station folder is the one it is, for the operator
};

struct StationInputs {
  std::string exeDir;       // the executable's folder
  std::string chosen;       // --station, else the environment variable; may be empty
  std::string xdgDataHome;  // $XDG_DATA_HOME, may be empty
  std::string home;         // $HOME
  bool exeDirWritable = false;
};

// An installed program lives in <prefix>/bin with its parts in <prefix>/share/vemo-monitoring;
// it keeps its files in the chosen folder or $XDG_DATA_HOME/vemo-monitoring (default
// ~/.local/share/vemo-monitoring), and the plant's settings are in /etc/vemo-monitoring
// (<prefix>/etc/vemo-monitoring for another prefix than /usr). Anywhere else (a build
// folder, a copy on a stick) the program's own folder holds its parts and, when it is
// writable and no folder is chosen, its files. The installed case does not depend on write
// permission: an administrator can write to /usr/bin, yet must not get files there.
ProgramFolders ResolveProgramFolders(const StationInputs& in);

// The station folder chosen on the command line (overrides the environment variable).
void SetStationChoice(const std::string& dir);
// Resolves the folders for this process and creates the station folder when it is missing;
// false with a message when it cannot be created or is not a writable folder.
bool PrepareStation(std::string* problem);

// Where panel bundles and logos are read from.
std::string GetResourceDir();
// The plant's configuration folder of an installed program, else empty.
std::string GetPlantConfigDir();
// The executable's folder (empty when tests set the folders without it).
std::string GetProgramDir();
// The running executable's absolute path.
std::string GetProgramPath();
// The station folder this program would use when started without --station and without
// the environment variable (as a desktop session starts it).
std::string DefaultStationFolder();
// Why the station folder in use was chosen: "the program's folder /opt/x cannot be written".
std::string GetStationReason();

// Tests set all three folders at once; nullopt goes back to the resolved ones.
void SetProgramFolders(const std::optional<ProgramFolders>& folders);
