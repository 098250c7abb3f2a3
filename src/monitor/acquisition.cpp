#include "monitor/acquisition.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "monitor/capability.h"
#include "monitor/output_files.h"
#include "monitor/recording_run.h"
#include "monitor/record_state.h"
#include "monitor/run_observer.h"
#include "monitor/sensor_controls.h"
#include "platform/timeutil.h"
#include "platform/ui_runtime.h"
#include "sensor/frame_codec.h"
#include "sensor/link.h"
#include "sensor/parameter_block.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

namespace vemo {

namespace {
constexpr int kPointsPerScreen = kHistory + 1;

void PlotHistory(int n) {
  const SensorBlockControls b = BlockOf(n);
  SetCtrlAttribute(b.panel, b.chart, ATTR_POINTS_PER_SCREEN, kPointsPerScreen);
  ClearStripChart(b.panel, b.chart);
  PlotStripChart(b.panel, b.chart, rec[n].gfTolBuf, 3 * kHistory);
}

void ClearHistory(int n) {
  SensorRecord& r = rec[n];
  r.anzData = 0;
  std::fill(std::begin(r.gfBuf), std::end(r.gfBuf), 0.0);
  std::fill(std::begin(r.gfTolBuf), std::end(r.gfTolBuf), 0.0);
  PlotHistory(n);
}

// The next whole answer sensor n's link has received, into szReadBuf, and when it came.
bool TakeAnswer(int n, long long* arrivedMs) {
  return links[n].answers().take(szReadBuf, arrivedMs);
}
}  // namespace

void ShowSensorFailure(int n, bool shown) {
  SensorRecord& r = rec[n];
  r.failureShown = shown;
  const bool lamps = shown || r.writeFailureShown || r.dropShown;
  const SensorBlockControls b = BlockOf(n);
  SetCtrlAttribute(b.panel, b.failure, ATTR_VISIBLE, lamps);
  SetCtrlAttribute(mainpanel, b.mainFailure, ATTR_VISIBLE, lamps);
}

// Answers the link had to drop are lost values: the count stays in the status line and the
// lamp stays on until the next run.
void ShowDrops(int n) {
  SensorRecord& r = rec[n];
  const long dropped = long(links[n].answers().droppedFrames());
  if (dropped == r.framesDropped) return;
  r.framesDropped = dropped;
  r.dropShown = true;
  r.statusText = std::to_string(dropped) + " values dropped: the program could not keep up.";
  const SensorBlockControls b = BlockOf(n);
  SetCtrlVal(b.panel, b.status, r.statusText);
  ShowSensorFailure(n, r.failureShown);
}


bool ReadDataFromSensor(int n) {
  long long arrivedMs = 0;
  dataReceived = TakeAnswer(n, &arrivedMs) ? 1 : 0;
  ShowDrops(n);
  if (dataReceived) {
    GetRxBufData();
    CopyDatatoVars();
    // One sample per answer, stamped when it arrived, handed to the displays, the data file
    // and the observers.
    const Sample s = LiveSample(arrivedMs);
    SetDataSensor(n, s);
    NotifyValueRecorded(n, s, WriteDataToFile(n, s));
    if (rec[n].failureShown) ShowSensorFailure(n, false);
    return true;
  }
  if (recordMode != 2) {
    ShowSensorFailure(n, true);
    // A TCP sensor that does not answer leaves the run; when the run reconnects sensors,
    // its conversation is opened anew and it rejoins after the version check.
    if (sens[n].comProtocolSens != 0) {
      sens[n].enableSensor = 0;
      const bool comesBack = SensorMayReturn(n);
      SensorLost(n);
      if (comesBack) links[n].reopenLater();
    }
  }
  return false;
}

void SetDataSensor(int n, const Sample& s) {
  SensorRecord& r = rec[n];
  const SensorBlockControls b = BlockOf(n);
  r.anzData = std::min(r.anzData + 1, double(kHistory));
  const int count = int(r.anzData);

  SetCtrlVal(b.panel, b.gf, s.gf);
  SetCtrlVal(mainpanel, b.mainGf, s.gf);
  SetCtrlVal(b.panel, b.pp, s.pp);
  SetCtrlVal(mainpanel, b.mainVector, int(s.vec));

  double setValue = 0, tolerance = 0;
  GetCtrlVal(b.panel, b.setValue, &setValue);
  GetCtrlVal(b.panel, b.tolerance, &tolerance);
  const double upper = setValue + tolerance;
  const double lower = std::max(0.0, setValue - tolerance);

  Shift(r.gfTolBuf, 3 * kHistory, -3);
  r.gfTolBuf[3 * kHistory - 3] = s.gf;
  r.gfTolBuf[3 * kHistory - 2] = upper;
  r.gfTolBuf[3 * kHistory - 1] = lower;
  Shift(r.gfBuf, kHistory, 1);
  r.gfBuf[0] = s.gf;

  double min = 10000, max = 0;
  for (int i = 3 * (kHistory - count); i < 3 * kHistory; ++i) {
    min = std::min(min, r.gfTolBuf[i]);
    max = std::max(max, r.gfTolBuf[i]);
  }
  double sum = 0;
  int good = 0, bad = 0;
  for (int i = 0; i < count; ++i) {
    const double x = r.gfBuf[i];
    (lower <= x && x <= upper ? good : bad) += 1;
    sum += x;
  }
  const double mean = sum / count;
  SetCtrlVal(b.panel, b.mean, mean);
  SetCtrlVal(b.panel, b.badPercent, 100.0 * bad / (bad + good));

  const bool gfGood = lower <= s.gf && s.gf <= upper;
  SetCtrlAttribute(b.panel, b.gf, ATTR_TEXT_BGCOLOR, gfGood ? VAL_GREEN : VAL_RED);
  SetCtrlAttribute(mainpanel, b.mainGf, ATTR_TEXT_BGCOLOR, gfGood ? VAL_GREEN : VAL_RED);
  const bool meanGood = lower <= mean && mean <= upper;
  SetCtrlAttribute(b.panel, b.mean, ATTR_TEXT_BGCOLOR, meanGood ? VAL_GREEN : VAL_RED);
  SetCtrlAttribute(b.panel, b.chart, ATTR_PLOT_BGCOLOR, meanGood ? VAL_LT_GRAY : VAL_RED);

  double deviation = 0;
  if (count > 1) {
    double squares = 0;
    for (int i = 0; i < count; ++i) squares += (r.gfBuf[i] - mean) * (r.gfBuf[i] - mean);
    deviation = std::sqrt(squares / (count - 1));
  }
  SetCtrlVal(b.panel, b.stdDev, deviation);
  r.evaluation = {setValue, tolerance, upper, lower, mean, deviation, 100.0 * bad / (bad + good), gfGood};
  ShowCapability(n);

  SetAxisScalingMode(b.panel, b.chart, VAL_LEFT_YAXIS, VAL_MANUAL, min - 2, max + 2);
  PlotHistory(n);
}

int CBF_ButtonResetSens(int panel, int control, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  for (int n = 1; n <= kSensors; ++n) {
    const SensorBlockControls b = BlockOf(n);
    if (b.panel != panel || b.reset != control) continue;
    ClearHistory(n);
    for (int c : {b.gf, b.pp, b.mean, b.stdDev, b.badPercent}) SetCtrlVal(b.panel, c, 0.0);
    SetCtrlVal(mainpanel, b.mainGf, 0.0);
    SetCtrlAttribute(b.panel, b.gf, ATTR_TEXT_BGCOLOR, VAL_GREEN);
    SetCtrlAttribute(b.panel, b.mean, ATTR_TEXT_BGCOLOR, VAL_GREEN);
    SetCtrlAttribute(mainpanel, b.mainGf, ATTR_TEXT_BGCOLOR, VAL_GREEN);
    SetCtrlAttribute(b.panel, b.chart, ATTR_PLOT_BGCOLOR, VAL_LT_GRAY);
    rec[n].evaluation = ValueEvaluation{};
    ShowCapability(n);  // no values, no capability
  }
  return 0;
}

void InitDataRecVariables() {
  for (int n = 1; n <= kSensors; ++n) {
    ClearHistory(n);
    links[n].answers().resetCounts();
    rec[n].framesDropped = 0;
    rec[n].dropShown = false;
  }
  const struct {
    int* flag;
    int control;
  } switches[] = {{&saveCH_REF, RECORDCONFPANEL_SAVE_CH_REF}, {&saveCH_DIR, RECORDCONFPANEL_SAVE_CH_DIR},
                  {&saveCH_DIF, RECORDCONFPANEL_SAVE_CH_DIF}, {&saveNORM, RECORDCONFPANEL_SAVE_NORM},
                  {&saveINT, RECORDCONFPANEL_SAVE_INT},       {&saveGF, RECORDCONFPANEL_SAVE_GF},
                  {&savePP, RECORDCONFPANEL_SAVE_PP},         {&saveVECTOR, RECORDCONFPANEL_SAVE_VECTOR},
                  {&saveTEMP, RECORDCONFPANEL_SAVE_TEMP}};
  for (const auto& s : switches) GetCtrlVal(recordconfpanel, s.control, s.flag);
}

void SensorDisconnected(int n) {
  if (n < 1 || n > kSensors) return;
  if (sens[n].enableSensor != 1) {
    SensorLost(n);  // lost again while it was coming back
    return;
  }
  const SensorBlockControls b = BlockOf(n);
  // Answers that came before the end are still recorded.
  if (recordPoll == 1)
    while (ReadDataFromSensor(n)) {
    }
  rec[n].statusText = "Sensor is Disconnected.";
  SetCtrlVal(b.panel, b.status, rec[n].statusText);
  ShowSensorFailure(n, true);
  // The last value shown is no longer the surface's.
  SetCtrlAttribute(b.panel, b.gf, ATTR_TEXT_BGCOLOR, VAL_LT_GRAY);
  SetCtrlAttribute(mainpanel, b.mainGf, ATTR_TEXT_BGCOLOR, VAL_LT_GRAY);
  sens[n].enableSensor = 0;
  SensorLost(n);
}

}  // namespace vemo
