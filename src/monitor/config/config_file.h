// The monitoring configuration file: moves the configuration between the controls of the
// four configuration panels and an INI text file named by file_name.
#pragma once

#include <string>

namespace vemo {

// Reads file_name and sets every configuration control; a key that is missing or cannot
// be read gives its default. Returns 1, or 0 when the file cannot be opened or read, or
// kNotAConfiguration when none of the configuration's sections is in it; then no control
// is changed. Shows nothing: the caller reports.
constexpr int kNotAConfiguration = -1;
int LoadConfigurationFileFromDisk();
// Writes every configuration control to file_name. Returns 1, or 0 when the file could not
// be written (a file already there then keeps its old contents). Shows nothing.
int SaveConfigurationFileToDisk();
// The text SaveConfigurationFileToDisk would write now.
std::string ConfigurationText();

// One section each, on the document that loading or saving has open.
void ReadSensorConfFromIniFile(const std::string& section);  // "Sensor 1" … "Sensor 8"
void WriteSensorConfToIniFile(const std::string& section);
void ReadProdParaFromIniFile();
void WriteProdParaToIniFile();
void ReadOutputFileConfFromIniFile();
void WriteOutputFileConfToIniFile();
void ReadRecModeConfFromIniFile();
void WriteRecModeConfToIniFile();

}  // namespace vemo
