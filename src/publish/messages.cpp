#include "publish/messages.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "monitor/record_state.h"
#include "publish/json_object.h"
#include "monitor/sensor_controls.h"
#include "sensor/parameter_block.h"

namespace vemo {

std::string ValueTopic(const std::string& prefix, int n) {
  return prefix + "/sensor/" + std::to_string(n) + "/value";
}
std::string RunTopic(const std::string& prefix) { return prefix + "/run"; }
std::string StatusTopic(const std::string& prefix) { return prefix + "/status"; }

std::string IsoTimeNow() {
  using namespace std::chrono;
  return IsoTimeOf(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

std::string IsoTimeOf(long long wallClockMs) {
  const std::time_t seconds = std::time_t(wallClockMs / 1000);
  const long ms = long(wallClockMs % 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  char stamp[40], zone[8];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &local);
  std::strftime(zone, sizeof zone, "%z", &local);  // +0200: the colon is added below
  char out[64];
  std::snprintf(out, sizeof out, "%s.%03ld%.3s:%.2s", stamp, ms, zone, zone + 3);
  return out;
}

std::string ValuePayload(int n, const Sample& s, long sequence, bool lineWritten,
                         const std::string& time) {
  const SensorRecord& r = rec[n];
  const ValueEvaluation& e = r.evaluation;
  JsonObject json;
  json.Add("sensor", n).Add("name", r.sensorName).Add("time", time).Add("seq", sequence);
  json.Add("GF", s.gf).Add("PP", s.pp);
  const struct {
    int on;
    const char* name;
    unsigned value;
  } channels[] = {{saveCH_REF, "CH_REF", s.chRef}, {saveCH_DIR, "CH_DIR", s.chDir},
                  {saveCH_DIF, "CH_DIF", s.chDif}, {saveNORM, "NORM", s.norm},
                  {saveINT, "INT", s.intensity},   {saveVECTOR, "VECTOR", s.vec},
                  {saveTEMP, "TEMP", s.temp}};
  for (const auto& c : channels)
    if (c.on == 1) json.Add(c.name, c.value);
  json.Add("setValue", e.setValue).Add("tolerance", e.tolerance);
  json.Add("upperLimit", e.upper).Add("lowerLimit", e.lower).Add("inTolerance", e.inTolerance);
  json.Add("mean", e.mean).Add("stdDev", e.stdDev).Add("percentOut", e.badPercent);
  json.Add("cp", e.cp).Add("cpk", e.cpk);
  json.Add("lineWritten", lineWritten);
  return json.Text();
}

std::string RunPayload(RunState state, const bool inRun[9], const std::string& time) {
  static const char* const kStates[] = {"started", "paused", "continued", "stopped"};
  static const char* const kModes[] = {"interval, counted", "interval", "triggered"};
  JsonObject json;
  json.Add("state", kStates[int(state)]).Add("time", time);
  json.Add("mode", recordMode <= 2 ? kModes[recordMode] : "unknown");
  JsonObject parameters;
  for (int k = 1; k <= 10; ++k)
    if (!prodParaBuf[k].empty()) parameters.Add(std::to_string(k), prodParaBuf[k]);
  json.Add("productParameters", parameters);
  JsonObject files;
  for (int n = 1; n <= kSensors; ++n)
    if (inRun[n])
      files.Add(std::to_string(n), JsonObject().Add("name", rec[n].sensorName).Add("file", rec[n].recordFileName));
  json.Add("sensors", files);
  return json.Text();
}

}  // namespace vemo
