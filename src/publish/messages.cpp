/*
 * Names the topics and writes the JSON bodies for measured values, alarms and run changes, reading
 * sensor records and run settings from globals. Value messages are appended piece by piece to a
 * buffer the caller keeps, while alarm and run messages are built with JsonObject and returned as
 * new strings. The evaluation and the control limits come from the sensor's record and not from
 * the sample, so a message must be written before the next value changes them.
 */
#include "publish/messages.h"

#include "monitor/record_state.h"
#include "monitor/sensor_controls.h"
#include "platform/timeutil.h"
#include "publish/json_object.h"
#include "publish/json_text.h"
#include "sensor/parameter_block.h"

namespace vemo {

std::string ValueTopic(const std::string& prefix, int n) {
  return prefix + "/sensor/" + std::to_string(n) + "/value";
}
std::string AlarmTopic(const std::string& prefix, int n) {
  return prefix + "/sensor/" + std::to_string(n) + "/alarm";
}
std::string RunTopic(const std::string& prefix) { return prefix + "/run"; }
std::string StatusTopic(const std::string& prefix) { return prefix + "/status"; }

std::string IsoTimeNow() {
  std::string out;
  AppendIsoTime(out, WallClockMs());
  return out;
}

// Each key literal after the first carries its own leading comma, which works because "sensor" is
// written unconditionally and first.
void WriteValuePayload(std::string& out, int n, const Sample& s, long sequence, bool lineWritten) {
  const SensorRecord& r = rec[n];
  const ValueEvaluation& e = r.evaluation;
  out.clear();
  out += "{\"sensor\":";
  AppendJsonInteger(out, n);
  out += ",\"name\":";
  AppendJsonString(out, r.sensorName);
  // AppendIsoTime writes no quotes, so the opening one stands here and the closing one in the next
  // literal.
  out += ",\"time\":\"";
  AppendIsoTime(out, s.timeMs);
  out += "\",\"seq\":";
  AppendJsonInteger(out, sequence);
  out += ",\"GF\":";
  AppendJsonNumber(out, s.gf);
  out += ",\"PP\":";
  AppendJsonNumber(out, s.pp);
  // Pairs each channel's save switch with its key and value. The table's order is the order in the
  // message, and a channel whose switch is not 1 is left out entirely, not sent as null.
  const struct {
    int on;
    const char* key;
    unsigned value;
  } channels[] = {{saveCH_REF, ",\"CH_REF\":", s.chRef}, {saveCH_DIR, ",\"CH_DIR\":", s.chDir},
                  {saveCH_DIF, ",\"CH_DIF\":", s.chDif}, {saveNORM, ",\"NORM\":", s.norm},
                  {saveINT, ",\"INT\":", s.intensity},   {saveVECTOR, ",\"VECTOR\":", s.vec},
                  {saveTEMP, ",\"TEMP\":", s.temp}};
  for (const auto& c : channels)
    if (c.on == 1) {
      out += c.key;
      AppendJsonInteger(out, long(c.value));
    }
  const struct {
    const char* key;
    double value;
  } numbers[] = {{",\"setValue\":", e.setValue}, {",\"tolerance\":", e.tolerance},
                 {",\"upperLimit\":", e.upper},  {",\"lowerLimit\":", e.lower}};
  for (const auto& x : numbers) {
    out += x.key;
    AppendJsonNumber(out, x.value);
  }
  out += e.inTolerance ? ",\"inTolerance\":true" : ",\"inTolerance\":false";
  const struct {
    const char* key;
    double value;
  } statistics[] = {{",\"mean\":", e.mean}, {",\"stdDev\":", e.stdDev}, {",\"percentOut\":", e.badPercent},
                    {",\"cp\":", e.cp},     {",\"cpk\":", e.cpk}};
  for (const auto& x : statistics) {
    out += x.key;
    AppendJsonNumber(out, x.value);
  }
  out += lineWritten ? ",\"lineWritten\":true" : ",\"lineWritten\":false";
  out += ",\"rule\":";  // last: the fields before it read as they always did
  AppendJsonInteger(out, e.rule);
  out += '}';
}

std::string AlarmPayload(int n, int rule, const Sample& s, long sequence) {
  const ControlLimits& l = rec[n].rules.Limits();
  std::string time;
  AppendIsoTime(time, s.timeMs);
  JsonObject json;
  json.Add("sensor", n).Add("name", rec[n].sensorName).Add("time", time).Add("seq", sequence);
  json.Add("rule", rule).Add("text", RuleText(rule)).Add("GF", s.gf);
  json.Add("centre", l.centre).Add("upperControlLimit", l.upper).Add("lowerControlLimit", l.lower);
  json.Add("sigma", l.sigma).Add("values", l.count);
  return json.Text();
}

std::string RunPayload(RunState state, const bool inRun[9], const std::string& time) {
  // Indexed by the enum's number, so the texts must keep the order of RunState.
  static const char* const kStates[] = {"started", "paused", "continued", "stopped"};
  static const char* const kModes[] = {"interval, counted", "interval", "triggered"};
  JsonObject json;
  json.Add("state", kStates[int(state)]).Add("time", time);
  json.Add("mode", recordMode <= 2 ? kModes[recordMode] : "unknown");
  // Empty parameters are skipped and the others keep their number as key: with only 1 and 3
  // filled, the object has the keys "1" and "3".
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
