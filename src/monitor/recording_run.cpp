#include "monitor/recording_run.h"

#include <cstring>
#include <string>

#include "monitor/acquisition.h"
#include "monitor/config/connection_sets.h"
#include "monitor/output_files.h"
#include "monitor/record_state.h"
#include "monitor/run_clock.h"
#include "monitor/run_marker.h"
#include "monitor/run_observer.h"
#include "monitor/sensor_controls.h"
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

struct SavedMenu {
  int menu;
  int* saved;
};
const SavedMenu kRunDimmedMenus[] = {
    {MENUBAR_FILE, &menuBarFileCtrlAttrDimmedOld},
    {MENUBAR_CONFIGURE, &menuBarConfigurationCtrlAttrDimmedOld},
    {MENUBAR_TOOLS, &menuBarToolsCtrlAttrDimmedOld},
    {MENUBAR_PASSWORD, &menuBarPasswordCtrlAttrDimmedOld},
    {MENUBAR_PRINT, &menuBarPrintCtrlAttrDimmedOld},
};

void Dim(int item, int dimmed) { SetMenuBarAttribute(mainpanelmenubar, item, ATTR_DIMMED, dimmed); }

void RunItems(int start, int pause, int cont, int stop) {
  Dim(MENUBAR_DATAREC_START, start);
  Dim(MENUBAR_DATAREC_PAUSE, pause);
  Dim(MENUBAR_DATAREC_CONTINUE, cont);
  Dim(MENUBAR_DATAREC_STOP, stop);
}

void EnterRunMenus() {
  RunItems(1, 0, 1, 0);
  for (const SavedMenu& m : kRunDimmedMenus) {
    GetMenuBarAttribute(mainpanelmenubar, m.menu, ATTR_DIMMED, m.saved);
    Dim(m.menu, 1);
  }
}

void LeaveRunMenus() {
  RunItems(0, 1, 1, 1);
  for (const SavedMenu& m : kRunDimmedMenus) Dim(m.menu, *m.saved);
}

void ShowConnectionFailure(int n) {
  ShowSensorStatus(n, "CONNECTION FAILURE");
  ShowSensorFailure(n, true);
}

// The trend charts count back from the newest value: in seconds when values come at the
// interval, in values when the sensors trigger them.
void LabelHistoryAxes() {
  const bool timed = recordMode != 2 && recordInterval > 0;
  for (int n = 1; n <= kSensors; ++n) {
    const SensorBlockControls b = BlockOf(n);
    SetStripChartHistoryAxis(b.panel, b.chart, timed ? recordInterval : 1.0,
                             timed ? "seconds ago" : "values ago");
  }
}

bool runInProgress = false;

// The run's life: Start prepares it and returns; from then on the sensors' answers, the
// interval timer and the menu drive it. Nothing waits inside it.
enum class Phase { Idle, Preparing, Running };
Phase phase = Phase::Idle;
bool stopAsked = false;     // Stop chosen while the run was being prepared
bool cyclePending = false;  // an interval ended during a pause: its read step comes at Continue
int tickToken = 0;          // a scheduled tick counts only while this is unchanged
bool drainPosted[kSensors + 1] = {};

// Frames a returning sensor is sent, made once per run so that the order frame in
// szWriteBuf stays the run's.
unsigned char autoSendOffFrame[kFrameBytes], versionFrame[kFrameBytes], autoSendOnFrame[kFrameBytes];
int checkToken[kSensors + 1] = {};
bool refusedDevice[kSensors + 1] = {};  // another device answered on the link last
bool keepUnreachable = false;            // for the next start only
bool awaitedAtStart[kSensors + 1] = {};  // not reachable at the start, kept in the run

// In one go, how many answers a sensor hands over before the others and the window get
// their turn; the rest follow from the event loop.
constexpr int kAnswersPerTurn = 256;
// A triggered sensor's answers are taken from the system every 20 ms: a sensor sending
// hundreds a second then wakes the program 50 times a second, not once per answer. Their
// times stay within that of their arrival; the files count whole seconds.
constexpr double kTriggeredBatchSeconds = 0.02;

