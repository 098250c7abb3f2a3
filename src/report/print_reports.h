// The printed reports of the Print menu: a configuration file as text, and the monitoring
// report of the last run with the pictures of the sensor panels.
#pragma once

#include <string>

namespace vemo {

extern int reportHandle;  // the report being built; 0 when none

// The system's print dialog. 1 and the chosen printer's name; 0 when cancelled, with
// `printerName` left as it was.
int SelectPrinter(std::string* printerName);
void PrintConfFile();
void PrintData();

void CBF_MenuBarPrintData(int menuBar, int menuItem, void*, int panel);
void RegisterPrintCallbacks();

}  // namespace vemo
