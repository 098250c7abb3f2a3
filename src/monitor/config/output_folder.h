// The folder the data files go to. A configuration may name a Windows drive ("D:", the
// default of every configuration file) or a relative folder; on this platform the drive
// means the station folder's data/ and a relative folder lies inside the station folder
// (proj_dir), never in whatever working folder the program was started from.
#pragma once

#include <string>

namespace vemo {

// The folder a configured text stands for.
std::string ResolveOutputFolder(const std::string& configured);
// Sets the output path panel's folder to what its text stands for, creating the station's
// data folder when that is the one, and remembers the text.
void ResolveOutputFolderControl();
// What the configuration file holds for the shown folder: the remembered text while the
// folder is still the one it stands for ("D:" stays "D:", so the file reads the same on
// every station), else the folder.
std::string StoredOutputFolder(const std::string& shown);

}  // namespace vemo