void FinishRun();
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
  for (int k = 0; k < kAnswersPerTurn; ++k)
    if (sens[n].enableSensor != 1 || !ReadDataFromSensor(n)) return false;
  return links[n].answers().framesQueued() > 0;
}

void DrainLater(int n) {
  if (drainPosted[n]) return;
  drainPosted[n] = true;
  PostDelayedCall([n] {
    drainPosted[n] = false;
    if (phase == Phase::Running && recordMode == 2 && recordPause == 0) OnSensorData(n);
  }, 0);
}

void DrainAll() {
  for (int n = 1; n <= kSensors; ++n)
    while (sens[n].enableSensor == 1 && ReadDataFromSensor(n)) {
    }
}

void ScheduleTick() {
  const int token = ++tickToken;
  const double left = std::max(0.0, recstart + double(recordInterval) - Timer());
  PostDelayedCall([token] {
    if (token != tickToken || phase != Phase::Running) return;
    if (recordPause == 1) {
      cyclePending = true;
      return;
    }
    FinishCycle();
  }, left);
}

void BeginCycle() {
  recstart = Timer();
  for (int n = 1; n <= kSensors; ++n)
    if (rec[n].linkState == SensorRecord::LinkState::Up && sens[n].enableSensor != 1)
      sens[n].enableSensor = 1;  // back since the last cycle
  WriteOrderToSensors();
  ScheduleTick();
}

// A sensor that came back answers the version question before it rejoins the run.
void CheckReturningSensor(int n) {
  rec[n].linkState = SensorRecord::LinkState::Checking;
  if (!refusedDevice[n]) ShowSensorStatus(n, "TRY");  // a refusal stays shown until the right one is back
  Link& link = links[n];
  link.discardInput();
  link.write(autoSendOffFrame, kFrameBytes, 0);
  const int token = ++checkToken[n];
  PostDelayedCall([n, token] {
    if (token != checkToken[n] || phase != Phase::Running) return;
    links[n].discardInput();
    links[n].answers().expectText(true);
    links[n].write(versionFrame, kFrameBytes, 0);
    PostDelayedCall([n, token] {
      if (token != checkToken[n] || rec[n].linkState != SensorRecord::LinkState::Checking) return;
      // No version in time: give the link up and try again.
      links[n].answers().expectText(false);
      rec[n].linkState = SensorRecord::LinkState::Lost;
      ShowSensorStatus(n, "Sensor is Disconnected.");
      links[n].reopenLater();
    }, linkTimes.reply);
  }, linkTimes.autoSendSettle);
}

// Another device on the link (a USB adapter's device name handed to another sensor after a
// replug) is not this sensor: nothing of it is recorded, and the link is tried again until
// the sensor that started the run answers.
void RefuseOtherDevice(int n, const std::string& found) {
  refusedDevice[n] = true;
  ++checkToken[n];
  rec[n].linkState = SensorRecord::LinkState::Lost;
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
  rec[n].linkState = SensorRecord::LinkState::Up;
  ++rec[n].returns;
  ShowSensorStatus(n, VersionText());
  ShowSensorFailure(n, false);
  if (recordMode == 2) {
    sens[n].enableSensor = 1;
    links[n].write(autoSendOnFrame, kFrameBytes, 0);
  }
  // In the interval modes it takes part from the next cycle on: this cycle's order went out
  // without it, so there is no answer of its own to read at this tick.
}

void OnSensorData(int n) {
  if (phase != Phase::Running) return;
  if (rec[n].linkState == SensorRecord::LinkState::Checking) {
    unsigned char answer[kFrameBytes];
    if (links[n].answers().takeRaw(answer)) {
      links[n].answers().expectText(false);
      Rejoin(n, answer);
    }
    return;
  }
  // Paused or between ticks the answers wait in the link; what it had to drop is shown.
  if (recordMode != 2 || recordPause == 1 || sens[n].enableSensor != 1) {
    ShowDrops(n);
    return;
  }
  if (DrainTurn(n)) DrainLater(n);
}

void OnSensorReturned(int n) {
  if (phase != Phase::Running || rec[n].linkState == SensorRecord::LinkState::Out) {
    links[n].close();
    return;
  }
  CheckReturningSensor(n);
}

