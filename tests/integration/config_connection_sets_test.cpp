// Connection sets against a simulated sensor over TCP and over a pseudo-terminal: the
// test on the panel, the assignment to a sensor row, and the connection check that the
// recording start runs for a monitored sensor.
#include <QTest>

#include "integration/scope_session.h"
#include "monitor/config/config_panels.h"
#include "monitor/config/connection_sets.h"
#include "monitor/sensor_controls.h"
#include "platform/panel_registry.h"
#include "platform/serial.h"
#include "platform/tcp.h"
#include "sensor/frame_codec.h"

using namespace vemo;

namespace {

// Exercises the connection sets of the sensor rows: a set is typed on the connection-set panel,
// tried against the simulated sensor, and assigned to the row that opened the panel. Choosing a
// row loads its stored set into the panel, and only an assignment writes the panel back, so
// closing the panel must leave the row alone. The last test of the first suite goes past the panel
// and fills a sensor slot directly, then runs the connection check on it. Most expectations depend
// on the link, because TCP uses an address and a port while the serial link uses a COM port. The
// sensor slots are global, so TearDown disables them before the base class cleans up.
class ConnectionSets : public ScopeSession {
 protected:
  void TearDown() override {
    for (SensorSlot& s : sens) s.enableSensor = 0;
    ScopeSession::TearDown();
  }
  // The set of the simulated sensor, typed on the connection-set panel.
  void EnterSet(const std::string& portText = "") {
    // An empty portText means the simulator's real port; a test passes its own text to try unusual
    // input. On the serial link the argument is ignored.
    if (GetParam() == Wire::Tcp) {
      SetCtrlVal(comconfpanel, COMCONFPANEL_PROTOCOL, 1);
      SetCtrlVal(comconfpanel, COMCONFPANEL_IPADDRESS, "127.0.0.1");
      SetCtrlVal(comconfpanel, COMCONFPANEL_PORTNUMBER,
                 portText.empty() ? std::to_string(sim_->tcpPort(*sensor_)) : portText);
    } else {
      SetCtrlVal(comconfpanel, COMCONFPANEL_PROTOCOL, 0);
      SetCtrlVal(comconfpanel, COMCONFPANEL_COMPORT, kComPort);
    }
    // Run after the values are in place, since the fields the panel shows depend on the protocol
    // just set.
    InitConfConnectPanel();
  }
  // Reads the status line of the connection-set panel; despite the name it changes nothing.
  // Status() of the scope is a different text.
  static std::string SetStatus() {
    std::string s;
    GetCtrlVal(comconfpanel, COMCONFPANEL_STATUS, &s);
    return s;
  }
  static std::string Title() {
    std::string s;
    GetCtrlVal(comconfpanel, COMCONFPANEL_TITLE, &s);
    return s;
  }
  static std::string Text(int control, int panel = sensconfpanel) {
    std::string s;
    GetCtrlVal(panel, control, &s);
    return s;
  }
  // Sends a real Qt mouse click to the widget, so the way from the event to the help popup is
  // tested too.
  static void RightClick(int panel, int control) { QTest::mouseClick(widget(panel, control), Qt::RightButton); }
  bool Tcp() const { return GetParam() == Wire::Tcp; }
};

TEST_P(ConnectionSets, TryShowsTheVersionThenAssignGivesTheSetToTheRow) {
  Commit(sensconfpanel, SENSCONFPANEL_SELCOM2);
  EXPECT_TRUE(IsPanelVisible(comconfpanel));
  EXPECT_EQ(Title(), "SENSOR 2");
  EnterSet();
  EXPECT_EQ(Attr(comconfpanel, COMCONFPANEL_COMPORT, ATTR_VISIBLE), Tcp() ? 0 : 1);
  EXPECT_EQ(Attr(comconfpanel, COMCONFPANEL_IPADDRESS, ATTR_VISIBLE), Tcp() ? 1 : 0);
  EXPECT_EQ(Attr(comconfpanel, COMCONFPANEL_PORTNUMBER, ATTR_VISIBLE), Tcp() ? 1 : 0);

  Commit(comconfpanel, COMCONFPANEL_TRY);
  EXPECT_EQ(SetStatus(), sensor_->options().version);
  EXPECT_EQ(Attr(comconfpanel, COMCONFPANEL_TRY, ATTR_DIMMED), 0);
  // The try first sends the autosend order and then asks for the version, so a sensor that was
  // sending by itself does not mix data into the answer.
  const std::vector<std::uint16_t> orders = {ORD_AUTOSEND, ORD_READ_VERSION};
  EXPECT_EQ(sensor_->receivedOrders(), orders);
  EXPECT_EQ(tcpcon, 0);  // no conversation stays open after a test

  SetCtrlVal(sensconfpanel, SENSCONFPANEL_ENABLE2, 1);
  // The row is enabled before the assignment, and the last checks then look at both the row and
  // the sensor's block.
  EnableSensor(2);
  Commit(comconfpanel, COMCONFPANEL_ASSIGN);
  EXPECT_FALSE(IsPanelVisible(comconfpanel));
  // 9 is neither of the two protocol values, so a read that fails cannot pass for a valid
  // protocol.
  unsigned short protocol = 9, com = 0;
  std::string address, port;
  GetCtrlVal(sensconfpanel, SENSCONFPANEL_PROTOCOL2, &protocol);
  GetCtrlVal(sensconfpanel, SENSCONFPANEL_COMPORT2, &com);
  GetCtrlVal(sensconfpanel, SENSCONFPANEL_IPADDRESS2, &address);
  GetCtrlVal(sensconfpanel, SENSCONFPANEL_PORTNUMBER2, &port);
  EXPECT_EQ(protocol, Tcp() ? 1 : 0);
  if (Tcp()) {
    EXPECT_EQ(address, "127.0.0.1");
    EXPECT_EQ(port, std::to_string(sim_->tcpPort(*sensor_)));
  } else {
    EXPECT_EQ(com, kComPort);
  }
  // The block shows either the address or the COM port, and must follow the protocol of the
  // assigned set.
  const SensorBlockControls b = BlockOf(2);
  EXPECT_EQ(Attr(b.panel, b.ipAddress, ATTR_VISIBLE), Tcp() ? 1 : 0);
  EXPECT_EQ(Attr(b.panel, b.comPort, ATTR_VISIBLE), Tcp() ? 0 : 1);
  EXPECT_EQ(Attr(sensconfpanel, SENSCONFPANEL_PORTNUMBER2, ATTR_VISIBLE), Tcp() ? 1 : 0);
}

// The panel opens on the chosen row's own set: what another row's panel left (a port, a
// time-out) is not shown for it, nor assigned to it.
TEST_P(ConnectionSets, ThePanelOpensOnTheChosenRowsOwnSet) {
  Commit(sensconfpanel, SENSCONFPANEL_SELCOM2);
  EnterSet();
  // Leaves traces of row 2 on the panel, an address and a time-out, which row 5 must not inherit.
  SetCtrlVal(comconfpanel, COMCONFPANEL_IPADDRESS, "10.0.0.2");
  SetCtrlVal(comconfpanel, COMCONFPANEL_STATUS, "TIMEOUT");
  PanelOf(comconfpanel)->root->close();  // closed without assigning
  EXPECT_FALSE(IsPanelVisible(comconfpanel));
  EXPECT_EQ(Text(SENSCONFPANEL_IPADDRESS2), "");

  // Row 5 gets values that differ from the simulator's and from those left on the panel, so each
  // field shows where it came from.
  SetCtrlVal(sensconfpanel, SENSCONFPANEL_PROTOCOL5, Tcp() ? 1 : 0);
  SetCtrlVal(sensconfpanel, SENSCONFPANEL_COMPORT5, 7);
  SetCtrlVal(sensconfpanel, SENSCONFPANEL_IPADDRESS5, "10.0.0.5");
  SetCtrlVal(sensconfpanel, SENSCONFPANEL_PORTNUMBER5, "10005");
  Commit(sensconfpanel, SENSCONFPANEL_SELCOM5);
  EXPECT_EQ(Title(), "SENSOR 5");
  EXPECT_EQ(Text(COMCONFPANEL_IPADDRESS, comconfpanel), "10.0.0.5");
  EXPECT_EQ(Text(COMCONFPANEL_PORTNUMBER, comconfpanel), "10005");
  EXPECT_EQ(SetStatus(), "");
  unsigned short com = 0, protocol = 9;
  GetCtrlVal(comconfpanel, COMCONFPANEL_COMPORT, &com);
  GetCtrlVal(comconfpanel, COMCONFPANEL_PROTOCOL, &protocol);
  EXPECT_EQ(com, 7);
  EXPECT_EQ(protocol, Tcp() ? 1 : 0);
  EXPECT_EQ(Attr(comconfpanel, COMCONFPANEL_COMPORT, ATTR_VISIBLE), Tcp() ? 0 : 1);

  Commit(comconfpanel, COMCONFPANEL_ASSIGN);
  EXPECT_EQ(Text(SENSCONFPANEL_IPADDRESS5), "10.0.0.5");
  EXPECT_EQ(Text(SENSCONFPANEL_IPADDRESS2), "");
  // Row 2 still has 10001, not the 10005 just assigned to row 5.
  EXPECT_EQ(Text(SENSCONFPANEL_PORTNUMBER2), "10001");
}

TEST_P(ConnectionSets, ASilentSensorShowsTimeout) {
  vemo_sim::Faults silent;
  // Zero answers: the sensor receives the requests but stays silent from the first one on.
  silent.silenceAfterAnswers = 0;
  sensor_->setFaults(silent);
  Commit(sensconfpanel, SENSCONFPANEL_SELCOM1);
  EnterSet();
  Commit(comconfpanel, COMCONFPANEL_TRY);
  EXPECT_EQ(SetStatus(), "TIMEOUT");
  // After a failed try the button must be usable again and the conversation closed, just as after
  // a successful one.
  EXPECT_EQ(Attr(comconfpanel, COMCONFPANEL_TRY, ATTR_DIMMED), 0);
  EXPECT_EQ(tcpcon, 0);
}

// The recording start's check of sensor n, on its own slot, while the sensor was sending
// data on its own: the version is taken, not a data frame.
TEST_P(ConnectionSets, TheCheckOfAMonitoredSensorFindsItsVersionAmongDataFrames) {
  const int n = 6;
  // The slot is filled directly instead of through the panels, because the check works on the
  // slot's own link. The link must be open before the autosend order can go out on it.
  SensorSlot& s = sens[n];
  s.enableSensor = 1;
  s.comProtocolSens = Tcp() ? 1 : 0;
  s.compPortSens = kComPort;
  s.ipBufSens = "127.0.0.1";
  s.portNumSens = Tcp() ? sim_->tcpPort(*sensor_) : 0;
  ASSERT_EQ(OpenLink(n, SettingsOf(s)), 0);
  // The sensor sends on every trigger, as a triggered run leaves it.
  FillTxBuf(ORD_AUTOSEND, 1);
  if (Tcp())
    ClientTCPWrite(s.tcp_hconversationSens, szWriteBuf, 36, 1000);
  else
    ComWrt(kComPort, szWriteBuf, 36);
  // Waits up to about 200 * 0.01 = 2 seconds and stops as soon as the simulator reports autosend.
  // The pumping keeps events running meanwhile.
  for (int i = 0; i < 200 && !sensor_->autosendActive(); ++i) pump(0.01);
  ASSERT_TRUE(sensor_->autosendActive());
  pump(0.3);  // data frames on their way

  CheckConfComLine(n);
  // Nothing may be left unread: a remaining data frame would be taken for the answer to the next
  // request. The check must also have switched autosend off.
  EXPECT_EQ(s.bytesToReadSens, 0);
  EXPECT_FALSE(sensor_->autosendActive());
  // Over TCP the answer lies in the slot's own buffer, over the serial link in the shared
  // szReadBuf. Building a string from the pointer needs a zero byte after the version.
  const char* answer = reinterpret_cast<const char*>(Tcp() ? s.szReadBufTCP : szReadBuf);
  EXPECT_EQ(std::string(answer), sensor_->options().version);
  EXPECT_EQ(SetStatus(), sensor_->options().version);
}

INSTANTIATE_TEST_SUITE_P(Links, ConnectionSets, ::testing::Values(Wire::Tcp, Wire::Pty), LinkName);

// Keeps the helpers of ConnectionSets under a suite name of its own, which is instantiated for TCP
// alone.
class ConnectionSetsTcp : public ConnectionSets {};

TEST_P(ConnectionSetsTcp, APortTextConnectsByItsLeadingDigitsAndDropsTheScopesConversation) {
  Connect();  // the scope is connected over TCP
  ASSERT_EQ(tcpcon, 1);
  Commit(sensconfpanel, SENSCONFPANEL_SELCOM3);
  // Digits followed by "abc": the try must use the number in front, as the check of portNum below
  // confirms.
  EnterSet(std::to_string(sim_->tcpPort(*sensor_)) + "abc");
  Commit(comconfpanel, COMCONFPANEL_TRY);
  EXPECT_EQ(SetStatus(), sensor_->options().version);
  EXPECT_EQ(portNum, sim_->tcpPort(*sensor_));
  // The scope's own conversation was open before the try and is not opened again after it. The two
  // accepted connections are the scope's and the try's.
  EXPECT_EQ(tcpcon, 0);
  EXPECT_GE(sensor_->connectionsAccepted(), 2);
}

TEST_P(ConnectionSetsTcp, RightClickShowsEachControlsHelp) {
  const struct {
    int control;
    const char* text;
  } helps[] = {{COMCONFPANEL_PROTOCOL, " Select RS232 or TCP/IP Interface. "},
               {COMCONFPANEL_COMPORT, " Select a serial COM-PORT."},
               {COMCONFPANEL_IPADDRESS, " Select a Server by name or IP address."},
               {COMCONFPANEL_PORTNUMBER, " Select a port number."},
               {COMCONFPANEL_TRY, " Try to connect sensor."},
               {COMCONFPANEL_ASSIGN, " Accept settings and close panel."}};
  for (const auto& h : helps) {
    // Cleared for each control, so exactly one popup must come from each click.
    dialogs().shown.clear();
    RightClick(comconfpanel, h.control);
    ASSERT_EQ(dialogs().shown.size(), 1u) << h.text;
    EXPECT_EQ(dialogs().shown[0].title, "INFO!");
    EXPECT_EQ(dialogs().shown[0].text, h.text);
  }
  // Two of the controls are the try and assign buttons; a right click on them must show help
  // without sending anything to the sensor.
  EXPECT_EQ(sensor_->receivedCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Links, ConnectionSetsTcp, ::testing::Values(Wire::Tcp), LinkName);

}  // namespace
