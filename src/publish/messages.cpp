/*
 * Turns measurements, alarms and run changes into the topics and JSON texts that are published.
 * Values are written straight into a buffer the caller reuses, while alarm and run messages are
 * put together with JsonObject. Sensor names, recorded channels and files come from the RunConfig
 * passed in, so it must be the configuration of the run the value belongs to. Nothing is kept
 * between calls.
 */
#include "publish/messages.h"

#include "monitor/rule_status.h"
#include "monitor/sensor_controls.h"
#include "platform/timeutil.h"
#include "publish/json_object.h"
#include "publish/json_text.h"
#include "sensor/parameter_block.h"

namespace vemo {

std::string ValueTopic(const std::string& prefix, int n) { return prefix + "/sensor/" + std::to_string(n) + "/value"; }
std::string AlarmTopic(const std::string& prefix, int n) { return prefix + "/sensor/" + std::to_string(n) + "/alarm"; }
std::string RunTopic(const std::string& prefix) { return prefix + "/run"; }
std::string StatusTopic(const std::string& prefix) { return prefix + "/status"; }

std::string IsoTimeNow() {
  std::string out;
  AppendIsoTime(out, WallClockMs());
  return out;
}

// The commas and quotes are part of the literals, so each piece after the first must start with
// its comma. n indexes run.sensors directly and must be a valid sensor number.
void WriteValuePayload(std::string& out, int n, const SensorValue& v, long sequence, const RunConfig& run) {
  const Sample& s = v.sample;
  const ValueEvaluation& e = v.evaluation;
  const ValueColumns& c = run.columns;
  out.clear();
  out += "{\"sensor\":";
  AppendJsonInteger(out, n);
  out += ",\"name\":";
  AppendJsonString(out, run.sensors[n].name);
  // AppendIsoTime adds no quotes of its own, so the literals on both sides supply them.
  out += ",\"time\":\"";
  AppendIsoTime(out, s.timeMs);
  out += "\",\"seq\":";
  AppendJsonInteger(out, sequence);
  out += ",\"GF\":";
  AppendJsonNumber(out, s.gf);
  out += ",\"PP\":";
  AppendJsonNumber(out, s.pp);
  const struct {
    bool on;
    const char* key;
    unsigned value;
  } channels[] = {{c.chRef, ",\"CH_REF\":", s.chRef},      {c.chDir, ",\"CH_DIR\":", s.chDir},
                  {c.chDif, ",\"CH_DIF\":", s.chDif},      {c.norm, ",\"NORM\":", s.norm},
                  {c.intensity, ",\"INT\":", s.intensity}, {c.vector, ",\"VECTOR\":", s.vec},
                  {c.temp, ",\"TEMP\":", s.temp}};
  // A channel that is off is left out entirely, not sent as null, so readers must expect missing
  // keys.
  for (const auto& channel : channels)
    if (channel.on) {
      out += channel.key;
      AppendJsonInteger(out, long(channel.value));
    }
  const struct {
    const char* key;
    double value;
  } numbers[] = {{",\"setValue\":", e.setValue},
                 {",\"tolerance\":", e.tolerance},
                 {",\"upperLimit\":", e.upper},
                 {",\"lowerLimit\":", e.lower}};
  // These keys are present in every message; a limit or statistic that is NaN or infinite appears
  // as null.
  for (const auto& x : numbers) {
    out += x.key;
    AppendJsonNumber(out, x.value);
  }
  out += e.inTolerance ? ",\"inTolerance\":true" : ",\"inTolerance\":false";
  const struct {
    const char* key;
    double value;
  } statistics[] = {{",\"mean\":", e.mean},
                    {",\"stdDev\":", e.stdDev},
                    {",\"percentOut\":", e.badPercent},
                    {",\"cp\":", e.cp},
                    {",\"cpk\":", e.cpk}};
  for (const auto& x : statistics) {
    out += x.key;
    AppendJsonNumber(out, x.value);
  }
  out += v.lineWritten ? ",\"lineWritten\":true" : ",\"lineWritten\":false";
  out += ",\"rule\":";  // last: the fields before it read as they always did
  AppendJsonInteger(out, e.rule);
  out += '}';
}

// The limits come from the evaluation stored with the value, so they are the ones in force when it
// was judged, not later ones. Here the time is quoted by Add.
std::string AlarmPayload(int n, int rule, const SensorValue& v, long sequence, const RunConfig& run) {
  const ControlLimits& l = v.evaluation.control;
  std::string time;
  AppendIsoTime(time, v.sample.timeMs);
  JsonObject json;
  json.Add("sensor", n).Add("name", run.sensors[n].name).Add("time", time).Add("seq", sequence);
  json.Add("rule", rule).Add("text", RuleText(rule)).Add("GF", v.sample.gf);
  json.Add("centre", l.centre).Add("upperControlLimit", l.upper).Add("lowerControlLimit", l.lower);
  json.Add("sigma", l.sigma).Add("values", l.count);
  return json.Text();
}

std::string RunPayload(RunState state, const RunConfig& run, const std::string& time) {
  // Indexed by the number of the RunState, so the order must match that enum, and a new state
  // needs its text here.
  static const char* const kStates[] = {"started", "paused", "continued", "stopped"};
  static const char* const kModes[] = {"interval, counted", "interval", "triggered"};
  JsonObject json;
  json.Add("state", kStates[int(state)]).Add("time", time);
  // The mode is a plain number, so one outside 0 to 2 is reported as "unknown" instead of reading
  // past the table.
  json.Add("mode", run.mode >= 0 && run.mode <= 2 ? kModes[run.mode] : "unknown");
  JsonObject parameters;
  // Parameters count from 1 and keep their number as key: if only 2 and 5 are filled, the object
  // holds "2" and "5". With none filled it is sent empty.
  for (int k = 1; k <= 10; ++k)
    if (!run.productParameters[k].empty()) parameters.Add(std::to_string(k), run.productParameters[k]);
  json.Add("productParameters", parameters);
  JsonObject files;
  // Keyed by sensor number in the same way, with sensors outside the run left out.
  for (int n = 1; n <= kSensors; ++n)
    if (run.sensors[n].inRun)
      files.Add(std::to_string(n), JsonObject().Add("name", run.sensors[n].name).Add("file", run.sensors[n].file));
  json.Add("sensors", files);
  return json.Text();
}

}  // namespace vemo