void WatchSensors(bool on) {
  for (int n = 1; n <= kSensors; ++n) {
    SetLinkDataHook(n, on ? OnSensorData : nullptr);
    links[n].readInBatches(on && recordMode == 2 ? kTriggeredBatchSeconds : 0);
    SetLinkReturnHook(n, on ? OnSensorReturned : nullptr);
    if (!on) {
      ++checkToken[n];
      links[n].setRetry(false);
      links[n].answers().expectText(false);
    }
  }
}

void StartRun() {
  phase = Phase::Preparing;
  stopAsked = false;
  const bool keep = keepUnreachable;
  keepUnreachable = false;
  EnterRunMenus();
  recordPause = 0;
  GetDataRecVariables();
  if (!ValueColumnsChosenOrAccepted()) return;
  if (InitProductParameters() != 1 || CheckFileNameParts() != 1) return;
  for (bool& awaited : awaitedAtStart) awaited = false;
  if (EstablishConnectionToSensors(keep && reconnectLostSensors == 1) != 1) {
    MessagePopup("INFO!", "Recording aborted.");
    return;
  }
  if (InitOutputPath(1) != 1) {
    MessagePopup("ATTENTION!",
                 "No file name or an existing file name was selected. \nRecording will not be done.");
    return;
  }
  // The last run's charts stay on the panels until this run is sure to start.
  InitDataRecVariables();
  LabelHistoryAxes();
  std::string failure;
  if (const int headers = WriteFileHeaders(&failure); headers != 1) {
    if (headers == 0) MessagePopup("ATTENTION!", "Can not create Output File.\n" + failure);
    return;
  }
  for (int n = 1; n <= kSensors; ++n) {
    SensorRecord& r = rec[n];
    const bool in = sens[n].enableSensor == 1;
    r.linkState = in ? SensorRecord::LinkState::Up : SensorRecord::LinkState::Out;
    r.losses = r.returns = r.ticksMissed = 0;
    refusedDevice[n] = false;
    links[n].setRetry(in && reconnectLostSensors == 1);
    if (awaitedAtStart[n]) {
      // Its file is there; it is tried again as a lost sensor until it answers.
      sens[n].enableSensor = 0;
      r.linkState = SensorRecord::LinkState::Lost;
      r.lostSince = Timer();
      links[n].retryOpen();
    }
    ShowOverviewOk(n);  // a sensor that connected says "OK" in the overview
  }
  PrepareRunFrames();
  phase = Phase::Running;
  recordPoll = 1;
  runClock.Start(Timer());
  anzRecValues = 0;
  cyclePending = false;
  WatchSensors(true);
  StartRunMarker();
  NotifyRunState(RunState::Started);
  if (recordMode == 2) {
    order = ORD_AUTOSEND;
    FillTxBuf(ORD_AUTOSEND, 1);
    WriteOrderToSensors();
  } else {
    order = ORD_READ_DATA;
    FillTxBuf(ORD_READ_DATA, 0);
    BeginCycle();
  }
  // Stop chosen while the sensors were being connected.
  if (stopAsked) StopRecording();
}

// Back to Idle: the run's hooks go, the files close, the menus return.
void FinishRun() {
  const bool ran = phase == Phase::Running;
  phase = Phase::Idle;
  ++tickToken;
  cyclePending = false;
  recordPoll = 0;
  recordPause = 0;
  runClock.Stop();
  WatchSensors(false);
  // Every line of the run is written: the files close whole, their locks go.
  CloseDataFiles();
  if (ran) EndRunMarker();
  if (ran) NotifyRunState(RunState::Stopped);
  LeaveRunMenus();
  runInProgress = false;
}
}  // namespace

void FinishCycle() {
  for (int n = 1; n <= kSensors; ++n)
    if (sens[n].enableSensor == 1 && !ReadDataFromSensor(n)) ++rec[n].ticksMissed;
  if (recordMode == 0) {
    anzRecValues = std::uint16_t(anzRecValues + 1);
    if (anzRecValues == recordValues) {
      FinishRun();
      return;
    }
  }
  if (phase == Phase::Running) BeginCycle();
}

