// The names of a run's data files and their headers: product parameters, file names.
#pragma once

#include <string>

#include "monitor/run_config.h"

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
// 1 when the file names are ready, 0 when no base name was chosen or the run is not to
// touch existing files of those names. Existing files are overwritten only on the
// operator's Delete; Keep both (or the output setting to add the start time always) puts
// the run's start time in front of the new names.
int InitOutputPath();
// For the runs the program starts by itself: their names carry the start time whatever the
// output setting, so that no earlier file is asked about or overwritten.
void AlwaysAddStartTime(bool always);
// The header of a sensor's data file: its name, the product parameters, the column names.
std::string HeaderText(const std::string& sensorName, const ValueColumns& columns);

}  // namespace vemo
