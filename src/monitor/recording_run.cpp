#include "monitor/recording_run.h"

#include <cstring>
#include <string>

#include "monitor/acquisition.h"
#include "monitor/config/connection_sets.h"
#include "monitor/data_files.h"
#include "monitor/evaluation.h"
#include "monitor/output_files.h"
#include "monitor/record_state.h"
#include "monitor/rule_status.h"
#include "monitor/run_clock.h"
#include "monitor/run_consumer.h"
#include "monitor/run_marker.h"
#include "monitor/sensor_controls.h"
#include "monitor/sensor_view.h"
#include "monitor/value_columns.h"
#include "platform/dialogs.h"
#include "platform/timeutil.h"
#include "platform/ui_runtime.h"
#include "sensor/frame_codec.h"
#include "sensor/link.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

namespace vemo {

namespace {

using LinkState = SensorRecord::LinkState;

// The run's life: Start prepares it and returns; from then on the sensors' answers, the
// interval timer and the menu drive it. Nothing waits inside it.
RunPhase phase = RunPhase::Idle;
RunConfig config;  // read at the start, the same object for the whole run

// The interval modes' cycle: a request, and a tick at the interval's end that reads the answers.
struct Cycle {
  double start = 0;      // Timer() when the request went out
  int done = 0;          // cycles completed (mode 0 ends after config.values)
  bool pending = false;  // an interval ended during a pause: its read step comes at Continue
  int tickToken = 0;     // a scheduled tick counts only while this is unchanged
} cycle;
bool drainPosted[kSensors + 1] = {};

// Frames a returning sensor is sent, made once per run so that the order frame in
// szWriteBuf stays the run's.
unsigned char autoSendOffFrame[kFrameBytes], versionFrame[kFrameBytes], autoSendOnFrame[kFrameBytes];
int checkToken[kSensors + 1] = {};
bool refusedDevice[kSensors + 1] = {};   // another device answered on the link last
bool keepUnreachable = false;            // for the next start only
bool awaitedAtStart[kSensors + 1] = {};  // not reachable at the start, kept in the run

// In one go, how many answers a sensor hands over before the others and the window get
// their turn; the rest follow from the event loop.
constexpr int kAnswersPerTurn = 256;
// A triggered sensor's answers are taken from the system every 20 ms: a sensor sending
// hundreds a second then wakes the program 50 times a second, not once per answer. Their
// times stay within that of their arrival; the files count whole seconds.
constexpr double kTriggeredBatchSeconds = 0.02;

bool Triggered() { return config.mode == 2; }
bool Recording() { return phase == RunPhase::Running || phase == RunPhase::Paused; }

struct SavedMenu {
  int menu;
  int* saved;
};
const SavedMenu kRunDimmedMenus[] = {
    {MENUBAR_FILE, &menuBarFileCtrlAttrDimmedOld},   {MENUBAR_CONFIGURE, &menuBarConfigurationCtrlAttrDimmedOld},
    {MENUBAR_TOOLS, &menuBarToolsCtrlAttrDimmedOld}, {MENUBAR_PASSWORD, &menuBarPasswordCtrlAttrDimmedOld},
    {MENUBAR_PRINT, &menuBarPrintCtrlAttrDimmedOld},
};

void Dim(int item, int dimmed) { SetMenuBarAttribute(mainpanelmenubar, item, ATTR_DIMMED, dimmed); }

void RunItems(int start, int pause, int cont, int stop) {
  Dim(MENUBAR_DATAREC_START, start);
  Dim(MENUBAR_DATAREC_PAUSE, pause);
  Dim(MENUBAR_DATAREC_CONTINUE, cont);
  Dim(MENUBAR_DATAREC_STOP, stop);
}

// Outside a run Start waits for a sensor to record, and says so.
constexpr const char* kStartText = "&Start";
constexpr const char* kStartWaitingText = "&Start (no sensor set up yet: Configure \u2192 Sensors\u2026)";

void IdleRunItems() {
  const bool any = AnySensorInUse();
  RunItems(any ? 0 : 1, 1, 1, 1);
  SetMenuBarItemName(mainpanelmenubar, MENUBAR_DATAREC_START, any ? kStartText : kStartWaitingText);
}

// The menus follow the phase: outside a run Start and the menus as they were; during one
// Pause or Continue and Stop, with File, Configure, Tools, Password and Print dimmed (Print
// comes back in a pause).
void EnterPhase(RunPhase next) {
  const RunPhase last = phase;
  phase = next;
  if (last == RunPhase::Idle && next != RunPhase::Idle)
    for (const SavedMenu& m : kRunDimmedMenus) {
      GetMenuBarAttribute(mainpanelmenubar, m.menu, ATTR_DIMMED, m.saved);
      Dim(m.menu, 1);
    }
  switch (next) {
    case RunPhase::Idle:
      IdleRunItems();
      if (last != RunPhase::Idle)
        for (const SavedMenu& m : kRunDimmedMenus) Dim(m.menu, *m.saved);
      break;
    case RunPhase::Preparing:
    case RunPhase::Running:
      RunItems(1, 0, 1, 0);
      SetMenuBarItemName(mainpanelmenubar, MENUBAR_DATAREC_START, kStartText);
      Dim(MENUBAR_PRINT, 1);
      break;
    case RunPhase::Paused:
      RunItems(1, 1, 0, 0);
      Dim(MENUBAR_PRINT, 0);
      break;
    case RunPhase::Stopping: break;  // what is left of the run is quick; the menus wait for Idle
  }
}

void ShowConnectionFailure(int n) {
  ShowSensorStatus(n, "CONNECTION FAILURE");
  ShowSensorFailure(n, true);
}

void FinishRun(bool ran);
void OnSensorData(int n);

void PrepareRunFrames() {
  FillTxBuf(ORD_AUTOSEND, 0);
  std::memcpy(autoSendOffFrame, szWriteBuf, kFrameBytes);
  FillTxBuf(ORD_READ_VERSION, 0);
  std::memcpy(versionFrame, szWriteBuf, kFrameBytes);
  FillTxBuf(ORD_AUTOSEND, 1);
  std::memcpy(autoSendOnFrame, szWriteBuf, kFrameBytes);
}

// Takes sensor n's queued answers, a turn at a time; returns whether some are left.
bool DrainTurn(int n) {
  if (!SensorPolled(n) || TakeValues(n, kAnswersPerTurn) < kAnswersPerTurn) return false;
  return links[n].answers().framesQueued() > 0;
}

void DrainLater(int n) {
  if (drainPosted[n]) return;
  drainPosted[n] = true;
  PostDelayedCall(
      [n] {
        drainPosted[n] = false;
        if (phase == RunPhase::Running && Triggered()) OnSensorData(n);
      },
      0);
}

void DrainAll() {
  for (int n = 1; n <= kSensors; ++n)
    while (SensorPolled(n) && TakeValues(n, kAnswersPerTurn) > 0) {}
}

void ScheduleTick() {
  const int token = ++cycle.tickToken;
  const double left = std::max(0.0, cycle.start + double(config.interval) - Timer());
  PostDelayedCall(
      [token] {
        if (token != cycle.tickToken || !Recording()) return;
        if (phase == RunPhase::Paused) {
          cycle.pending = true;
          return;
        }
        FinishCycle();
      },
      left);
}

void BeginCycle() {
  cycle.start = Timer();
  for (int n = 1; n <= kSensors; ++n)
    if (rec[n].linkState == LinkState::Returned) rec[n].linkState = LinkState::Up;  // back since the last cycle
  WriteOrderToSensors();
  ScheduleTick();
}

// A sensor that came back answers the version question before it rejoins the run.
void CheckReturningSensor(int n) {
  rec[n].linkState = LinkState::Checking;
  if (!refusedDevice[n]) ShowSensorStatus(n, "TRY");  // a refusal stays shown until the right one is back
  Link& link = links[n];
  link.discardInput();
  link.write(autoSendOffFrame, kFrameBytes, 0);
  const int token = ++checkToken[n];
  PostDelayedCall(
      [n, token] {
        if (token != checkToken[n] || !Recording()) return;
        links[n].discardInput();
        links[n].answers().expectText(true);
        links[n].write(versionFrame, kFrameBytes, 0);
        PostDelayedCall(
            [n, token] {
              if (token != checkToken[n] || rec[n].linkState != LinkState::Checking) return;
              // No version in time: give the link up and try again.
              links[n].answers().expectText(false);
              rec[n].linkState = LinkState::Lost;
              ShowSensorStatus(n, "Sensor is Disconnected.");
              links[n].reopenLater();
            },
            linkTimes.reply);
      },
      linkTimes.autoSendSettle);
}

// Another device on the link (a USB adapter's device name handed to another sensor after a
// replug) is not this sensor: nothing of it is recorded, and the link is tried again until
// the sensor that started the run answers.
void RefuseOtherDevice(int n, const std::string& found) {
  refusedDevice[n] = true;
  ++checkToken[n];
  rec[n].linkState = LinkState::Lost;
  ShowSensorStatus(n, "Another device answers: " + found + " (expected " + rec[n].deviceVersion + ")");
  ShowSensorFailure(n, true);
  links[n].reopenLater();
}

void Rejoin(int n, const unsigned char* answer) {
  const std::string found = VersionTextOf(answer);
  if (rec[n].deviceVersion.empty()) rec[n].deviceVersion = found;  // first seen now
  if (found != rec[n].deviceVersion) {
    RefuseOtherDevice(n, found);
    return;
  }
  refusedDevice[n] = false;
  std::memcpy(version, answer, sizeof version);
  std::memcpy(sens[n].szReadBufTCP, answer, kFrameBytes);
  sens[n].bytesToReadSens = 0;
  ++checkToken[n];
  ++rec[n].returns;
  ShowSensorStatus(n, VersionText());
  ShowSensorFailure(n, false);
  if (Triggered()) {
    rec[n].linkState = LinkState::Up;
    links[n].write(autoSendOnFrame, kFrameBytes, 0);
  } else {
    // It takes part from the next cycle on: this cycle's order went out without it, so
    // there is no answer of its own to read at this tick.
    rec[n].linkState = LinkState::Returned;
  }
}

void OnSensorData(int n) {
  if (!Recording()) return;
  if (rec[n].linkState == LinkState::Checking) {
    unsigned char answer[kFrameBytes];
    if (links[n].answers().takeRaw(answer)) {
      links[n].answers().expectText(false);
      Rejoin(n, answer);
    }
    return;
  }
  // Paused or between ticks the answers wait in the link; what it had to drop is shown.
  if (!Triggered() || phase == RunPhase::Paused || !SensorPolled(n)) {
    ShowDrops(n);
    return;
  }
  if (DrainTurn(n)) DrainLater(n);
}

void OnSensorReturned(int n) {
  if (!Recording() || rec[n].linkState == LinkState::Out) {
    links[n].close();
    return;
  }
  CheckReturningSensor(n);
}

void WatchSensors(bool on) {
  for (int n = 1; n <= kSensors; ++n) {
    SetLinkDataHook(n, on ? OnSensorData : nullptr);
    links[n].readInBatches(on && Triggered() ? kTriggeredBatchSeconds : 0);
    SetLinkReturnHook(n, on ? OnSensorReturned : nullptr);
    if (!on) {
      ++checkToken[n];
      links[n].setRetry(false);
      links[n].answers().expectText(false);
    }
  }
}

// What the run is set to do beyond GetDataRecVariables, once its sensors and files are known.
void CompleteRunConfig() {
  config.columns = ReadValueColumns();
  config.watchedRules = ReadWatchedRules();
  for (int k = 0; k <= 10; ++k) config.productParameters[k] = prodParaBuf[k];
  for (int n = 1; n <= kSensors; ++n) {
    RunConfig::Sensor& s = config.sensors[n];
    s.inRun = sens[n].enableSensor == 1;
    s.name = s.inRun ? rec[n].sensorName : "";
    s.file = s.inRun ? rec[n].recordFileName : "";
  }
}

// Preparation: true when it got as far as the files (the run may begin).
bool PrepareRun() {
  const bool keep = keepUnreachable;
  keepUnreachable = false;
  GetDataRecVariables();
  if (!ValueColumnsChosenOrAccepted()) return false;
  if (InitProductParameters() != 1 || CheckFileNameParts() != 1) return false;
  for (bool& awaited : awaitedAtStart) awaited = false;
  if (EstablishConnectionToSensors(keep && config.reconnect) != 1) {
    MessagePopup("INFO!", "Recording aborted.");
    return false;
  }
  if (InitOutputPath() != 1) {
    MessagePopup("ATTENTION!", "No file name or an existing file name was selected. \nRecording will not be done.");
    return false;
  }
  // The last run's charts stay on the panels until this run is sure to start.
  InitDataRecVariables();
  CompleteRunConfig();
  std::string failure;
  if (const int headers = WriteFileHeaders(config, &failure); headers != 1) {
    if (headers == 0) MessagePopup("ATTENTION!", "Can not create Output File.\n" + failure);
    return false;
  }
  return true;
}

void StartRun() {
  EnterPhase(RunPhase::Preparing);
  if (!PrepareRun()) return;
  for (int n = 1; n <= kSensors; ++n) {
    SensorRecord& r = rec[n];
    const bool in = config.sensors[n].inRun;
    r.linkState = in ? LinkState::Up : LinkState::Out;
    r.losses = r.returns = r.ticksMissed = 0;
    refusedDevice[n] = false;
    links[n].setRetry(in && config.reconnect);
    if (awaitedAtStart[n]) {
      // Its file is there; it is tried again as a lost sensor until it answers.
      r.linkState = LinkState::Lost;
      r.lostSince = Timer();
      links[n].retryOpen();
    }
    ShowSensorLamps(n);  // a sensor that connected says "OK" in the overview
  }
  PrepareRunFrames();
  const bool stopAsked = phase == RunPhase::Stopping;  // Stop chosen while the sensors were being connected
  EnterPhase(RunPhase::Running);
  runClock.Start(Timer());
  cycle = Cycle{0, 0, false, cycle.tickToken + 1};
  WatchSensors(true);
  StartRunMarker();
  RecordingConsumers().RunChanged(RunState::Started, config);
  if (Triggered()) {
    order = ORD_AUTOSEND;
    FillTxBuf(ORD_AUTOSEND, 1);
    WriteOrderToSensors();
  } else {
    order = ORD_READ_DATA;
    FillTxBuf(ORD_READ_DATA, 0);
    BeginCycle();
  }
  if (stopAsked) StopRecording();
}

// Back to Idle: the run's hooks go, the files close, the menus return. `ran`: the run got
// under way (its consumers heard of it), and now hear that it has stopped.
void FinishRun(bool ran) {
  ++cycle.tickToken;
  cycle.pending = false;
  runClock.Stop();
  WatchSensors(false);
  // Every line of the run is written: the files close whole, their locks go.
  CloseDataFiles();
  if (ran) {
    EndRunMarker();
    RecordingConsumers().RunChanged(RunState::Stopped, config);
  }
  EnterPhase(RunPhase::Idle);
}
}  // namespace

void FinishCycle() {
  for (int n = 1; n <= kSensors; ++n)
    if (SensorPolled(n) && !ReadDataFromSensor(n)) ++rec[n].ticksMissed;
  if (config.mode == 0 && ++cycle.done == config.values) {
    FinishRun(true);
    return;
  }
  if (phase == RunPhase::Running) BeginCycle();
}

void StopRecording() {
  if (phase == RunPhase::Preparing) {
    EnterPhase(RunPhase::Stopping);  // the preparation ends the run when it is done
    return;
  }
  if (!Recording()) return;
  // What the links hold is theirs to keep: taken in before the conversations close.
  for (int n = 1; n <= kSensors; ++n) links[n].drain();
  ++cycle.tickToken;
  WatchSensors(false);
  DisconnectTcpIp();
  EnterPhase(RunPhase::Stopping);
  // Values that arrived before Stop are recorded too; an interval run's current cycle has
  // its read step, as when its wait ends.
  if (Triggered())
    DrainAll();
  else
    for (int n = 1; n <= kSensors; ++n)
      if (SensorPolled(n)) ReadDataFromSensor(n);
  FinishRun(true);
}

void SensorLost(int n) {
  if (!Recording() || rec[n].linkState == LinkState::Out) return;
  if (rec[n].linkState != LinkState::Lost) {
    rec[n].linkState = LinkState::Lost;
    rec[n].lostSince = Timer();
    ++rec[n].losses;
  }
  ++checkToken[n];
  if (!config.reconnect) rec[n].linkState = LinkState::Out;
}

bool SensorMayReturn(int n) { return Recording() && config.reconnect && rec[n].linkState != LinkState::Out; }

namespace {
void StartFromMenu() {
  if (phase != RunPhase::Idle) return;
  StartRun();
  // A run that did not get under way is over at once.
  if (!Recording()) FinishRun(false);
}

void PauseFromMenu() {
  if (phase != RunPhase::Running) return;
  // What came before Pause is recorded before the files are synced: a paused line may be
  // switched off.
  if (Triggered()) {
    for (int n = 1; n <= kSensors; ++n) links[n].drain();
    DrainAll();
  }
  EnterPhase(RunPhase::Paused);
  runClock.Pause(Timer());
  RecordingConsumers().RunChanged(RunState::Paused, config);
}

void ContinueFromMenu() {
  if (phase != RunPhase::Paused) return;
  EnterPhase(RunPhase::Running);
  runClock.Continue(Timer());
  RecordingConsumers().RunChanged(RunState::Continued, config);
  if (Triggered()) {
    for (int n = 1; n <= kSensors; ++n)
      if (SensorPolled(n)) OnSensorData(n);
  } else if (cycle.pending) {
    cycle.pending = false;
    FinishCycle();
  }
}

const CallbackRow kRows[] = {
    {"CBF_MenuBarRunDataRec", EVENT_COMMIT, StartFromMenu, MENUBAR_DATAREC_START},
    {"CBF_MenuBarRunDataRec", EVENT_COMMIT, PauseFromMenu, MENUBAR_DATAREC_PAUSE},
    {"CBF_MenuBarRunDataRec", EVENT_COMMIT, ContinueFromMenu, MENUBAR_DATAREC_CONTINUE},
    {"CBF_MenuBarRunDataRec", EVENT_COMMIT, StopRecording, MENUBAR_DATAREC_STOP},
};
}  // namespace

void GetDataRecVariables() {
  GetCtrlVal(recordconfpanel, RECORDCONFPANEL_MODE, &config.mode);
  GetCtrlVal(recordconfpanel, RECORDCONFPANEL_INTERVAL, &config.interval);
  GetCtrlVal(recordconfpanel, RECORDCONFPANEL_VALUES, &config.values);
  int reconnect = 1;
  GetCtrlVal(recordconfpanel, RECORDCONFPANEL_RECONNECT, &reconnect);
  config.reconnect = reconnect == 1;
  for (int n = 1; n <= kSensors; ++n) {
    const SensorConfRowControls& row = ConfRowOf(n);
    SensorSlot& s = sens[n];
    GetCtrlVal(sensconfpanel, row.enable, &s.enableSensor);
    rec[n].inUse = s.enableSensor == 1;
    GetCtrlVal(sensconfpanel, row.protocol, &s.comProtocolSens);
    GetCtrlVal(sensconfpanel, row.comPort, &s.compPortSens);
    GetCtrlVal(sensconfpanel, row.ipAddress, &s.ipBufSens);
    std::string portText;
    GetCtrlVal(sensconfpanel, row.portNumber, &portText);
    portNumStr = portText.substr(0, 31);
    s.portNumSens = PortNumberFromText(portNumStr);
  }
}

void KeepUnreachableSensorsInNextRun(bool on) { keepUnreachable = on; }

int EstablishConnectionToSensors(bool keepUnreachableOnes) {
  for (int n = 1; n <= kSensors; ++n) {
    SensorSlot& s = sens[n];
    if (s.enableSensor != 1) continue;
    ShowSensorStatus(n, "TRY");
    OpenLink(n, SettingsOf(s));
    CheckConfComLine(n);
    if (s.bytesToReadSens != 0) {
      ShowConnectionFailure(n);
      std::string name;
      const SensorBlockControls b = BlockOf(n);
      GetCtrlVal(b.panel, b.name, &name);
      if (ConfirmPopup("ATTENTION!", "Can not establish connection to Sensor:\n" + name +
                                         "\nPlease check connection or disable sensor.\n\n"
                                         "Do you want to proceed anyway?") != 1)
        return 0;
      rec[n].deviceVersion.clear();
      awaitedAtStart[n] = keepUnreachableOnes;
      s.enableSensor = keepUnreachableOnes ? 1 : 0;  // in for its file, out of the polling
      continue;
    }
    rec[n].deviceVersion = VersionText();
    ShowSensorStatus(n, rec[n].deviceVersion);
  }
  return 1;
}

void WriteOrderToSensors() {
  const int frameBytes = anzframe * 2;
  for (int n = 1; n <= kSensors; ++n) {
    if (!SensorPolled(n)) continue;
    // An answer left over from the last cycle must not be taken for this one.
    links[n].discardInput();
    // Handed to the system at once: nothing in a run waits for a device.
    links[n].write(szWriteBuf, frameBytes, 0);
  }
}

RunPhase CurrentRunPhase() { return phase; }

const RunConfig& CurrentRunConfig() { return config; }

bool RunInProgress() { return phase != RunPhase::Idle; }

bool RunRecording() { return Recording(); }

bool SensorPolled(int n) { return rec[n].linkState == LinkState::Up; }

void AwaitRunEnd() {
  while (RunInProgress()) ProcessSystemEventsUntil(Timer() + 0.05);
}

void InitRecordMenus() { IdleRunItems(); }

void ShowWhetherARunCanStart() {
  if (phase == RunPhase::Idle) IdleRunItems();
}

void InstallRecordingHooks() {
  InstallMonitorConsumers();
  for (int n = 1; n <= kSensors; ++n) SetLinkLostHook(n, SensorDisconnected);
}

CallbackTable RecordingCallbackTable() { return {"recording run", kRows, {}}; }

}  // namespace vemo
