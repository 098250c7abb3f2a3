#include "monitor/acquisition.h"

#include <span>

#include "monitor/record_state.h"
#include "monitor/recording_run.h"
#include "monitor/run_consumer.h"
#include "monitor/sensor_controls.h"
#include "monitor/sensor_display.h"
#include "sensor/frame_codec.h"
#include "sensor/link.h"
#include "sensor/sample.h"

namespace vemo {

namespace {
// The most answers one turn hands on; the run takes the rest in further turns.
constexpr int kMaxTurn = 256;
SensorValue g_turn[kMaxTurn];
}  // namespace

void ShowSensorFailure(int n, bool shown) {
  // What the lamp says is about the last value: it is on the screen first.
  if (shown) FlushSensorDisplay(n);
  rec[n].failureShown = shown;
  ShowSensorLamps(n);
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

int TakeValues(int n, int max) {
  if (max > kMaxTurn) max = kMaxTurn;
  AnswerQueue& answers = links[n].answers();
  unsigned char frame[kFrameBytes];
  long long arrivedMs = 0;
  int taken = 0;
  while (taken < max && answers.take(frame, &arrivedMs)) {
    SensorValue& v = g_turn[taken++];
    v = SensorValue{};
    v.sample = DecodeDataAnswer(frame, arrivedMs);
  }
  ShowDrops(n);
  if (taken == 0) return 0;
  RecordingConsumers().Values(n, std::span<SensorValue>(g_turn, std::size_t(taken)));
  if (rec[n].failureShown) ShowSensorFailure(n, false);
  return taken;
}

bool ReadDataFromSensor(int n) {
  if (TakeValues(n, 1) == 1) return true;
  if (CurrentRunConfig().mode != 2) {
    ShowSensorFailure(n, true);
    // A sensor whose link is renewed when silent (a TCP conversation) leaves the run; when
    // the run reconnects sensors, its link is opened anew and it rejoins after the version
    // check.
    if (links[n].renewedWhenSilent()) {
      const bool comesBack = SensorMayReturn(n);
      SensorLost(n);
      if (comesBack) links[n].reopenLater();
    }
  }
  return false;
}

void SensorDisconnected(int n) {
  if (n < 1 || n > kSensors) return;
  if (!SensorPolled(n)) {
    SensorLost(n);  // lost again while it was coming back
    return;
  }
  // Answers that came before the end are still recorded.
  if (RunRecording())
    while (TakeValues(n, kMaxTurn) > 0) {}
  ShowSensorStatus(n, "Sensor is Disconnected.");
  ShowSensorFailure(n, true);
  ShowValueOutdated(n);
  SensorLost(n);
}

}  // namespace vemo
