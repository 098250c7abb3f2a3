// The scope opened and closed while it talks to a slow sensor: no exchange starts inside
// the connection check, closing ends the running exchange quietly, reopening never nests
// a check in one still ending.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "integration/scope_session.h"
#include "platform/panel_registry.h"
#include "platform/timeutil.h"
#include "scope/exchanges.h"
#include "sensor/frame_codec.h"
#include "sensor/parameter_block.h"

using namespace vemo;

namespace {

class ScopeLifecycle : public ScopeSession {
 protected:
  void SlowSensor(int latencyMs) {
    auto opts = sensor_->options();
    opts.latencyMs = latencyMs;
    sensor_->setOptions(opts);
  }
  static QWidget* Root(int panel) { return PanelOf(panel)->root; }
  static void OpenScopeFromTheMenu() {
    auto* action = Root(mainpanel)->findChild<QAction*>("MENUBAR_TOOLS_SCOPE");
    ASSERT_NE(action, nullptr);
    action->trigger();
  }
  // The orders of a whole connection check: stop sending, version, parameters, 31 rows.
  static std::vector<std::uint16_t> CheckOrders() {
    std::vector<std::uint16_t> orders = {ORD_AUTOSEND, ORD_READ_VERSION, ORD_READ_PARA};
    orders.insert(orders.end(), 31, ORD_READ_ROW);
    return orders;
  }
};

TEST_P(ScopeLifecycle, F11WhileTheScopeConnectsStartsNothing) {
  EnterSettings();
  SlowSensor(100);
  DisplayPanel(mainpanel);
  // Should the key get through, the live loop it starts would never end by itself.
  QTimer safety;
  safety.setSingleShot(true);
  QObject::connect(&safety, &QTimer::timeout, [] { scopePolling = 0; });
  safety.start(5000);
  bool goDimmed = false;
  QTimer::singleShot(150, [&] {
    QApplication::setActiveWindow(Root(parapanel));
    goDimmed = Attr(parapanel, PARAPANEL_GO, ATTR_DIMMED) == 1;
    QTest::keyClick(Root(parapanel), Qt::Key_F11);
  });
  OpenScopeFromTheMenu();
  pump(0.3);  // a button clicks itself a moment after its key
  EXPECT_TRUE(goDimmed);
  EXPECT_EQ(Status(), sensor_->options().version);
  EXPECT_EQ(sensor_->receivedOrders(), CheckOrders());
  EXPECT_EQ(Attr(parapanel, PARAPANEL_GO, ATTR_DIMMED), 0);
}

TEST_P(ScopeLifecycle, ClosingTheScopeEndsItsExchangeAtTheNextWaitAndShowsNothing) {
  Connect();
  SlowSensor(200);
  DisplayPanel(parapanel);
  HidePanel(mainpanel);
  QTimer::singleShot(500, [] { Root(parapanel)->close(); });
  Commit(parapanel, PARAPANEL_GET);  // returns when the sequence has ended
  EXPECT_LE(sensor_->receivedCount(), 5u);
  pump(0.2);
  EXPECT_TRUE(IsPanelVisible(mainpanel));
  EXPECT_FALSE(IsPanelVisible(parapanel));
  EXPECT_FALSE(IsPanelVisible(interfacepanel));
  EXPECT_NE(Status(), "TIMEOUT");
}

TEST_P(ScopeLifecycle, ReopeningWhileTheLastExchangeEndsChecksOnceAfterIt) {
  Connect();
  SlowSensor(100);
  DisplayPanel(parapanel);
  QTimer::singleShot(300, [this] {
    Root(parapanel)->close();
    sensor_->clearReceived();
    OpenScopeFromTheMenu();
  });
  Commit(parapanel, PARAPANEL_GET);
  // The check has ended when all its frames went out and the exchange buttons are back.
  const std::size_t checkFrames = CheckOrders().size();
  for (double start = Timer(); Timer() - start < 15;) {
    if (sensor_->receivedCount() >= checkFrames && Attr(parapanel, PARAPANEL_GET, ATTR_DIMMED) == 0) break;
    pump(0.05);
  }
  pump(0.3);
  EXPECT_EQ(Status(), sensor_->options().version);
  EXPECT_EQ(sensor_->receivedOrders(), CheckOrders());
  EXPECT_TRUE(IsPanelVisible(parapanel));
}

INSTANTIATE_TEST_SUITE_P(Links, ScopeLifecycle, ::testing::Values(Wire::Tcp, Wire::Pty), LinkName);

}  // namespace
