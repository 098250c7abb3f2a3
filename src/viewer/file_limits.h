// The tolerance limits each recorded file is judged against, and where they come from:
// the file's own header, else the station's settings for the sensor it names, else the
// user. Plain C++, no toolkit types.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "monitor/config/sensor_limit_settings.h"
#include "viewer/gf_statistics.h"
#include "viewer/recording_file.h"

namespace vemo::viewer {

enum class LimitsSource { None, Header, Station, Entered, Historian };

struct FileLimits {
  Limits limits;
  LimitsSource source = LimitsSource::None;
};

// "from the file header", "from the station's settings", "entered", "from the historian",
// "none".
const char* SourceText(LimitsSource source);

// What the station knows when it opens the viewer: where its data files are and each
// sensor's set value and tolerance. Empty for the viewer alone without a station.
struct StationKnowledge {
  std::string dataFolder;
  std::vector<SensorLimitSetting> sensors;
};

// What the station folder's start-up file says of the sensors, for the viewer started alone.
StationKnowledge StationFromStartupFile();

// The header's limits, else those of the station's sensor of the file's name (an enabled
// sensor before a disabled one; a tolerance of 0 is no setting), else none: to be asked.
FileLimits LimitsForFile(const Recording& r, const std::vector<SensorLimitSetting>& sensors);

// Limits typed as lower and upper limit; an empty text leaves that side open. Nothing,
// with the reason in *problem, when a text is not a number or lower lies above upper.
std::optional<Limits> LimitsFromEntry(const std::string& lower, const std::string& upper, std::string* problem);

// "84.00 … 86.00", "≥ 84.00", "≤ 86.00" or "none", for labels and tables, with the decimal
// point the window shows numbers with.
std::string LimitsText(const Limits& l, char decimalPoint = '.');

}  // namespace vemo::viewer
