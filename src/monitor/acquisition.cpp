#include "monitor/acquisition.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "monitor/output_files.h"
#include "monitor/recording_run.h"
#include "monitor/record_state.h"
#include "monitor/run_observer.h"
#include "monitor/sensor_controls.h"
#include "monitor/sensor_display.h"
#include "platform/timeutil.h"
#include "platform/ui_runtime.h"
#include "sensor/frame_codec.h"
#include "sensor/link.h"
#include "sensor/parameter_block.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

namespace vemo {

namespace {
// The next whole answer sensor n's link has received, into szReadBuf, and when it came.
bool TakeAnswer(int n, long long* arrivedMs) {
  return links[n].answers().take(szReadBuf, arrivedMs);
}
}  // namespace

void ShowOverviewOk(int n) {
  int inUse = 0, failure = 0;
  const SensorBlockControls b = BlockOf(n);
  GetCtrlVal(sensconfpanel, ConfRowOf(n).enable, &inUse);
  GetCtrlAttribute(mainpanel, b.mainFailure, ATTR_VISIBLE, &failure);
  SetCtrlAttribute(mainpanel, b.mainOk, ATTR_VISIBLE, inUse == 1 && failure == 0);
}

void ShowSensorLamps(int n) {
  const SensorRecord& r = rec[n];
  const bool lamps = r.failureShown || r.writeFailureShown || r.dropShown;
  const SensorBlockControls b = BlockOf(n);
  SetCtrlAttribute(b.panel, b.failure, ATTR_VISIBLE, lamps);
  SetCtrlAttribute(mainpanel, b.mainFailure, ATTR_VISIBLE, lamps);
  ShowOverviewOk(n);
}

void ShowSensorFailure(int n, bool shown) {
  // What the lamp says is about the last value: it is on the screen first.
  if (shown) FlushSensorDisplay(n);
  rec[n].failureShown = shown;
  ShowSensorLamps(n);
}

const char* const kWriteFailureText = "Can not write to output file.";

void ShowSensorStatus(int n, const std::string& text) {
  SensorRecord& r = rec[n];
  r.statusText = text;
  const SensorBlockControls b = BlockOf(n);
  SetCtrlVal(b.panel, b.status, r.writeFailureShown ? std::string(kWriteFailureText) : text);
}

// Answers the link had to drop are lost values: the count stays in the status line and the
// lamp stays on until the next run.
void ShowDrops(int n) {
  SensorRecord& r = rec[n];
  const long dropped = long(links[n].answers().droppedFrames());
  if (dropped == r.framesDropped) return;
  r.framesDropped = dropped;
  r.dropShown = true;
  ShowSensorStatus(n, std::to_string(dropped) + " values dropped: the program could not keep up.");
  ShowSensorLamps(n);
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
    // A sensor whose link is renewed when silent (a TCP conversation) leaves the run; when
    // the run reconnects sensors, its link is opened anew and it rejoins after the version
    // check.
    if (links[n].renewedWhenSilent()) {
      sens[n].enableSensor = 0;
      const bool comesBack = SensorMayReturn(n);
      SensorLost(n);
      if (comesBack) links[n].reopenLater();
    }
  }
  return false;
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
  ShowSensorStatus(n, "Sensor is Disconnected.");
  ShowSensorFailure(n, true);
  // The last value shown is no longer the surface's.
  SetCtrlAttribute(b.panel, b.gf, ATTR_TEXT_BGCOLOR, VAL_LT_GRAY);
  SetCtrlAttribute(mainpanel, b.mainGf, ATTR_TEXT_BGCOLOR, VAL_LT_GRAY);
  sens[n].enableSensor = 0;
  SensorLost(n);
}

}  // namespace vemo
