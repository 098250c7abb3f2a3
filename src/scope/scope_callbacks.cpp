// What the scope's controls and its two big displays do, as rows of callback, event and
// action. Right-click help comes from the help table.
#include "scope/scope_callbacks.h"

#include <string>

#include "platform/dialogs.h"
#include "platform/ui_runtime.h"
#include "scope/exchanges.h"
#include "scope/help_texts.h"
#include "scope/live_display.h"
#include "scope/parameter_file.h"
#include "scope/scope_hooks.h"
#include "scope/scope_state.h"
#include "scope/teach_table.h"
#include "scope/visibility.h"
#include "sensor/link.h"
#include "sensor/parameter_block.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

namespace vemo {

namespace {
constexpr double kSendSettle = 0.5;  // seconds the buttons stay dimmed after a send

void Tell(const std::string& text) { ShowStatusMessage(parapanel, text, kStatusMessageSeconds); }

// One of the three transfer-target toggles changed: exactly one stays on.
void SelectTarget(int control, int value) {
  int on = 0;
  GetCtrlVal(parapanel, control, &on);
  if (on) {
    for (int c : {PARAPANEL_RAM, PARAPANEL_EEPROM, PARAPANEL_FILE}) SetCtrlVal(parapanel, c, c == control ? 1 : 0);
    target = value;
  } else {
    target = RAM;
    SetCtrlVal(parapanel, PARAPANEL_RAM, 1);
  }
}

// What SEND and GET did, told in the status bar (a failure has its popup).
const char* TargetName() { return target == EEPROM ? "the sensor's EEPROM" : "the sensor's RAM"; }

// Sends to the chosen target, or saves to a file. The buttons stay dimmed through the transfer and
// the settling wait, so they cannot start a second one meanwhile; running lives until the method
// returns and spans the wait too.
void ButtonSend() {
  const ScopeOperation running;
  SetButtonsDimmed(1);
  if (target == DATFILE) {
    // A cancelled file dialog also returns false, so it passes without a message.
    if (SendParaToFile()) Tell("Parameters written to " + file_name);
  } else {
    SendPara();
    if (comecho != 0) Tell(std::string("Parameters sent to ") + TargetName());
  }
  // Events are still handled during this wait, which is why the buttons may only be restored after
  // it.
  DelayWithEventProcessing(kSendSettle);
  SetButtonsDimmed(0);
}

void ButtonGet() {
  const ScopeOperation running;
  SetButtonsDimmed(1);
  if (target == DATFILE) {
    if (ReadParaFromFile()) Tell("Parameters read from " + file_name);
  } else {
    GetPara();
    // Besides a non-zero comecho, a read counts as complete only when bytesToRead is 0; otherwise
    // no success is told.
    if (comecho != 0 && bytesToRead == 0) Tell(std::string("Parameters read from ") + TargetName());
  }
  SetButtonsDimmed(0);
}

void TeachRow() {
  int row = 0;
  // The row is read before teaching because TeachDataTo may advance the control. With NO at 4 and
  // INC on, the control shows 5 afterwards, but the message must name row 4.
  GetCtrlVal(parapanel, PARAPANEL_NO, &row);
  TeachDataTo();
  // TeachDataTo has just read evalmode from its control, so this test sees the same mode that
  // decided whether anything was written.
  if (evalmode == 0 || evalmode == 1)  // the modes that have a teach row
    Tell("Row " + std::to_string(row) + " of the teach table taught");
}

void ParaVisible() {
  int on = 0;
  GetCtrlVal(parapanel, PARAPANEL_PARAVISIBLE, &on);
  if (on)
    ParaVis();
  else
    ParaInVis();
}

// Only warns: both values stay as entered. A range from 10 to 35 passes, one from 10 to 34 brings
// the notice, and so does a beginning above the end.
void ProfileRangeCheck() {
  GetCtrlVal(parapanel, PARAPANEL_PROFILBEG, &profilbeg);
  GetCtrlVal(parapanel, PARAPANEL_PROFILEND, &profilend);
  if (profilbeg >= profilend || profilend - profilbeg < 25)
    MessagePopup("INFO!", " Notice:  \n The Profile range must be at least 25%.");
}

void AnalogRangeCheck() {
  GetCtrlVal(parapanel, PARAPANEL_ANAOUTBEG, &anaoutbeg);
  GetCtrlVal(parapanel, PARAPANEL_ANAOUTEND, &anaoutend);
  if (anaoutbeg >= anaoutend || anaoutend - anaoutbeg < 10)
    MessagePopup("INFO!", "Notice:  \n Analog output range must be higher than 10 units.");
}

// STOP is not among the dimmed buttons. Its row only clears poll, so the buttons come back here,
// once GetData has returned.
void ButtonGo() {
  const ScopeOperation running;
  SetButtonsDimmed(1);
  GetData();
  SetButtonsDimmed(0);
}

void ButtonProfile() {
  const ScopeOperation running;
  SetButtonsDimmed(1);
  // The profile chart is made visible before the exchange, and the next choice of a graph source
  // hides it again.
  SetCtrlAttribute(parapanel, PARAPANEL_GRAPHPROFILE, ATTR_VISIBLE, 1);
  GetProfile();
  SetButtonsDimmed(0);
}

void EditMaxNo() {
  GetCtrlVal(parapanel, PARAPANEL_MAXNO, &maxno);
  GetCtrlVal(parapanel, PARAPANEL_DIGITALOUT, &digitalout);
  MaxVecNotice(maxno, digitalout);
  ColourTableRows(maxno);
}

// The row colours depend on maxno alone, so unlike EditMaxNo this needs no recolouring. Both edits
// repeat the notice check, because either value can bring about the combination it warns of.
void EditDigitalOutmode() {
  GetCtrlVal(parapanel, PARAPANEL_MAXNO, &maxno);
  GetCtrlVal(parapanel, PARAPANEL_DIGITALOUT, &digitalout);
  MaxVecNotice(maxno, digitalout);
}

// Closing the scope ends its live loop, returns to the main window and drops its TCP link.
void CloseScope() {
  scopePolling = 0;
  scopeClosed = 1;
  if (ScopeHost().showMainWindow) ScopeHost().showMainWindow();
  HidePanel(parapanel);
  DisconnectTcpIp();
}

// Callbacks that only give help have no row.
const CallbackRow kRows[] = {
    {"CBF_ButtonSend", EVENT_COMMIT, ButtonSend},
    {"CBF_ButtonGet", EVENT_COMMIT, ButtonGet},
    {"CBF_SelectRAM", EVENT_VAL_CHANGED, [] { SelectTarget(PARAPANEL_RAM, RAM); }},
    {"CBF_SelectEEPROM", EVENT_VAL_CHANGED, [] { SelectTarget(PARAPANEL_EEPROM, EEPROM); }},
    {"CBF_SelectFILE", EVENT_VAL_CHANGED, [] { SelectTarget(PARAPANEL_FILE, DATFILE); }},
    {"CBF_ParaVisible", EVENT_COMMIT, ParaVisible},
    {"CBF_SelectSource", EVENT_COMMIT,
     [] {
       SetCtrlAttribute(parapanel, PARAPANEL_GRAPHPROFILE, ATTR_VISIBLE, 0);
       DispVis();
     }},
    {"CBF_Evalmode", EVENT_COMMIT, InitEval},
    {"CBF_ExternTeach", EVENT_COMMIT, InitExteach},
    {"CBF_EditTrigger", EVENT_COMMIT, InitTrigger},
    {"CBF_EditPmode", EVENT_COMMIT, InitPowerMode},
    {"CBF_ProfileBegEnd", EVENT_COMMIT, ProfileRangeCheck},
    {"CBF_AnaOutBegEnd", EVENT_COMMIT, AnalogRangeCheck},
    {"CBF_ButtonGo", EVENT_COMMIT, ButtonGo},
    {"CBF_ButtonStop", EVENT_COMMIT, [] { scopePolling = 0; }},
    {"CBF_ButtonProfile", EVENT_COMMIT, ButtonProfile},
    // The history charts change their scaling at the next refresh, the profile chart at once.
    {"CBF_GraphRaw1", EVENT_LEFT_CLICK, [] { scale = 0; }},
    {"CBF_GraphRaw1", EVENT_LEFT_DOUBLE_CLICK, [] { scale = 1; }},
    {"CBF_GraphNormInt", EVENT_LEFT_CLICK, [] { scale = 0; }},
    {"CBF_GraphNormInt", EVENT_LEFT_DOUBLE_CLICK, [] { scale = 1; }},
    {"CBF_GraphGF", EVENT_LEFT_CLICK, [] { scale = 0; }},
    {"CBF_GraphGF", EVENT_LEFT_DOUBLE_CLICK, [] { scale = 1; }},
    {"CBF_GraphProfile", EVENT_LEFT_CLICK,
     [] {
       scaleprof = 0;
       ShowProfile();
     }},
    {"CBF_GraphProfile", EVENT_LEFT_DOUBLE_CLICK,
     [] {
       scaleprof = 1;
       ShowProfile();
     }},
    {"CBF_DispGF", EVENT_LEFT_DOUBLE_CLICK, [] { DisplayPanel(gfpanel); }},
    {"CBF_DispVec", EVENT_LEFT_DOUBLE_CLICK, [] { DisplayPanel(vecpanel); }},
    {"CBF_DispGFBig", EVENT_RIGHT_CLICK, [] { HidePanel(gfpanel); }},
    {"CBF_DispVecBig", EVENT_RIGHT_CLICK, [] { HidePanel(vecpanel); }},
    {"CBF_ButtonTeachDataTo", EVENT_COMMIT, TeachRow},
    {"CBF_ButtonResetTable", EVENT_COMMIT, ResetTable},
    {"CBF_EditMaxNo", EVENT_COMMIT, EditMaxNo},
    {"CBF_EditDigitalOutmode", EVENT_COMMIT, EditDigitalOutmode},
    {"CBF_PARAP", EVENT_CLOSE, CloseScope},
    // The big displays hide on a right click or when closed.
    {"CBF_GFPANEL", EVENT_RIGHT_CLICK, [] { HidePanel(gfpanel); }},
    {"CBF_GFPANEL", EVENT_CLOSE, [] { HidePanel(gfpanel); }},
    {"CBF_VECPANEL", EVENT_RIGHT_CLICK, [] { HidePanel(vecpanel); }},
    {"CBF_VECPANEL", EVENT_CLOSE, [] { HidePanel(vecpanel); }},
};

}  // namespace

// kRows has static storage, so the rows outlive this call and the returned table can refer to
// them.
CallbackTable ScopeCallbackTable() { return {"scope", kRows, ScopeHelp()}; }

}  // namespace vemo
