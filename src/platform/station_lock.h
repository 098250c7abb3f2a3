// One station program per station folder: two programs recording into one folder would
// overwrite each other's settings and files.
#pragma once

#include <string>

// Takes the station folder's lock for the rest of the process (the folder must exist).
// False with a message naming the folder when another program holds it or the lock file
// cannot be made.
bool LockStationFolder(const std::string& stationDir, std::string* problem);
// The lock file's name in the station folder.
extern const char* const kStationLockName;
