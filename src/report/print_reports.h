// The printed reports of the Print menu: a configuration file as text, and the monitoring
// report of the last run with the pictures of the sensor panels.
#pragma once

#include <string>

#include "platform/callback_table.h"

namespace vemo {

extern int reportHandle;  // the report being built; 0 when none

// The system's print dialog. 1 and the chosen printer's name; 0 when cancelled, with
// `printerName` left as it was.
int SelectPrinter(std::string* printerName);
void PrintConfFile();
void PrintData();

// The Print menu's items.
CallbackTable PrintCallbackTable();

}  // namespace vemo
