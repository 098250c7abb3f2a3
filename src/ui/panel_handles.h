// Program-wide handles and paths.
#pragma once

#include <string>

namespace vemo {

// Panel handles, as loaded at start. Each panel belongs to the folder named before it: only
// code that may use that folder whole (itself, app/, a consumer of a run) touches the handle;
// others call the owner's functions or a hook. The layer check reads the owners from here.
// The main window's menu bar carries every subsystem's menus: each dims its own items.
extern int mainpanelmenubar;
// owner: monitor
extern int mainpanel, sens1234panel, sens5678panel;
extern int sensconfpanel, prodparaconfpanel, outputpathconfpanel, recordconfpanel, comconfpanel;
// owner: scope
extern int parapanel, gfpanel, vecpanel, interfacepanel;
// owner: calib
extern int calibpanel, calibpanel2, scaleaxispanel;
// owner: security
extern int passwordpanel, changepwpanel;
// owner: publish
extern int publishpanel;

// The program's directory, home of every file the program keeps.
extern std::string proj_dir;
// The path last chosen in a file dialog, shared by all of them.
extern std::string file_name;
extern std::string ipComboBoxFileName;
extern std::string passWordFileName;

}  // namespace vemo
