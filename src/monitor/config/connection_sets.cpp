/*
 * Edits one sensor's connection on a popup panel. A row's button loads that row's values into the
 * panel, the test opens link 0 with them and asks for the version, and assigning writes them back
 * into the row. The panel's title is all that ties the panel to its row, so it must be set before
 * anything is assigned. The callback table at the end binds these steps to the callback names of
 * the controls.
 */
#include "monitor/config/connection_sets.h"

#include <cstring>
#include <string>

#include "monitor/config/config_panels.h"
#include "monitor/sensor_controls.h"
#include "platform/timeutil.h"
#include "platform/ui_runtime.h"
#include "sensor/frame_codec.h"
#include "sensor/ip_history.h"
#include "sensor/link.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

namespace vemo {

namespace {
// Both the opening of the panel and the assignment build the title here, since the row is found
// again by comparing this text: sensor 3 is "SENSOR 3", with one space.
std::string TitleOf(int n) { return "SENSOR " + std::to_string(n); }
}  // namespace

void InitConfConnectPanel() {
  unsigned short protocol = 0;
  GetCtrlVal(comconfpanel, COMCONFPANEL_PROTOCOL, &protocol);
  // Protocol 0 is RS-232 and shows the COM port, 1 is TCP/IP and shows address and port number.
  // With another value the fields stay as they were.
  if (protocol != 0 && protocol != 1) return;
  const int rs232 = protocol == 0;
  SetCtrlAttribute(comconfpanel, COMCONFPANEL_COMPORT, ATTR_VISIBLE, rs232);
  SetCtrlAttribute(comconfpanel, COMCONFPANEL_IPADDRESS, ATTR_VISIBLE, !rs232);
  SetCtrlAttribute(comconfpanel, COMCONFPANEL_PORTNUMBER, ATTR_VISIBLE, !rs232);
}

void ConfTryToConnect() {
  SetCtrlVal(comconfpanel, COMCONFPANEL_STATUS, "TRY");
  // The test reads the panel into the shared connection variables, not into locals, so their
  // earlier values are gone afterwards. The sensor rows are not touched.
  GetCtrlVal(comconfpanel, COMCONFPANEL_PROTOCOL, &comprotocol);
  GetCtrlVal(comconfpanel, COMCONFPANEL_COMPORT, &comport);
  GetCtrlVal(comconfpanel, COMCONFPANEL_IPADDRESS, &ipBuf);
  GetCtrlVal(comconfpanel, COMCONFPANEL_PORTNUMBER, &portNumStr);
  portNum = PortNumberFromText(portNumStr);
  // The link has to be opened before the check, which sends its request on the same slot and then
  // replaces "TRY" by the result.
  OpenLink(0, {comprotocol, comport, ipBuf, portNum});
  CheckConfComLine(0);
  links[0].close();  // the set was only tried
}

void CheckConfComLine(int slot) {
  AskVersion(slot);
  // A count of missing bytes other than 0 after the request means that the answer did not arrive
  // whole, so no version text is shown.
  if (bytesToRead != 0) {
    SetCtrlVal(comconfpanel, COMCONFPANEL_STATUS, "TIMEOUT");
    return;
  }
  SetCtrlVal(comconfpanel, COMCONFPANEL_STATUS, VersionText());
}

// The values are read into locals, so assigning a set leaves the shared variables of the
// connection test alone. A title that names no row copies nothing.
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

namespace {
// The connection-set panel opens for the row whose button was pressed.
void OpenConnectionSet(const CallbackArgs& a) {
  // One handler serves the eight buttons: the pressed control is compared with each row's own
  // button to find the sensor number.
  const int control = a.control;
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
    // A result left from an earlier test would otherwise seem to belong to the set just loaded.
    SetCtrlVal(comconfpanel, COMCONFPANEL_STATUS, "");
    // The visible fields must fit the protocol just loaded before the panel appears.
    InitConfConnectPanel();
    InstallPopup(comconfpanel);
  }
}

void AddressTyped() {
  // The typed address goes into the shared buffer first, because the history is updated from that
  // buffer.
  GetCtrlVal(comconfpanel, COMCONFPANEL_IPADDRESS, &ipBuf);
  UpdateIpHistory(comconfpanel, COMCONFPANEL_IPADDRESS, ipBuf);
}

void TryButton() {
  // Dimmed so that a test cannot be started again from inside its own wait.
  SetCtrlAttribute(comconfpanel, COMCONFPANEL_TRY, ATTR_DIMMED, 1);
  // The call returns when the check has ended, with an answer or a timeout, and only then may the
  // button be pressed again.
  ConfTryToConnect();
  SetCtrlAttribute(comconfpanel, COMCONFPANEL_TRY, ATTR_DIMMED, 0);
}

void AssignButton() {
  // The row has to hold the new set before the two calls after it, which bring the sensors'
  // connection data and its visibility up to date.
  AssignConSetToSensor();
  SetComProtSensors();
  VisibleComProtSensors();
  RemovePopup(comconfpanel);
}

// Closing the panel by its window only removes it. What was typed stays in its controls but
// reaches no row, and the next press of a row's button overwrites it.
const CallbackRow kRows[] = {
    {"CBF_ButtonSelComSens1", EVENT_COMMIT, OpenConnectionSet},
    {"CBF_ButtonSelComSens2", EVENT_COMMIT, OpenConnectionSet},
    {"CBF_ButtonSelComSens3", EVENT_COMMIT, OpenConnectionSet},
    {"CBF_ButtonSelComSens4", EVENT_COMMIT, OpenConnectionSet},
    {"CBF_ButtonSelComSens5", EVENT_COMMIT, OpenConnectionSet},
    {"CBF_ButtonSelComSens6", EVENT_COMMIT, OpenConnectionSet},
    {"CBF_ButtonSelComSens7", EVENT_COMMIT, OpenConnectionSet},
    {"CBF_ButtonSelComSens8", EVENT_COMMIT, OpenConnectionSet},
    {"CBF_EditConfComProtocol", EVENT_COMMIT, InitConfConnectPanel},
    {"CBF_StringConfIpAdress", EVENT_COMMIT, AddressTyped},
    {"CBF_ButtonConfTryToConnect", EVENT_COMMIT, TryButton},
    {"CBF_ButtonAssignConSetToSensor", EVENT_COMMIT, AssignButton},
    {"CBF_COMCONFP", EVENT_CLOSE, [] { RemovePopup(comconfpanel); }},
};

// clang-format off
const HelpRow kHelp[] = {
    {"CBF_EditConfComProtocol", " Select RS232 or TCP/IP Interface. "},
    {"CBF_EditSelectConfComPort", " Select a serial COM-PORT."},
    {"CBF_StringConfIpAdress", " Select a Server by name or IP address."},
    {"CBF_StringConfPortNumber", " Select a port number."},
    {"CBF_ButtonConfTryToConnect", " Try to connect sensor."},
    {"CBF_ButtonAssignConSetToSensor", " Accept settings and close panel."},
};
// clang-format on
}  // namespace

CallbackTable ConnectionSetCallbackTable() { return {"connection sets", kRows, kHelp}; }

}  // namespace vemo
