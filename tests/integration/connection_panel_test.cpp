// The connection panel: try, accept, discard, the address history and the sensor ID.
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include "platform/panel_registry.h"

#include "integration/scope_session.h"
#include "scope/connection_panel.h"
#include "scope/exchanges.h"
#include "scope/scope_state.h"
#include "sensor/frame_codec.h"
#include "sensor/ip_history.h"
#include "sensor/parameter_block.h"
#include "support/special_files.h"

using namespace vemo;

namespace {

// Tests how the scope's connection panel tries, accepts and discards settings, how entered
// addresses are kept in a list and a file, and how the scope is opened from the main menu. The
// panel remembers one set of settings, taken when it opens and replaced by each try, and a discard
// goes back to that set and connects with it. The address tests need no sensor and use their own
// fixture, which works on a history file in the test's directory. Both address lists, on the
// connection panel and on the connection-set panel, are expected to hold the same entries.
class ConnectionPanel : public ScopeSession {};

TEST_P(ConnectionPanel, TryShowsTheVersionAndAcceptKeepsTheSettings) {
  Commit(parapanel, PARAPANEL_CONNECT);
  EXPECT_TRUE(IsPanelVisible(interfacepanel));
  // Accept stays dimmed until a try has succeeded, so untested settings cannot be accepted when
  // the panel has just opened.
  EXPECT_EQ(Attr(interfacepanel, INTERFACEPANEL_ACCEPT, ATTR_DIMMED), 1);
  EnterSettings();
  Commit(interfacepanel, INTERFACEPANEL_TRY);
  EXPECT_EQ(Status(), sensor_->options().version);
  EXPECT_EQ(Attr(interfacepanel, INTERFACEPANEL_ACCEPT, ATTR_DIMMED), 0);
  EXPECT_EQ(Attr(interfacepanel, INTERFACEPANEL_TRY, ATTR_DIMMED), 0);
  // The try read the sensor's parameters into the scope.
  EXPECT_EQ(sensor_->receivedOrders().back(), ORD_READ_ROW);
  EXPECT_EQ(power, sensor_->ram()[0]);
  const bool tcp = GetParam() == Wire::Tcp;
  EXPECT_EQ(Attr(parapanel, PARAPANEL_COMPORT, ATTR_VISIBLE), tcp ? 0 : 1);
  EXPECT_EQ(Attr(parapanel, PARAPANEL_IPADDRESS, ATTR_VISIBLE), tcp ? 1 : 0);
  Commit(interfacepanel, INTERFACEPANEL_ACCEPT);
  EXPECT_FALSE(IsPanelVisible(interfacepanel));
  EXPECT_EQ(comprotocol, tcp ? 1 : 0);
}

TEST_P(ConnectionPanel, DiscardAfterAFailedTryTriesTheSameSettingsAgain) {
  Commit(parapanel, PARAPANEL_CONNECT);
  // A COM port with no device behind it.
  SetCtrlVal(interfacepanel, INTERFACEPANEL_PROTOCOL, 0);
  SetCtrlVal(interfacepanel, INTERFACEPANEL_COMPORT, 200);
  Commit(interfacepanel, INTERFACEPANEL_TRY);
  EXPECT_EQ(Status(), "TIMEOUT");
  EXPECT_EQ(comportold, 200);  // the failed try's settings are the remembered ones
  EXPECT_TRUE(IsPanelVisible(interfacepanel));
  // Working settings are typed but not tried, so the remembered ones are still those with port
  // 200.
  EnterSettings();
  Commit(interfacepanel, INTERFACEPANEL_DISCARD);
  unsigned short port = 0;
  GetCtrlVal(interfacepanel, INTERFACEPANEL_COMPORT, &port);
  EXPECT_EQ(port, 200);
  // The discard tried port 200 again, hence the second time-out. Unlike after a failed try, the
  // panel closes all the same.
  EXPECT_EQ(Status(), "TIMEOUT");
  EXPECT_FALSE(IsPanelVisible(interfacepanel));
}

TEST_P(ConnectionPanel, DiscardWithoutATryRestoresTheSettingsShownAtOpening) {
  // Must come before the panel is opened, because opening is what makes these settings the
  // remembered ones.
  EnterSettings();
  Commit(parapanel, PARAPANEL_CONNECT);  // these become the remembered settings
  SetCtrlVal(interfacepanel, INTERFACEPANEL_PROTOCOL, 0);
  SetCtrlVal(interfacepanel, INTERFACEPANEL_COMPORT, 201);
  Commit(interfacepanel, INTERFACEPANEL_DISCARD);
  // The version can only appear if the discard went back to the typed settings and connected,
  // since port 201 was never tried.
  EXPECT_EQ(Status(), sensor_->options().version);
  EXPECT_FALSE(IsPanelVisible(interfacepanel));
}

// The version's 36 bytes are 8-bit text: a byte above 0x7F is one Latin-1 character.
TEST_P(ConnectionPanel, VersionBytesAboveAsciiAreLatin1Characters) {
  auto opts = sensor_->options();
  // The three high bytes are single bytes on the wire, but the expected text holds the characters
  // in the encoding of the program's strings. In UTF-8 the byte B5 becomes the two bytes C2 B5.
  opts.version = "VEMO \xB5-SENSOR \xC4\xD6";
  sensor_->setOptions(opts);
  EnterSettings();
  Commit(interfacepanel, INTERFACEPANEL_TRY);
  EXPECT_EQ(Status(), "VEMO \u00B5-SENSOR \u00C4\u00D6");
  std::string panelStatus;
  GetCtrlVal(interfacepanel, INTERFACEPANEL_STATUS, &panelStatus);
  EXPECT_EQ(panelStatus, Status());
}

TEST_P(ConnectionPanel, SensorIdGoesToBothBigDisplays) {
  SetCtrlVal(interfacepanel, INTERFACEPANEL_ID, "Line 3 / coil coater");
  RunCallback("CBF_EditID", {interfacepanel, INTERFACEPANEL_ID, EVENT_COMMIT});
  std::string gf, vec;
  GetCtrlVal(gfpanel, GFPANEL_ID, &gf);
  GetCtrlVal(vecpanel, VECPANEL_ID, &vec);
  EXPECT_EQ(gf, "Line 3 / coil coater");
  EXPECT_EQ(vec, "Line 3 / coil coater");
}

INSTANTIATE_TEST_SUITE_P(Links, ConnectionPanel, ::testing::Values(Wire::Tcp, Wire::Pty), LinkName);

// The address history, without a sensor.
class IpHistory : public AppFixture {
 protected:
  // Sets the text and runs the commit callback by name, so no key handling of the combo box is
  // involved.
  void CommitAddress(const std::string& address) {
    SetCtrlVal(interfacepanel, INTERFACEPANEL_IPADDRESS, address);
    RunCallback("CBF_StringIpAdress", {interfacepanel, INTERFACEPANEL_IPADDRESS, EVENT_COMMIT});
  }
  std::vector<std::string> Items(int panel, int control) {
    int n = 0;
    Combo_GetNumItems(panel, control, &n);
    std::vector<std::string> items(n);
    for (int i = 0; i < n; ++i) Combo_GetItem(panel, control, i, &items[i]);
    return items;
  }
  // A file that cannot be opened gives an empty array, which then fails the size checks instead of
  // stopping the test.
  QByteArray FileBytes() {
    QFile f(QString::fromStdString(path("IPComboBox.ini")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

TEST_F(IpHistory, LinesAreOneHundredAndOneBytes) {
  CommitAddress("192.168.1.12");
  const QByteArray bytes = FileBytes();
  ASSERT_EQ(bytes.size(), 101);
  EXPECT_EQ(bytes.left(12), "192.168.1.12");
  // 12 characters and 88 zero bytes fill the 100 bytes of a line; the newline is byte 100, so a
  // line takes 101.
  EXPECT_EQ(bytes.mid(12, 88), QByteArray(88, '\0'));
  EXPECT_EQ(bytes.at(100), '\n');
  CommitAddress(std::string(120, 'a'));
  const QByteArray two = FileBytes();
  ASSERT_EQ(two.size(), 202);
  // The newer entry is first in the file. At most 99 characters are kept, so byte 99 is still a
  // zero that ends the text.
  EXPECT_EQ(two.left(99), QByteArray(99, 'a'));  // cut to what a line holds
  EXPECT_EQ(two.at(99), '\0');
}

TEST_F(IpHistory, MostRecentFirstTenAtMostBothListsAlike) {
  // Eleven commits for ten places: host1, the oldest, drops out and host2 becomes the last entry.
  for (int i = 1; i <= 11; ++i) CommitAddress("host" + std::to_string(i));
  auto items = Items(interfacepanel, INTERFACEPANEL_IPADDRESS);
  ASSERT_EQ(items.size(), 10u);
  EXPECT_EQ(items.front(), "host11");
  EXPECT_EQ(items.back(), "host2");
  CommitAddress("host9");  // third in the list
  items = Items(interfacepanel, INTERFACEPANEL_IPADDRESS);
  // An address already in the list moves to the front instead of being added twice, so the size
  // stays at 10 and the file at 10 * 101 = 1010 bytes.
  EXPECT_EQ(items.size(), 10u);
  EXPECT_EQ(items[0], "host9");
  EXPECT_EQ(items[1], "host11");
  EXPECT_EQ(items[2], "host10");
  EXPECT_EQ(Items(comconfpanel, COMCONFPANEL_IPADDRESS), items);
  EXPECT_EQ(FileBytes().size(), 1010);
}

// The history is read and written only as a regular file; a FIFO in its place neither
// blocks the start nor the commit, and receives nothing.
TEST_F(IpHistory, AFifoInPlaceOfTheFileIsLeftAlone) {
  {
    Fifo fifo(path("IPComboBox.ini"), false);
    InitIpComboBox();
    EXPECT_TRUE(Items(interfacepanel, INTERFACEPANEL_IPADDRESS).empty());
  }
  Fifo fifo(path("IPComboBox.ini"), true);
  CommitAddress("10.1.1.1");
  // The address still enters the list on the panel even though it cannot be saved.
  EXPECT_EQ(Items(interfacepanel, INTERFACEPANEL_IPADDRESS), std::vector<std::string>{"10.1.1.1"});
  EXPECT_EQ(fifo.drain(), 0);
}

// Return in the address field commits the text as typed, even when the list holds the
// same address in other case.
TEST_F(IpHistory, AnAddressDifferingOnlyInCaseIsCommittedAsTyped) {
  CommitAddress("Sensor-A");
  auto* combo = qobject_cast<QComboBox*>(widget(interfacepanel, INTERFACEPANEL_IPADDRESS));
  ASSERT_NE(combo, nullptr);
  combo->lineEdit()->clear();
  // Typed key by key instead of through CommitAddress, so the combo box's own handling of Return
  // takes part.
  QTest::keyClicks(combo->lineEdit(), "sensor-a");
  QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(ipBuf, "sensor-a");
  // Entries are compared with regard to case, so both spellings stay in the list, the newer one
  // first.
  EXPECT_EQ(Items(interfacepanel, INTERFACEPANEL_IPADDRESS), (std::vector<std::string>{"sensor-a", "Sensor-A"}));
}

TEST_F(IpHistory, FileIsReadAtStartSkippingEmptyLines) {
  QByteArray file;
  for (const char* a : {"10.0.0.1", "", "sensor-7.local"}) {
    QByteArray line(a);
    // Pads each address to 100 bytes before the newline. Three such lines and the tail of 50 give
    // 353 bytes, of which two entries must remain.
    line.append(QByteArray(100 - line.size(), '\0')).append('\n');
    file += line;
  }
  file += QByteArray(50, 'x');  // a broken tail shorter than a line is not an entry
  QFile f(QString::fromStdString(path("IPComboBox.ini")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(file);
  // Closed before the history is read, so that the buffered bytes are in the file.
  f.close();
  InitIpComboBox();
  EXPECT_EQ(Items(interfacepanel, INTERFACEPANEL_IPADDRESS), (std::vector<std::string>{"10.0.0.1", "sensor-7.local"}));
  EXPECT_EQ(Items(comconfpanel, COMCONFPANEL_IPADDRESS), (std::vector<std::string>{"10.0.0.1", "sensor-7.local"}));
}

}  // namespace

namespace {

class ScopeFromTheMenu : public ScopeSession {};

TEST_P(ScopeFromTheMenu, ToolsScopeHidesTheMainWindowAndConnects) {
  // The settings are typed beforehand because the menu item connects at once, without opening the
  // connection panel for input.
  EnterSettings();
  DisplayPanel(mainpanel);
  // The menu action is found by its object name, so renaming it in the window breaks this test at
  // the check for null.
  auto* action = PanelOf(mainpanel)->root->findChild<QAction*>("MENUBAR_TOOLS_SCOPE");
  ASSERT_NE(action, nullptr);
  action->trigger();
  EXPECT_TRUE(IsPanelVisible(parapanel));
  EXPECT_FALSE(IsPanelVisible(mainpanel));
  EXPECT_EQ(Status(), sensor_->options().version);
  EXPECT_EQ(power, sensor_->ram()[0]);
  // Closing the scope brings the main window back and drops the TCP conversation.
  PanelOf(parapanel)->root->close();
  EXPECT_TRUE(IsPanelVisible(mainpanel));
  EXPECT_FALSE(IsPanelVisible(parapanel));
  EXPECT_EQ(tcpcon, 0);
}

INSTANTIATE_TEST_SUITE_P(Links, ScopeFromTheMenu, ::testing::Values(Wire::Tcp, Wire::Pty), LinkName);

// Uses the address history's fixture only because it needs no sensor; the history itself plays no
// part.
TEST_F(IpHistory, ScopeButtonsCarryTheirFunctionKeys) {
  const std::pair<int, Qt::Key> keys[] = {{PARAPANEL_SEND, Qt::Key_F9},
                                          {PARAPANEL_GET, Qt::Key_F10},
                                          {PARAPANEL_GO, Qt::Key_F11},
                                          {PARAPANEL_STOP, Qt::Key_F12}};
  for (const auto& [control, key] : keys) {
    auto* b = qobject_cast<QAbstractButton*>(widget(parapanel, control));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->shortcut(), QKeySequence(key));
  }
}

}  // namespace
