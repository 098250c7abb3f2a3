#include "monitor/recording_run.h"

#include <cstring>
#include <string>

#include "monitor/acquisition.h"
#include "monitor/config/connection_sets.h"
#include "monitor/output_files.h"
#include "monitor/record_state.h"
#include "monitor/run_observer.h"
#include "monitor/sensor_controls.h"
#include "platform/dialogs.h"
#include "platform/timeutil.h"
#include "platform/ui_runtime.h"
#include "sensor/frame_codec.h"
#include "sensor/link.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

namespace vemo {

namespace {
// In a triggered pass, how many answers one sensor may hand over before the others and
// the window get their turn.
constexpr int kAnswersPerPass = 4;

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

void ShowStatus(int n, const std::string& text) {
  const SensorBlockControls b = BlockOf(n);
  rec[n].statusText = text;
  SetCtrlVal(b.panel, b.status, text);
}

void ShowConnectionFailure(int n) {
  const SensorBlockControls b = BlockOf(n);
  ShowStatus(n, "CONNECTION FAILURE");
  rec[n].failureShown = true;
  SetCtrlAttribute(b.panel, b.failure, ATTR_VISIBLE, 1);
  SetCtrlAttribute(mainpanel, b.mainFailure, ATTR_VISIBLE, 1);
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

void StartRun() {
  EnterRunMenus();
  recordPause = 0;
  GetDataRecVariables();
  if (InitProductParameters() != 1 || CheckFileNameParts() != 1) return;
  if (EstablishConnectionToSensors() != 1) {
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
  if (WriteFileHeaders() != 1) {
    MessagePopup("ATTENTION!", "Can not create Output File.");
    return;
  }
  NotifyRunState(RunState::Started);
  if (recordMode == 2) StartTriggeredRecording();
  else StartIntervalRecording();
  NotifyRunState(RunState::Stopped);
}
}  // namespace

void CBF_MenuBarRunDataRec(int, int menuItem, void*, int) {
  switch (menuItem) {
    case MENUBAR_DATAREC_START:
      runInProgress = true;
      StartRun();
      LeaveRunMenus();
      runInProgress = false;
      break;
    case MENUBAR_DATAREC_PAUSE:
      Dim(MENUBAR_DATAREC_PAUSE, 1);
      Dim(MENUBAR_DATAREC_CONTINUE, 0);
      Dim(MENUBAR_DATAREC_STOP, 0);
      Dim(MENUBAR_PRINT, 0);
      recordPause = 1;
      NotifyRunState(RunState::Paused);
      break;
    case MENUBAR_DATAREC_CONTINUE:
      Dim(MENUBAR_DATAREC_PAUSE, 0);
      Dim(MENUBAR_DATAREC_CONTINUE, 1);
      Dim(MENUBAR_DATAREC_STOP, 0);
      Dim(MENUBAR_PRINT, 1);
      recordPause = 0;
      NotifyRunState(RunState::Continued);
      break;
    case MENUBAR_DATAREC_STOP:
      DisconnectTcpIp();
      recordPause = 0;
      recordPoll = 0;
      break;
    default:
      break;
  }
}

void GetDataRecVariables() {
  GetCtrlVal(recordconfpanel, RECORDCONFPANEL_MODE, &recordMode);
  GetCtrlVal(recordconfpanel, RECORDCONFPANEL_INTERVAL, &recordInterval);
  GetCtrlVal(recordconfpanel, RECORDCONFPANEL_VALUES, &recordValues);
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

int EstablishConnectionToSensors() {
  for (int n = 1; n <= kSensors; ++n) {
    SensorSlot& s = sens[n];
    if (s.enableSensor != 1) continue;
    ShowStatus(n, "TRY");
    comprotocol = s.comProtocolSens;
    comport = s.compPortSens;
    aktSensor = n;
    InitLink();
    CheckConfComLine();
    if (s.bytesToReadSens != 0) {
      ShowConnectionFailure(n);
      std::string name;
      const SensorBlockControls b = BlockOf(n);
      GetCtrlVal(b.panel, b.name, &name);
      if (ConfirmPopup("ATTENTION!", "Can not establish connection to Sensor:\n" + name +
                                         "\nPlease check connection or disable sensor.\n\n"
                                         "Do you want to proceed anyway?") != 1)
        return 0;
      s.enableSensor = 0;
      continue;
    }
    ShowStatus(n, VersionText());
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
    links[n].write(szWriteBuf, frameBytes, int(linkTimes.reply * 1000));
  }
}

void SlowDown() {
  tdiff = 0;
  while (double(recordInterval) > tdiff) {
    ProcessSystemEventsUntil(recstart + recordInterval);
    tdiff = Timer() - recstart;
    if (recordPoll == 0) return;
  }
  while (recordPause == 1) {
    ProcessSystemEventsUntil(Timer() + 1.0);
    if (recordPoll == 0) return;
  }
}

void StartIntervalRecording() {
  anzRecValues = 0;
  recordPoll = 1;
  order = ORD_READ_DATA;
  FillTxBuf(ORD_READ_DATA, 0);
  while (recordPoll == 1) {
    recstart = Timer();
    WriteOrderToSensors();
    SlowDown();
    for (int n = 1; n <= kSensors; ++n)
      if (sens[n].enableSensor == 1) ReadDataFromSensor(n);
    if (recordMode == 0) {
      anzRecValues = std::uint16_t(anzRecValues + 1);
      if (anzRecValues == recordValues) recordPoll = 0;
    }
  }
}

void StartTriggeredRecording() {
  anzRecValues = 0;
  recordPoll = 1;
  order = ORD_AUTOSEND;
  FillTxBuf(ORD_AUTOSEND, 1);
  WriteOrderToSensors();
  while (recordPoll == 1) {
    bool any = false;
    for (int n = 1; n <= kSensors; ++n)
      for (int k = 0; k < kAnswersPerPass && sens[n].enableSensor == 1 && ReadDataFromSensor(n); ++k)
        any = true;
    while (recordPause == 1) {
      ProcessSystemEventsUntil(Timer() + 1.0);
      if (recordPoll == 0) break;
    }
    // Sleep until data or a user event arrives when this pass found nothing.
    if (any) ProcessSystemEvents();
    else ProcessSystemEventsWaiting();
  }
  // Values that arrived before Stop and wait in the links are recorded too.
  for (int n = 1; n <= kSensors; ++n)
    while (sens[n].enableSensor == 1 && ReadDataFromSensor(n)) {
    }
}

bool RunInProgress() { return runInProgress; }

void AwaitRunEnd() {
  while (runInProgress) ProcessSystemEventsUntil(Timer() + 0.05);
}

void InitRecordMenus() { RunItems(0, 1, 1, 1); }

void RegisterRecordingCallbacks() {
  RegisterMenuCallback("CBF_MenuBarRunDataRec", CBF_MenuBarRunDataRec);
  for (int n = 1; n <= kSensors; ++n)
    RegisterCtrlCallback(("CBF_ButtonResetSens" + std::to_string(n)).c_str(), CBF_ButtonResetSens);
  for (int n = 1; n <= kSensors; ++n) SetLinkLostHook(n, SensorDisconnected);
}

}  // namespace vemo
