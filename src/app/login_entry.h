// The desktop's autostart entry that starts this program with its station folder at
// log-in ($XDG_CONFIG_HOME/autostart, by default ~/.config/autostart).
#pragma once

#include <string>

namespace vemo {

std::string LoginEntryPath();
// The entry's text: the program by its absolute path, with --station when the station is
// not the folder the program uses by itself.
std::string LoginEntryText(const std::string& program, const std::string& station, bool defaultStation);
// One argument of an Exec line, quoted and escaped as the desktop entry format asks.
std::string ExecArgument(const std::string& argument);

// For this program and its station folder. 0, or -1 with *problem set.
int MakeLoginEntry(std::string* problem);
// Removes the entry when it starts this station (another station's entry is left alone).
int RemoveLoginEntry(std::string* problem);
// The Exec line of an entry there now that starts another station, else "".
std::string OtherStationsLoginEntry();

}  // namespace vemo
