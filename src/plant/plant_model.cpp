/*
 * Take() sorts a message by its topic into value, run or status and updates the station it names;
 * Rows() turns what is stored into one row per sensor and works out age and staleness for the
 * given time. Stations come into being with the first accepted message of whichever kind, so the
 * kinds may arrive in any order. Both calls need times from the same clock. There is no locking
 * here, so calls from several threads must be kept apart by the caller.
 */
#include "plant/plant_model.h"

#include <cctype>
#include <cmath>
#include <limits>

#include "historian/json_fields.h"
#include "historian/station_messages.h"

namespace vemo::plant {

namespace {
constexpr double kNone = SensorRow::kNone;

// A field that is missing or no number becomes NaN, which the view can tell from a real 0.
double NumberOr(const historian::JsonFields& json, const char* key) { return json.Number(key).value_or(kNone); }

// The station of <root>/<station>/status.
bool StatusTopicStation(const std::string& topic, const std::string& root, std::string* station) {
  constexpr std::string_view kStatus = "/status";
  // The length check comes first, so the indexing and the subtraction below stay in range. With
  // root "vemo", "vemo/line-2/status" has 18 characters and leaves 18 - 4 - 1 - 7 = 6 for
  // "line-2".
  if (topic.size() <= root.size() + 1 + kStatus.size() || topic.compare(0, root.size(), root) != 0 ||
      topic[root.size()] != '/' || topic.compare(topic.size() - kStatus.size(), kStatus.size(), kStatus) != 0)
    return false;
  *station = topic.substr(root.size() + 1, topic.size() - root.size() - 1 - kStatus.size());
  // The station must be a single level: "vemo/a/b/status" is refused.
  return !station->empty() && station->find('/') == std::string::npos;
}
}  // namespace

// Walks both names together, taking a run of digits as one number and any other character by
// itself. As the map's ordering it must tell apart any two different names, or two stations would
// share one entry.
bool PlantModel::NaturalLess::operator()(const std::string& a, const std::string& b) const {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (std::isdigit(static_cast<unsigned char>(a[i])) && std::isdigit(static_cast<unsigned char>(b[j]))) {
      std::size_t ei = i, ej = j;
      while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei]))) ++ei;
      while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej]))) ++ej;
      // Numbers compare by their length without leading zeros, then digit by digit.
      std::size_t si = i, sj = j;
      while (si + 1 < ei && a[si] == '0') ++si;
      while (sj + 1 < ej && b[sj] == '0') ++sj;
      // More digits means a larger number: "2" has one and "10" has two, so "line-2" comes first.
      // Nothing is converted, so long digit runs cannot overflow.
      if (ei - si != ej - sj) return ei - si < ej - sj;
      if (int c = a.compare(si, ei - si, b, sj, ej - sj); c != 0) return c < 0;
      i = ei;
      j = ej;
    } else {
      if (a[i] != b[j]) return a[i] < b[j];
      ++i;
      ++j;
    }
  }
  // One name is used up here; the one with less left goes first, as "line" before "line-2".
  if (a.size() - i != b.size() - j) return a.size() - i < b.size() - j;
  // "line-02" and "line-2" get this far with nothing left over; the plain comparison puts
  // "line-02" first.
  return a < b;  // equal up to leading zeros: still two stations
}

PlantModel::PlantModel(std::string topicRoot) : root_(std::move(topicRoot)) {}

std::vector<std::string> PlantModel::Filters() const {
  return {root_ + "/+/status", root_ + "/+/run", root_ + "/+/sensor/+/value"};
}

