// The start-up configuration file, and the one found beside the program when the station
// keeps its files elsewhere (a copy in a folder the user cannot write).
#pragma once

#include <string>

namespace vemo {

constexpr const char* kStartupFileName = "StartupFile.cfg";
// The station's memory of start-up files the operator chose not to take over.
constexpr const char* kStartupOfferFileName = "StartupOffer.ini";

// At the first start of a station (no start-up file in it yet) a start-up file beside the
// program is offered: "Copy and use it" (the default) copies it into the station, with the
// ComPorts.ini beside it when the station has none, the files beside the program staying
// as they are; "Start without it" is remembered for that file, so
// the question is not asked again. A question closed without an answer comes back at the
// next start. True when the file was copied.
bool OfferStartupFileBesideProgram(const std::string& programDir, const std::string& stationDir);

}  // namespace vemo
