/*
 * Defines the program-wide panel handles and path strings that the header declares; the handles
 * start at zero and the strings empty.
 */
#include "ui/panel_handles.h"

namespace vemo {

int mainpanel, sens1234panel, sens5678panel;
int sensconfpanel, prodparaconfpanel, outputpathconfpanel, recordconfpanel, comconfpanel;
int parapanel, calibpanel, calibpanel2, gfpanel, vecpanel, interfacepanel, scaleaxispanel;
int passwordpanel, changepwpanel;
int publishpanel;
int mainpanelmenubar;

std::string proj_dir;
std::string file_name;
std::string ipComboBoxFileName;
std::string passWordFileName;

}  // namespace vemo
