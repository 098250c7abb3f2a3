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
// 1 when the file names are ready, 0 when no base name was chosen or the run is not to
// touch existing files of those names. Existing files are overwritten only on the
// operator's Delete; Keep both (or the output setting to add the start time always) puts
// the run's start time in front of the new names. The argument has no effect.
int InitOutputPath(int unused);
// For the runs the program starts by itself: their names carry the start time whatever the
// output setting, so that no earlier file is asked about or overwritten.
void AlwaysAddStartTime(bool always);
// The header of a sensor's data file: its name, the product parameters, the column names.
std::string HeaderText(const std::string& sensorName);

// The data files stay open for the run. Opens every enabled sensor's file, empties it and
// writes its header: 1; 0 when a file cannot be opened or takes no header, *failure then
// naming the file and the reason on a line each; -1 when one is held by another recording
// program (after a message naming it). All files are opened and locked before any is
// emptied, so a refused run leaves existing files as they were.
int WriteFileHeaders(std::string* failure = nullptr);
// Appends one line of the sample to sensor n's open file. Returns false when the line
// could not be written; the sensor's counters and indicators tell it.
bool WriteDataToFile(int n, const Sample& s);
// Closes the data files: at the end of a run and at the end of the program.
void CloseDataFiles();
// Hands what was written to the disk now (a pause); the files stay open.
void SyncDataFiles();
// One data line of a sample: date, time, the switched-on columns, CR LF. The text is kept
// in a buffer that the next call reuses.
const std::string& DataLine(const Sample& s);

}  // namespace vemo