void StopRecording() {
  if (phase == Phase::Preparing) {
    stopAsked = true;
    return;
  }
  if (phase != Phase::Running) return;
  // What the links hold is theirs to keep: taken in before the conversations close.
  for (int n = 1; n <= kSensors; ++n) links[n].drain();
  ++tickToken;
  WatchSensors(false);
  DisconnectTcpIp();
  recordPause = 0;
  recordPoll = 0;
  // Values that arrived before Stop are recorded too; an interval run's current cycle has
  // its read step, as when its wait ends.
  if (recordMode == 2) DrainAll();
  else
    for (int n = 1; n <= kSensors; ++n)
      if (sens[n].enableSensor == 1) ReadDataFromSensor(n);
  FinishRun();
}

void SensorLost(int n) {
  if (phase != Phase::Running || rec[n].linkState == SensorRecord::LinkState::Out) return;
  if (rec[n].linkState != SensorRecord::LinkState::Lost) {
    rec[n].linkState = SensorRecord::LinkState::Lost;
    rec[n].lostSince = Timer();
    ++rec[n].losses;
  }
  ++checkToken[n];
  if (reconnectLostSensors != 1) rec[n].linkState = SensorRecord::LinkState::Out;
}

bool SensorMayReturn(int n) {
  return phase == Phase::Running && reconnectLostSensors == 1 &&
         rec[n].linkState != SensorRecord::LinkState::Out;
}

namespace {
void StartFromMenu() {
  if (phase != Phase::Idle) return;
  runInProgress = true;
  StartRun();
  // A run that did not get under way is over at once.
  if (phase != Phase::Running) FinishRun();
}

// The menu of a paused run offers Continue, Stop and Print; that of a running one Pause and Stop.
void ShowPaused(bool paused) {
  RunItems(1, paused ? 1 : 0, paused ? 0 : 1, 0);
  Dim(MENUBAR_PRINT, paused ? 0 : 1);
}

void PauseFromMenu() {
  if (phase != Phase::Running) return;
  // What came before Pause is recorded before the files are synced: a paused line may be
  // switched off.
  if (recordMode == 2) {
    for (int n = 1; n <= kSensors; ++n) links[n].drain();
    DrainAll();
  }
  recordPause = 1;
  ShowPaused(true);
  SyncDataFiles();
  runClock.Pause(Timer());
  NotifyRunState(RunState::Paused);
}

void ContinueFromMenu() {
  if (phase != Phase::Running) return;
  recordPause = 0;
  ShowPaused(false);
  runClock.Continue(Timer());
  NotifyRunState(RunState::Continued);
  if (recordMode == 2) {
    for (int n = 1; n <= kSensors; ++n)
      if (sens[n].enableSensor == 1) OnSensorData(n);
  } else if (cyclePending) {
    cyclePending = false;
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
  GetCtrlVal(recordconfpanel, RECORDCONFPANEL_MODE, &recordMode);
  GetCtrlVal(recordconfpanel, RECORDCONFPANEL_INTERVAL, &recordInterval);
  GetCtrlVal(recordconfpanel, RECORDCONFPANEL_VALUES, &recordValues);
  GetCtrlVal(recordconfpanel, RECORDCONFPANEL_RECONNECT, &reconnectLostSensors);
  for (int n = 1; n <= kSensors; ++n) {
    const SensorConfRowControls& row = ConfRowOf(n);
    SensorSlot& s = sens[n];
    GetCtrlVal(sensconfpanel, row.enable, &s.enableSensor);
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
    SensorSlot& s = sens[n];
    if (s.enableSensor != 1) continue;
    // An answer left over from the last cycle must not be taken for this one.
    links[n].discardInput();
    // Handed to the system at once: nothing in a run waits for a device.
    links[n].write(szWriteBuf, frameBytes, 0);
  }
}

bool RunInProgress() { return runInProgress; }

void AwaitRunEnd() {
  while (runInProgress) ProcessSystemEventsUntil(Timer() + 0.05);
}

void InitRecordMenus() { RunItems(0, 1, 1, 1); }

void InstallRecordingHooks() {
  for (int n = 1; n <= kSensors; ++n) SetLinkLostHook(n, SensorDisconnected);
}

CallbackTable RecordingCallbackTable() { return {"recording run", kRows, {}}; }

}  // namespace vemo
