// The data files of a run: product parameters, file names, headers and data lines.
#pragma once

#include <string>

#include "sensor/parameter_block.h"

namespace vemo {

// The ten characters a file name part may not hold.
bool HasForbiddenSign(const std::string& text);
extern const char* const kForbiddenSignsMessage;

// 1 when every used product parameter is valid (parameters 6 to 10 are asked for), else 0
// after a message.
int InitProductParameters();
// 1 when the sensor names and the extension can be parts of file names and no two enabled
// sensors share a name, else 0 after a message.
int CheckFileNameParts();
// 1 when the file names are ready (existing files may be overwritten), 0 when no base name
// was chosen or the user keeps the existing files. The argument has no effect.
int InitOutputPath(int unused);
// 1 when every enabled sensor's file has been created with its header, 0 at the first
// file that cannot be created.
int WriteFileHeaders();
// Appends one line of the current live values to sensor n's file. Returns false when the
// line could not be written; the sensor's counters and indicators tell it.
bool WriteDataToFile(int n, const Sample& s);
// One data line of the current live values: date, time, the switched-on columns, CR LF.
std::string DataLine(const Sample& s);

}  // namespace vemo
