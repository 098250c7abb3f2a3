/*
 * Carries out the scope's exchanges with its sensor: parameters written and read, live values
 * polled, a profile fetched. Requests are prepared in the shared transmit buffer, and bytesToRead
 * or comecho tells afterwards whether they succeeded. SendPara, GetPara and GetProfile clear
 * scopePolling, which ends a GetData loop still running beneath them.
 */
#include "scope/exchanges.h"

#include "platform/ui_runtime.h"
#include "scope/connection_panel.h"
#include "scope/live_display.h"
#include "scope/panel_values.h"
#include "scope/scope_state.h"
#include "scope/visibility.h"
#include "sensor/command_exchanges.h"
#include "sensor/frame_codec.h"
#include "sensor/link.h"
#include "sensor/parameter_block.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

namespace vemo {

std::uint16_t target = RAM;
std::uint16_t acceptHeldByTimeout;
int scopeOperationsRunning;
double profileBuf[150];
std::uint16_t maxprof, minprof, anzprof;

namespace {
// One data exchange into the live values and the displays; false after a time-out.
bool ReadLiveValues() {
  if (!FetchLiveValues()) return false;
  SetPanelData();
  return true;
}

void ShowValuesRead() {
  SetCtrlVal(parapanel, PARAPANEL_EXTTEACH, unsigned(extteach));
  InitExteach();
  SetPanelValues();
  InitEval();
}
}  // namespace

void SetPopupTimeout() {
  if (scopeClosed) return;  // the operator left the scope; nothing pops up over the main window
  SetCtrlVal(parapanel, PARAPANEL_STATUS, "TIMEOUT");
  SetCtrlVal(interfacepanel, INTERFACEPANEL_STATUS, "TIMEOUT");
  // Saved here as well, because the panel is displayed below without passing through
  // OpenConnectPanel.
  GetCtrlVal(interfacepanel, INTERFACEPANEL_PROTOCOL, &comprotocolold);
  GetCtrlVal(interfacepanel, INTERFACEPANEL_COMPORT, &comportold);
  GetCtrlVal(interfacepanel, INTERFACEPANEL_IPADDRESS, &ipBufOld);
  GetCtrlVal(interfacepanel, INTERFACEPANEL_PORTNUMBER, &portNumStrOld);
  SetCtrlAttribute(interfacepanel, INTERFACEPANEL_ACCEPT, ATTR_DIMMED, 1);
  acceptHeldByTimeout = 1;
  DisplayPanel(interfacepanel);
}

// Sends the parameter words, then the teach rows one by one. A failed echo ends the transfer, so
// the sensor may hold part of the new set, but the order to save to EEPROM is reached only after
// the last row was echoed.
void SendPara() {
  scopePolling = 0;
  GetPanelValues();
  CopyVarsToPP();
  WriteFrameAndCheckEcho(ORD_WRITE_PARA, 0, 18);
  if (comecho == 0) return;
  for (std::uint16_t r = 0; r < kTeachRows; ++r) {
    ProcessSystemEvents();
    WriteFrameAndCheckEcho(ORD_WRITE_ROW, r, 6);
    if (comecho == 0) return;
  }
  if (target == EEPROM) WriteFrameAndCheckEcho(ORD_SAVE_EEPROM, 0, 2);
}

// Expects the request already placed by FillTxBuf. After a time-out the working variables keep
// their values.
void Befehl3plus4() {
  GetDataFrame();
  if (bytesToRead != 0) {
    ExchangeTimedOut();
    return;
  }
  GetRxBufPara();
  CopyPPtoVars();
}

void GetPara() {
  scopePolling = 0;
  // With RAM as target no echo check runs before the row loop, so a 0 left by an earlier transfer
  // could end it early.
  comecho = 1;
  if (target == EEPROM) {
    WriteFrameAndCheckEcho(ORD_LOAD_EEPROM, 0, 2);
    if (comecho == 0) return;
  }
  order = ORD_READ_PARA;
  FillTxBuf(ORD_READ_PARA, 0);
  Befehl3plus4();
  order = ORD_READ_ROW;
  for (std::uint16_t r = 0; r < kTeachRows; ++r) {
    FillTxBuf(ORD_READ_ROW, r);
    Befehl3plus4();
    if (comecho == 0) return;
  }
  ShowValuesRead();
}

void GetData() {
  SetCtrlAttribute(parapanel, PARAPANEL_GRAPHPROFILE, ATTR_VISIBLE, 0);
  scopePolling = 1;
  // Runs until a callback, called from the event processing below, changes scopePolling. A failed
  // read skips the chart for that round.
  while (scopePolling == 1) {
    if (ReadLiveValues()) ShowGraph();
    ProcessSystemEvents();
    DelayWithEventProcessing(0.025);
  }
}

void GetProfile() {
  scopePolling = 0;
  order = ORD_READ_PROFILE;
  // Blocks 0 to 8 bring 16 values each, so block 8 fills entries 128 to 143; block 9 brings the
  // last six, 144 to 149, then maximum, minimum and count. Profile values arrive in tenths: 437 is
  // stored as 43.7.
  for (std::uint16_t b = 0; b <= 9; ++b) {
    FillTxBuf(ORD_READ_PROFILE, b);
    GetDataFrame();
    if (bytesToRead != 0) {
      ExchangeTimedOut();
    } else {
      GetRxBufData();
      if (b <= 8) {
        for (int j = 0; j < 16; ++j) profileBuf[16 * b + j] = databuf[2 + j] / 10.0;
      } else {
        for (int j = 0; j < 6; ++j) profileBuf[144 + j] = databuf[2 + j] / 10.0;
        maxprof = databuf[8];
        minprof = databuf[9];
        anzprof = databuf[10];
      }
    }
    ProcessSystemEvents();
  }
  ShowProfile();
  ReadLiveValues();
}

}  // namespace vemo
