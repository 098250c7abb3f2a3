#include "monitor/acquisition.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "monitor/output_files.h"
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
void ShowFailure(int n, bool shown) {
  SensorRecord& r = rec[n];
  // What the lamp says is about the last value: it is on the screen first.
  if (shown) FlushSensorDisplay(n);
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
  ShowFailure(n, r.failureShown);
}

// The next whole answer sensor n's link has received, into szReadBuf.
bool TakeAnswer(int n) {
  links[n].intake();
  return links[n].answers().take(szReadBuf);
}
}  // namespace

bool ReadDataFromSensor(int n) {
  dataReceived = TakeAnswer(n) ? 1 : 0;
  ShowDrops(n);
  if (dataReceived) {
    GetRxBufData();
    CopyDatatoVars();
    // One sample per answer, handed to the displays, the data file and the observers.
    const Sample s = LiveSample(WallClockMs());
    SetDataSensor(n, s);
    NotifyValueRecorded(n, s, WriteDataToFile(n, s));
    if (rec[n].failureShown) ShowFailure(n, false);
    return true;
  }
  if (recordMode != 2) {
    ShowFailure(n, true);
    if (sens[n].comProtocolSens != 0) sens[n].enableSensor = 0;
  }
  return false;
}

void SensorDisconnected(int n) {
  if (n < 1 || n > kSensors || sens[n].enableSensor != 1) return;
  const SensorBlockControls b = BlockOf(n);
  // Answers that came before the end are still recorded.
  if (recordPoll == 1)
    while (ReadDataFromSensor(n)) {
    }
  rec[n].statusText = "Sensor is Disconnected.";
  SetCtrlVal(b.panel, b.status, rec[n].statusText);
  ShowFailure(n, true);
  // The last value shown is no longer the surface's.
  SetCtrlAttribute(b.panel, b.gf, ATTR_TEXT_BGCOLOR, VAL_LT_GRAY);
  SetCtrlAttribute(mainpanel, b.mainGf, ATTR_TEXT_BGCOLOR, VAL_LT_GRAY);
  sens[n].enableSensor = 0;
}

}  // namespace vemo
