// What the plant view knows of the stations on the broker: each station's connection (its
// retained status, which the broker turns to "offline" as the station's last will when the
// station is gone) and its run (retained, with the sensors taking part), each sensor's last
// value as its station judged it. Plain C++: fed the messages with the time they came on
// this PC's clock, asked for its rows at a time.
#pragma once

#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vemo::plant {

// A running sensor that sent nothing for this long is stale: its line, its station or the
// link between them may be stuck although the station still says it is online.
constexpr long long kStaleMs = 60000;

enum class Connection { Unknown, Online, Offline };

struct SensorRow {
  std::string station;
  int sensor = 0;  // 1 … 8; 0 for a station none of whose sensors is known yet
  std::string name;
  Connection connection = Connection::Unknown;
  std::string run;  // the run's last state (started, paused, continued, stopped); "" unknown
  bool hasValue = false;
  // Of the last value; NaN where the station sent none (null).
  static constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
  double gf = kNone, mean = kNone, cp = kNone, cpk = kNone, lower = kNone, upper = kNone;
  bool inTolerance = true;
  int rule = 0;  // the control-chart rule the latest values break, 0 none
  std::string valueTime;  // the station's time of the last value, as it sent it
  long long ageMs = -1;   // since the last value came; -1 before the first
  long long values = 0;   // values that came since the view began
  bool stale = false;     // running, online or unknown, and nothing for kStaleMs
};

class PlantModel {
 public:
  // The stations' topics are <root>/<station>/…
  explicit PlantModel(std::string topicRoot = "vemo");
  // The subscriptions that bring everything the view shows.
  std::vector<std::string> Filters() const;
  // Takes one message that came at nowMs. "" when taken; else why not (a topic of no
  // station's, a payload that is no value): the caller counts those.
  std::string Take(const std::string& topic, const std::string& payload, long long nowMs);
  // Every station's sensors in station and sensor order, as of nowMs.
  std::vector<SensorRow> Rows(long long nowMs) const;
  int stations() const { return int(stations_.size()); }

 private:
  struct Sensor {
    SensorRow last;
    long long cameMs = -1;
  };
  struct Station {
    Connection connection = Connection::Unknown;
    std::string run;
    std::map<int, Sensor> sensors;
  };
  // Orders stations as people read them: "line-2" before "line-10".
  struct NaturalLess {
    bool operator()(const std::string& a, const std::string& b) const;
  };

  std::string root_;
  std::map<std::string, Station, NaturalLess> stations_;
};

}  // namespace vemo::plant
