/*
 * Finds the limits for a recording and converts limits from typed text and to display text. Each
 * result carries its source, so a window can show where the limits came from. An open side is NaN
 * throughout: blank input leaves it so, and the display text then shows only the other side.
 */
#include "viewer/file_limits.h"

#include <algorithm>
#include <cmath>

#include "platform/number_text.h"

namespace vemo::viewer {

const char* SourceText(LimitsSource source) {
  switch (source) {
    case LimitsSource::Header: return "from the file header";
    case LimitsSource::Station: return "from the station's settings";
    case LimitsSource::Entered: return "entered";
    case LimitsSource::Historian: return "from the historian";
    case LimitsSource::None: break;
  }
  return "none";
}

StationKnowledge StationFromStartupFile() {
  StationKnowledge station;
  station.sensors = SensorLimitsOfFile(StartupFilePath());
  return station;
}

FileLimits LimitsForFile(const Recording& r, const std::vector<SensorLimitSetting>& sensors) {
  if (auto l = LimitsFromHeader(r)) return {*l, LimitsSource::Header};
  const SensorLimitSetting* found = nullptr;
  for (const SensorLimitSetting& s : sensors)
    if (s.name == r.sensorName && s.tolerance > 0 && (!found || (s.enabled && !found->enabled))) found = &s;
  if (found) return {LimitsOf(found->setValue, found->tolerance), LimitsSource::Station};
  return {};
}

std::optional<Limits> LimitsFromEntry(const std::string& lower, const std::string& upper, std::string* problem) {
  Limits l;
  for (auto [text, out] : {std::pair{&lower, &l.lower}, std::pair{&upper, &l.upper}}) {
    // A blank text leaves the NaN that Limits starts with, so "84" and "" give a lower limit of 84
    // and no upper one.
    if (text->find_first_not_of(" \t") == std::string::npos) continue;
    const auto v = ParseNumber(*text);
    if (!v) {
      *problem = "\"" + *text + "\" is not a number.";
      return std::nullopt;
    }
    *out = *v;
  }
  // False when either side is NaN, so one-sided limits pass, as do two equal limits.
  if (l.lower > l.upper) {
    *problem = "The lower limit lies above the upper one.";
    return std::nullopt;
  }
  return l;
}

std::string LimitsText(const Limits& l, char decimalPoint) {
  auto num = [decimalPoint](double v) {
    std::string t = FixedText(v, 2);
    std::replace(t.begin(), t.end(), '.', decimalPoint);
    return t;
  };
  const bool lower = std::isfinite(l.lower), upper = std::isfinite(l.upper);
  if (lower && upper) return num(l.lower) + " \u2026 " + num(l.upper);
  if (lower) return "\u2265 " + num(l.lower);
  if (upper) return "\u2264 " + num(l.upper);
  return "none";
}

}  // namespace vemo::viewer
