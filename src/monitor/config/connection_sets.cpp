#include "monitor/config/connection_sets.h"

#include <cstring>
#include <string>

#include "monitor/config/config_panels.h"
#include "monitor/sensor_controls.h"
#include "platform/dialogs.h"
#include "platform/timeutil.h"
#include "platform/ui_runtime.h"
#include "sensor/frame_codec.h"
#include "sensor/ip_history.h"
#include "sensor/link.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

namespace vemo {

namespace {
std::string TitleOf(int n) { return "SENSOR " + std::to_string(n); }

// Commit runs `action`; a right click shows the control's help.
template <class Action>
int Handle(int event, const char* help, Action action) {
  if (event == EVENT_COMMIT) action();
  else if (event == EVENT_RIGHT_CLICK) MessagePopup("INFO!", help);
  return 0;
}
}  // namespace

void InitConfConnectPanel() {
  unsigned short protocol = 0;
  GetCtrlVal(comconfpanel, COMCONFPANEL_PROTOCOL, &protocol);
  if (protocol != 0 && protocol != 1) return;
  const int rs232 = protocol == 0;
  SetCtrlAttribute(comconfpanel, COMCONFPANEL_COMPORT, ATTR_VISIBLE, rs232);
  SetCtrlAttribute(comconfpanel, COMCONFPANEL_IPADDRESS, ATTR_VISIBLE, !rs232);
  SetCtrlAttribute(comconfpanel, COMCONFPANEL_PORTNUMBER, ATTR_VISIBLE, !rs232);
}

void ConfTryToConnect() {
  SetCtrlVal(comconfpanel, COMCONFPANEL_STATUS, "TRY");
  GetCtrlVal(comconfpanel, COMCONFPANEL_PROTOCOL, &comprotocol);
  GetCtrlVal(comconfpanel, COMCONFPANEL_COMPORT, &comport);
  GetCtrlVal(comconfpanel, COMCONFPANEL_IPADDRESS, &ipBuf);
  GetCtrlVal(comconfpanel, COMCONFPANEL_PORTNUMBER, &portNumStr);
  portNum = PortNumberFromText(portNumStr);
  OpenLink(0, {comprotocol, comport, ipBuf, portNum});
  CheckConfComLine(0);
  links[0].close();  // the set was only tried
}

void CheckConfComLine(int slot) {
  AskVersion(slot);
  if (bytesToRead != 0) {
    SetCtrlVal(comconfpanel, COMCONFPANEL_STATUS, "TIMEOUT");
    return;
  }
  SetCtrlVal(comconfpanel, COMCONFPANEL_STATUS, VersionText());
}

void AssignConSetToSensor() {
  std::string title, address, port;
  unsigned short protocol = 0, com = 0;
  GetCtrlVal(comconfpanel, COMCONFPANEL_TITLE, &title);
  GetCtrlVal(comconfpanel, COMCONFPANEL_PROTOCOL, &protocol);
  GetCtrlVal(comconfpanel, COMCONFPANEL_COMPORT, &com);
  GetCtrlVal(comconfpanel, COMCONFPANEL_IPADDRESS, &address);
  GetCtrlVal(comconfpanel, COMCONFPANEL_PORTNUMBER, &port);
  for (int n = 1; n <= kSensors; ++n) {
    if (title != TitleOf(n)) continue;
    const SensorConfRowControls& r = ConfRowOf(n);
    SetCtrlVal(sensconfpanel, r.protocol, unsigned(protocol));
    SetCtrlVal(sensconfpanel, r.comPort, unsigned(com));
    SetCtrlVal(sensconfpanel, r.ipAddress, address);
    SetCtrlVal(sensconfpanel, r.portNumber, port);
    return;
  }
}

int CBF_ButtonSelComSens(int, int control, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  for (int n = 1; n <= kSensors; ++n) {
    const SensorConfRowControls& r = ConfRowOf(n);
    if (r.selCom != control) continue;
    SetCtrlVal(comconfpanel, COMCONFPANEL_TITLE, TitleOf(n));
    // The panel opens on this sensor's own connection, not on what another row left in it.
    unsigned short protocol = 0, com = 1;
    std::string address, port;
    GetCtrlVal(sensconfpanel, r.protocol, &protocol);
    GetCtrlVal(sensconfpanel, r.comPort, &com);
    GetCtrlVal(sensconfpanel, r.ipAddress, &address);
    GetCtrlVal(sensconfpanel, r.portNumber, &port);
    SetCtrlVal(comconfpanel, COMCONFPANEL_PROTOCOL, unsigned(protocol));
    SetCtrlVal(comconfpanel, COMCONFPANEL_COMPORT, unsigned(com));
    SetCtrlVal(comconfpanel, COMCONFPANEL_IPADDRESS, address);
    SetCtrlVal(comconfpanel, COMCONFPANEL_PORTNUMBER, port);
    SetCtrlVal(comconfpanel, COMCONFPANEL_STATUS, "");
    InitConfConnectPanel();
    InstallPopup(comconfpanel);
  }
  return 0;
}

int CBF_EditConfComProtocol(int, int, int event, void*, int, int) {
  return Handle(event, " Select RS232 or TCP/IP Interface. ", InitConfConnectPanel);
}

int CBF_EditSelectConfComPort(int, int, int event, void*, int, int) {
  return Handle(event, " Select a serial COM-PORT.", [] {});
}

int CBF_StringConfIpAdress(int, int, int event, void*, int, int) {
  return Handle(event, " Select a Server by name or IP address.", [] {
    GetCtrlVal(comconfpanel, COMCONFPANEL_IPADDRESS, &ipBuf);
    UpdateIpHistory(comconfpanel, COMCONFPANEL_IPADDRESS, ipBuf);
  });
}

int CBF_StringConfPortNumber(int, int, int event, void*, int, int) {
  return Handle(event, " Select a port number.", [] {});
}

int CBF_ButtonConfTryToConnect(int, int, int event, void*, int, int) {
  return Handle(event, " Try to connect sensor.", [] {
    // Dimmed so that a test cannot be started again from inside its own wait.
    SetCtrlAttribute(comconfpanel, COMCONFPANEL_TRY, ATTR_DIMMED, 1);
    ConfTryToConnect();
    SetCtrlAttribute(comconfpanel, COMCONFPANEL_TRY, ATTR_DIMMED, 0);
  });
}

int CBF_ButtonAssignConSetToSensor(int, int, int event, void*, int, int) {
  return Handle(event, " Accept settings and close panel.", [] {
    AssignConSetToSensor();
    SetComProtSensors();
    VisibleComProtSensors();
    RemovePopup(comconfpanel);
  });
}

int CBF_COMCONFP(int, int event, void*, int, int) {
  if (event == EVENT_CLOSE) RemovePopup(comconfpanel);
  return 0;
}

}  // namespace vemo
