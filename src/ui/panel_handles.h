// Program-wide handles and paths.
#pragma once

#include <string>

namespace vemo {

// Panel handles, as loaded at start.
extern int mainpanel, sens1234panel, sens5678panel;
extern int sensconfpanel, prodparaconfpanel, outputpathconfpanel, recordconfpanel, comconfpanel;
extern int parapanel, calibpanel, calibpanel2, gfpanel, vecpanel, interfacepanel, scaleaxispanel;
extern int passwordpanel, changepwpanel;
extern int publishpanel;
extern int mainpanelmenubar;

// The program's directory, home of every file the program keeps.
extern std::string proj_dir;
// The path last chosen in a file dialog, shared by all of them.
extern std::string file_name;
extern std::string ipComboBoxFileName;
extern std::string passWordFileName;

}  // namespace vemo