std::string PlantModel::Take(const std::string& topic, const std::string& payload, long long nowMs) {
  std::string station;
  int n = 0;
  if (historian::ValueTopicParts(topic, root_, &station, &n)) {
    historian::JsonFields json;
    if (std::string why = json.Read(payload); !why.empty()) return "no JSON object: " + why;
    const std::optional<double> gf = json.Number("GF");
    // Refused before the map is touched, so a bad payload adds no station or sensor.
    if (!gf) return "a value without GF";
    Sensor& s = stations_[station].sensors[n];
    SensorRow& r = s.last;
    // A message without a name keeps the one already known, whereas the figures below are replaced
    // each time, by NaN where absent.
    if (std::optional<std::string> name = json.Text("name"); name) r.name = *name;
    r.hasValue = true;
    r.gf = *gf;
    r.mean = NumberOr(json, "mean");
    r.cp = NumberOr(json, "cp");
    r.cpk = NumberOr(json, "cpk");
    r.lower = NumberOr(json, "lowerLimit");
    r.upper = NumberOr(json, "upperLimit");
    r.inTolerance = json.Bool("inTolerance").value_or(true);
    const double rule = json.Number("rule").value_or(0);
    // The bound keeps the conversion to int defined; a number of 1000 or more, or NaN, gives 0.
    r.rule = std::fabs(rule) < 1000 ? int(rule) : 0;
    r.valueTime = json.Text("time").value_or("");
    ++r.values;
    s.cameMs = nowMs;
    return "";
  }
  if (historian::RunTopicStation(topic, root_, &station)) {
    historian::RunMessage run;
    if (std::string why = historian::ReadRunMessage(payload, &run); !why.empty()) return why;
    Station& st = stations_[station];
    st.run = run.state;
    // The sensors taking part, by name, before their first value.
    historian::JsonFields json, sensors;
    // The run's state is already stored; an unreadable sensor list only means that no names are
    // added.
    if (json.Read(payload).empty())
      if (const historian::JsonField* list = json.Find("sensors");
          list && list->kind == historian::JsonField::Object && sensors.Read(list->text).empty())
        for (const auto& [key, field] : sensors.fields()) {
          // Just the keys "1" to "8" name a sensor; "0" or "10" is skipped.
          if (key.size() != 1 || key[0] < '1' || key[0] > '8') continue;
          historian::JsonFields one;
          // The lookup creates the sensor even when no name follows, so it gets a row before its
          // first value.
          std::string& name = st.sensors[key[0] - '0'].last.name;
          if (field.kind == historian::JsonField::Object && one.Read(field.text).empty())
            name = one.Text("name").value_or(name);
        }
    return "";
  }
  if (StatusTopicStation(topic, root_, &station)) {
    Connection c = payload == "online" ? Connection::Online : payload == "offline" ? Connection::Offline
                                                                                   : Connection::Unknown;
    // An empty retained message clears the topic: the station is no longer known there.
    if (payload.empty()) {
      // Its run and sensors go with it; a later message creates the station afresh with an unknown
      // connection.
      stations_.erase(station);
      return "";
    }
    if (c == Connection::Unknown) return "a status that is neither online nor offline";
    stations_[station].connection = c;
    return "";
  }
  return "not a station's status, run or value";
}

std::vector<SensorRow> PlantModel::Rows(long long nowMs) const {
  std::vector<SensorRow> rows;
  for (const auto& [name, st] : stations_) {
    // A station without sensors still gets one row, with sensor 0, so that its connection is seen.
    if (st.sensors.empty()) {
      SensorRow r;
      r.station = name;
      r.connection = st.connection;
      r.run = st.run;
      rows.push_back(r);
      continue;
    }
    for (const auto& [n, s] : st.sensors) {
      SensorRow r = s.last;
      r.station = name;
      r.sensor = n;
      r.connection = st.connection;
      r.run = st.run;
      if (!r.hasValue) r.gf = r.mean = r.cp = r.cpk = r.lower = r.upper = kNone;
      r.ageMs = s.cameMs < 0 ? -1 : nowMs - s.cameMs;
      // An empty state means no run message has come; it counts as running, so silence still shows
      // as stale.
      const bool running = st.run.empty() || st.run == "started" || st.run == "continued";
      // A value that came at 10000 is stale from 70000 on, unless the station is offline or its
      // run is paused or stopped.
      r.stale = running && st.connection != Connection::Offline && r.hasValue && r.ageMs >= kStaleMs;
      rows.push_back(r);
    }
  }
  return rows;
}

}  // namespace vemo::plant
