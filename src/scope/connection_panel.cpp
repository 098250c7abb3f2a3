/*
 * Runs the panel on which the operator sets, tries and accepts the link to the scope's sensor.
 * TryToConnect is the central path: ConnectAndCheck reads the controls into the shared link
 * settings and opens slot 0, then CheckComLine asks for the version and loads the parameters.
 * Editing a link setting dims ACCEPT, and CheckComLine releases it once the version answer is
 * complete. Opening the panel saves the current settings so that Discard can put them back.
 */
#include "scope/connection_panel.h"
#include "sensor/ip_history.h"

#include <cstring>

#include "platform/ui_runtime.h"
#include "scope/exchanges.h"
#include "scope/help_texts.h"
#include "scope/scope_state.h"
#include "scope/visibility.h"
#include "sensor/command_exchanges.h"
#include "sensor/frame_codec.h"
#include "sensor/link.h"
#include "sensor/parameter_block.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

namespace vemo {

void ShowScopeStatus(const std::string& text) {
  SetCtrlVal(parapanel, PARAPANEL_STATUS, text);
  SetCtrlVal(interfacepanel, INTERFACEPANEL_STATUS, text);
}

std::uint16_t comprotocolold, comportold;
std::string ipBufOld, portNumStrOld;

namespace {
void DimAccept(int dimmed) { SetCtrlAttribute(interfacepanel, INTERFACEPANEL_ACCEPT, ATTR_DIMMED, dimmed); }

void RememberSettings() {
  GetCtrlVal(interfacepanel, INTERFACEPANEL_PROTOCOL, &comprotocolold);
  GetCtrlVal(interfacepanel, INTERFACEPANEL_COMPORT, &comportold);
  GetCtrlVal(interfacepanel, INTERFACEPANEL_IPADDRESS, &ipBufOld);
  GetCtrlVal(interfacepanel, INTERFACEPANEL_PORTNUMBER, &portNumStrOld);
}
}  // namespace

// Protocol 0 shows the COM port, 1 the address and port number; another value leaves the controls
// as they are. The choice also goes into comprotocol at once, before a link is tried.
void InitConnectPanel() {
  GetCtrlVal(interfacepanel, INTERFACEPANEL_PROTOCOL, &comprotocol);
  if (comprotocol != 0 && comprotocol != 1) return;
  const int rs232 = comprotocol == 0;
  SetCtrlAttribute(interfacepanel, INTERFACEPANEL_COMPORT, ATTR_VISIBLE, rs232);
  SetCtrlAttribute(interfacepanel, INTERFACEPANEL_IPADDRESS, ATTR_VISIBLE, !rs232);
  SetCtrlAttribute(interfacepanel, INTERFACEPANEL_PORTNUMBER, ATTR_VISIBLE, !rs232);
}

namespace {
constexpr double kRetrySeconds = 0.05;
void TryToConnectWhenIdle(void*) {
  if (IsPanelVisible(parapanel)) TryToConnect();  // not when the scope was closed meanwhile
}
// Opens the link with the panel's settings and checks it.
void ConnectAndCheck();
}  // namespace

void TryToConnect() {
  // Called inside the wait of an operation still running (the scope reopened while its
  // last exchange ends): the check waits until that one has ended instead of nesting in it.
  if (scopeOperationsRunning > 0) {
    // The delayed call comes back through TryToConnect, so it is posted anew every 0.05 s until no
    // operation is running or the scope panel is hidden.
    PostDelayedCall(TryToConnectWhenIdle, nullptr, kRetrySeconds);
    return;
  }
  // Counts this check as running until the function returns, so a second call arriving through its
  // event processing is postponed.
  const ScopeOperation running;
  // Cleared before the check, because SetPopupTimeout shows nothing while it is set.
  scopeClosed = 0;
  // No exchange button or function key may start an exchange inside the check.
  SetButtonsDimmed(1);
  ConnectAndCheck();
  SetButtonsDimmed(0);
}

namespace {
void ConnectAndCheck() {
  SetCtrlVal(interfacepanel, INTERFACEPANEL_STATUS, "TRY");
  GetCtrlVal(interfacepanel, INTERFACEPANEL_PROTOCOL, &comprotocol);
  GetCtrlVal(interfacepanel, INTERFACEPANEL_COMPORT, &comport);
  GetCtrlVal(interfacepanel, INTERFACEPANEL_IPADDRESS, &ipBuf);
  GetCtrlVal(interfacepanel, INTERFACEPANEL_PORTNUMBER, &portNumStr);
  // Gives the panel a chance to show TRY before the link is opened.
  ProcessSystemEvents();
  SetCtrlVal(parapanel, PARAPANEL_COMPORT, unsigned(comport));
  SetCtrlVal(parapanel, PARAPANEL_IPADDRESS, ipBuf);
  portNum = PortNumberFromText(portNumStr);
  const int rs232 = comprotocol == 0;
  SetCtrlAttribute(parapanel, PARAPANEL_COMPORT, ATTR_VISIBLE, rs232);
  SetCtrlAttribute(parapanel, PARAPANEL_IPADDRESS, ATTR_VISIBLE, !rs232);
  // A link that cannot be opened is handled like a sensor that does not answer.
  if (OpenLink(0, {comprotocol, comport, ipBuf, portNum}) < 0)
    ExchangeTimedOut();
  else
    CheckComLine();
}
}  // namespace

namespace {
void OpenConnectPanel() {
  // Ends a live loop of GetData before the operator can change the link under it.
  scopePolling = 0;
  RememberSettings();
  DimAccept(1);
  DisplayPanel(interfacepanel);
}

void ProtocolChosen() {
  InitConnectPanel();
  DimAccept(1);
}

void AddressTyped() {
  DimAccept(1);
  // The address goes into ipBuf now, not only at the next try, because the history is updated from
  // it.
  GetCtrlVal(interfacepanel, INTERFACEPANEL_IPADDRESS, &ipBuf);
  UpdateIpHistory(interfacepanel, INTERFACEPANEL_IPADDRESS, ipBuf);
}

void TryButton() {
  // The check processes events while it runs, so TRY is dimmed against a second press during the
  // call.
  SetCtrlAttribute(interfacepanel, INTERFACEPANEL_TRY, ATTR_DIMMED, 1);
  SetButtonsDimmed(1);
  TryToConnect();
  SetCtrlAttribute(interfacepanel, INTERFACEPANEL_TRY, ATTR_DIMMED, 0);
  SetButtonsDimmed(0);
}

// The controls have to be restored first: InitConnectPanel and TryToConnect take the settings from
// the controls, not from the saved variables.
void Discard() {
  SetCtrlVal(interfacepanel, INTERFACEPANEL_PROTOCOL, unsigned(comprotocolold));
  SetCtrlVal(interfacepanel, INTERFACEPANEL_COMPORT, unsigned(comportold));
  SetCtrlVal(interfacepanel, INTERFACEPANEL_IPADDRESS, ipBufOld);
  SetCtrlVal(interfacepanel, INTERFACEPANEL_PORTNUMBER, portNumStrOld);
  InitConnectPanel();
  TryToConnect();
  HidePanel(interfacepanel);
}

void IdTyped() {
  std::string id;
  GetCtrlVal(interfacepanel, INTERFACEPANEL_ID, &id);
  SetCtrlVal(gfpanel, GFPANEL_ID, id);
  SetCtrlVal(vecpanel, VECPANEL_ID, id);
}

// ACCEPT has nothing to store, since the last try already put the settings to use; it hides the
// panel just as closing it does.
const CallbackRow kRows[] = {
    {"CBF_ButtonConnect", EVENT_COMMIT, OpenConnectPanel},
    {"CBF_EditCommunicationProtocol", EVENT_COMMIT, ProtocolChosen},
    {"CBF_EditSelectComPort", EVENT_COMMIT, [] { DimAccept(1); }},
    {"CBF_StringPortNumber", EVENT_COMMIT, [] { DimAccept(1); }},
    {"CBF_StringIpAdress", EVENT_COMMIT, AddressTyped},
    {"CBF_ButtonTryToConnect", EVENT_COMMIT, TryButton},
    {"CBF_ButtonAccept", EVENT_COMMIT, [] { HidePanel(interfacepanel); }},
    {"CBF_ButtonDiscard", EVENT_COMMIT, Discard},
    {"CBF_EditID", EVENT_COMMIT, IdTyped},
    {"CBF_INTERFACEP", EVENT_CLOSE, [] { HidePanel(interfacepanel); }},
};
}  // namespace

CallbackTable ConnectionCallbackTable() { return {"connection panel", kRows, ConnectionHelp()}; }

void CheckComLine() {
  AskVersion(0);
  // A count other than 0 means that part of the answer is still outstanding, which is treated as a
  // time-out.
  if (bytesToRead != 0) {
    ExchangeTimedOut();
    return;
  }
  ShowScopeStatus(VersionText());
  acceptHeldByTimeout = 0;
  // The version answer alone frees ACCEPT. A time-out while GetPara reads the parameters dims it
  // again through SetPopupTimeout.
  SetCtrlAttribute(interfacepanel, INTERFACEPANEL_ACCEPT, ATTR_DIMMED, 0);
  SetButtonsDimmed(1);
  GetPara();
  SetButtonsDimmed(0);
}

}  // namespace vemo
