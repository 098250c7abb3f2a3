// The plant view against a real mosquitto and a real PostgreSQL: what the stations publish
// shows up row by row, a lost broker is said and the view comes back with it, and a double
// click opens the sensor's last hour from the historian in the viewer.
#include <gtest/gtest.h>
#include <mosquitto.h>

#include <QApplication>
#include <QHeaderView>
#include <QTableWidget>
#include <QTest>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include <QAction>
#include <fstream>

#include "historian/historian_fixture.h"
#include "platform/panel_registry.h"
#include "platform/ui_runtime.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"
#include "historian/value_store.h"
#include "plant/plant_window.h"
#include "platform/timeutil.h"
#include "publish/messages.h"
#include "publish/test_broker.h"
#include "support/app_fixture.h"
#include "viewer/viewer_window.h"

namespace vemo::plant {
namespace {
using namespace std::chrono_literals;

// A station's stand-in on the broker's own client library, each message confirmed.
class Station {
 public:
  // The name becomes part of the client id, and a broker drops an earlier client when another
  // connects with the same id. Stations alive at the same time therefore need different names.
  Station(int port, const std::string& name) : prefix_("vemo/" + name) {
    mosquitto_lib_init();
    m_ = mosquitto_new(("station-" + name).c_str(), true, this);
    // For a message of QoS 1 this runs once the broker has acknowledged it, on the library's
    // network thread. That is why `confirmed_` is atomic, while `sent_` is touched by the test's
    // thread alone.
    mosquitto_publish_callback_set(m_, [](mosquitto*, void* self, int) { ++static_cast<Station*>(self)->confirmed_; });
    mosquitto_connect(m_, "127.0.0.1", port, 10);
    mosquitto_loop_start(m_);
    run_.columns.gf = run_.columns.pp = true;
    run_.sensors[1].name = name + " top", run_.sensors[1].inRun = true;
    run_.sensors[2].name = name + " bottom", run_.sensors[2].inRun = true;
  }
  // The network thread has to end before the client is destroyed, since it still uses `m_` and
  // counts in this object. Retained messages stay with the broker after the station is gone.
  ~Station() {
    mosquitto_disconnect(m_);
    mosquitto_loop_stop(m_, true);
    mosquitto_destroy(m_);
  }
  void Status(const char* s) { Send(StatusTopic(prefix_), s, true); }
  // Status and run are retained, so a view that subscribes later still gets the last of each.
  void Run(RunState state) { Send(RunTopic(prefix_), RunPayload(state, run_, IsoTimeNow()), true); }
  void Value(int n, double gf, bool inTolerance, double cpk, int rule) {
    SensorValue v;
    v.sample.timeMs = WallClockMs();
    v.sample.gf = gf;
    v.evaluation.lower = 88, v.evaluation.upper = 92;
    v.evaluation.inTolerance = inTolerance;
    // The mean follows the value, so that a test can tell the two columns apart: 93.5 gives a mean
    // of 93.0.
    v.evaluation.mean = gf - 0.5;
    v.evaluation.stdDev = 0.4;
    v.evaluation.cp = 1.6;
    v.evaluation.cpk = cpk;
    v.evaluation.rule = rule;
    std::string payload;
    WriteValuePayload(payload, n, v, ++seq_, run_);
    // Values are not retained: one sent before the view has subscribed never reaches it. Tests
    // wait for the station's rows first and send values afterwards.
    Send(ValueTopic(prefix_, n), payload, false);
  }
  // Waits up to 10 s until the broker has acknowledged as many messages as were sent. This says
  // that the broker has them, not that a view has shown them; for that there is `Until`.
  bool AllConfirmed() {
    for (auto until = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < until;) {
      if (confirmed_ == sent_) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }

 private:
  void Send(const std::string& topic, const std::string& payload, bool retain) {
    // QoS 1 asks for the acknowledgement that `AllConfirmed` counts. The message is counted as
    // sent whatever the call returns, so one that never went out makes `AllConfirmed` return false
    // after its 10 s.
    mosquitto_publish(m_, nullptr, topic.c_str(), int(payload.size()), payload.data(), 1, retain);
    ++sent_;
  }
  std::string prefix_;
  mosquitto* m_ = nullptr;
  RunConfig run_;
  long seq_ = 0;
  long sent_ = 0;
  std::atomic<long> confirmed_ = 0;
};

// Gives each test a broker of its own and settings that point to it. The database stays unset
// here; the derived fixture fills it in.
class PlantView : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    dir_ = TestFolderPath();
    broker_ = std::make_unique<TestBroker>(dir_);
    ASSERT_TRUE(broker_->Start()) << broker_->log();
    settings_.broker.host = "127.0.0.1";
    settings_.broker.port = broker_->port();
  }
  void TearDown() override {
    // Windows opened through the menu or by a double click belong to no test body, so they are
    // deleted here, while the broker they are connected to still runs.
    DeleteTopLevelWidgets(
        [](QWidget* w) { return qobject_cast<viewer::ViewerWindow*>(w) || qobject_cast<PlantWindow*>(w); });
    broker_.reset();
    AppFixture::TearDown();
  }
  // Refreshes the window until `done` holds (10 s at most).
  static bool Until(PlantWindow& w, const std::function<bool()>& done) {
    for (auto until = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < until;) {
      QApplication::processEvents();
      // Refreshing by hand keeps the wait independent of when the window would do it by itself.
      // `done` is asked only after a refresh, so it never judges a table older than this round.
      w.Refresh();
      if (done()) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }
  static QString Cell(const PlantWindow& w, int row, int column) {
    // A row or cell that is not there gives an empty text, so conditions given to `Until` may ask
    // for rows that have yet to appear.
    const QTableWidgetItem* item = w.table()->item(row, column);
    return item ? item->text() : QString();
  }
  static QColor Background(const PlantWindow& w, int row, int column) {
    // Unlike `Cell`, this needs an existing item: wait for the row before asking for its colour.
    return w.table()->item(row, column)->background().color();
  }
  // Gives -1 while the sensor has no row. Rows move when stations or sensors join, so tests look a
  // row up again after waiting.
  static int RowOf(const PlantWindow& w, const QString& station, int sensor) {
    for (int r = 0; r < w.table()->rowCount(); ++r)
      if (Cell(w, r, kStation) == station && Cell(w, r, kSensor) == QString::number(sensor)) return r;
    return -1;
  }

  std::string dir_;
  std::unique_ptr<TestBroker> broker_;
  historian::HistorianSettings settings_;
};

TEST_F(PlantView, EveryStationsSensorsShowTheirLastValueJudgedAndColouredAndAStationGoneShowsOffline) {
  Station line1(broker_->port(), "line-1"), line2(broker_->port(), "line-2");
  line1.Status("online");
  line1.Run(RunState::Started);
  line2.Status("online");
  line2.Run(RunState::Started);
  ASSERT_TRUE(line1.AllConfirmed() && line2.AllConfirmed());
  // The retained statuses and runs reach a view opened after them.
  PlantWindow w(settings_, "");
  w.show();
  // Two stations with two sensors each make four rows, known from the runs alone. Rows 0 and 1 are
  // line-1, rows 2 and 3 line-2, so row 3 is sensor 2 of line-2.
  ASSERT_TRUE(Until(w, [&] { return w.table()->rowCount() == 4; })) << w.linkText().toStdString();
  EXPECT_EQ(Cell(w, 0, kName), "line-1 top");
  EXPECT_EQ(Cell(w, 2, kStation), "line-2");
  EXPECT_EQ(Cell(w, 0, kConnection), "online");
  EXPECT_EQ(Cell(w, 0, kRun), "running");
  EXPECT_EQ(Cell(w, 0, kLastValue), "none yet");
  EXPECT_NE(w.linkText().indexOf("connected"), -1);

  line1.Value(1, 90.25, true, 1.52, 0);
  line2.Value(2, 93.5, false, 0.74, 2);
  ASSERT_TRUE(line1.AllConfirmed() && line2.AllConfirmed());
  // Both values have to be in before anything is judged, since they come from two clients and may
  // arrive in either order. The view writes numbers in the user's locale, so the expected texts
  // are made with QLocale too.
  ASSERT_TRUE(Until(w, [&] { return Cell(w, 3, kGf) == QLocale().toString(93.5, 'f', 2) && Cell(w, 0, kGf) != "–"; }));
  EXPECT_EQ(Cell(w, 0, kInTolerance), "yes");
  // A cpk of 1.52 is shown green and, further down, one of 0.74 red.
  EXPECT_EQ(Background(w, 0, kCpk), QColor(0, 255, 0));
  EXPECT_EQ(Cell(w, 0, kRule), "–");
  EXPECT_EQ(Cell(w, 3, kInTolerance), "NO");
  EXPECT_EQ(Background(w, 3, kInTolerance), QColor(255, 0, 0));
  EXPECT_EQ(Cell(w, 3, kCpk), QLocale().toString(0.74, 'f', 2));
  EXPECT_EQ(Background(w, 3, kCpk), QColor(255, 0, 0));
  EXPECT_TRUE(Cell(w, 3, kRule).startsWith("Rule 2: ")) << Cell(w, 3, kRule).toStdString();
  EXPECT_EQ(Cell(w, 3, kMean), QLocale().toString(93.0, 'f', 2));

  // The station ends as its last will says it (the broker sends "offline" for it).
  line2.Status("offline");
  ASSERT_TRUE(line2.AllConfirmed());
  ASSERT_TRUE(Until(w, [&] { return Cell(w, 3, kConnection) == "OFFLINE"; }));
  // The other station's row must not change with it.
  EXPECT_EQ(Cell(w, 0, kConnection), "online");
}

TEST_F(PlantView, ALostBrokerIsSaidAndTheViewComesBackWithItsRetainedStatuses) {
  {
    // The station's client is gone before the view opens, so the row can only come from the
    // retained status. No run was published, which leaves one row for the whole station.
    Station line4(broker_->port(), "line-4");
    line4.Status("online");
    ASSERT_TRUE(line4.AllConfirmed());
  }
  PlantWindow w(settings_, "");
  ASSERT_TRUE(Until(w, [&] { return w.table()->rowCount() == 1; }));
  broker_->Stop();
  // The loss is noticed by the window's own connection, so the test waits for the text instead of
  // expecting it right after the stop.
  ASSERT_TRUE(Until(w, [&] { return w.linkText().contains("no link to the broker"); })) << w.linkText().toStdString();
  EXPECT_EQ(w.table()->rowCount(), 1);  // what was seen stays in view
  ASSERT_TRUE(broker_->Start());
  // The window still has the settings it was made with, so the broker has to come back on the same
  // port. The colon belongs to the match: "connected" alone would also fit "disconnected".
  ASSERT_TRUE(Until(w, [&] { return w.linkText().contains(": connected"); })) << w.linkText().toStdString();
  EXPECT_EQ(Cell(w, 0, kStation), "line-4");
  EXPECT_EQ(Cell(w, 0, kConnection), "online");
}

TEST_F(PlantView, SettingsThatCannotBeReadAreSaidAndNothingConnects) {
  // The second argument is the reason the settings could not be read, empty when they could.
  // `settings_` still names a running broker here, and the reason has to take precedence over it.
  PlantWindow w(settings_, "the settings file /etc/vemo-monitoring/historian.conf cannot be read: No such file");
  QApplication::processEvents();
  EXPECT_TRUE(w.linkText().contains("The plant's settings cannot be read: the settings file")) << w.linkText().toStdString();
  EXPECT_EQ(w.table()->rowCount(), 0);
}

TEST_F(PlantView, TheStationsViewMenuOpensOneViewOnTheBrokerOfTheStationsSettingsFile) {
  {
    Station line7(broker_->port(), "line-7");
    line7.Status("online");
    ASSERT_TRUE(line7.AllConfirmed());
  }
  // The temporary stream closes its file at the end of the statement, so the settings are complete
  // on disk before the menu item is triggered.
  std::ofstream(path("historian.conf")) << "database = host=127.0.0.1 dbname=plant\nbroker_host = 127.0.0.1\n"
                                        << "broker_port = " << broker_->port() << "\n";
  auto* item = PanelOf(mainpanel)->root->findChild<QAction*>(CtrlInfoOf(MENUBAR_VIEW_PLANT)->name);
  ASSERT_NE(item, nullptr);
  item->trigger();
  item->trigger();  // the window already open comes to the front
  std::vector<PlantWindow*> views;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* p = qobject_cast<PlantWindow*>(w)) views.push_back(p);
  ASSERT_EQ(views.size(), 1u);
  EXPECT_TRUE(views[0]->isVisible());
  // The window was never handed `settings_`: seeing line-7 proves that it took the broker's port
  // from the file.
  ASSERT_TRUE(Until(*views[0], [&] { return Cell(*views[0], 0, kStation) == "line-7"; })) << views[0]->linkText().toStdString();
}

TEST_F(PlantView, WithoutSettingsTheViewSaysWhereItLookedForThem) {
  // With a settings file at the default place the view would find and use it, and the message
  // expected below would not appear.
  if (std::filesystem::exists(historian::kDefaultSettingsFile)) GTEST_SKIP() << "this machine has plant settings";
  auto* item = PanelOf(mainpanel)->root->findChild<QAction*>(CtrlInfoOf(MENUBAR_VIEW_PLANT)->name);
  ASSERT_NE(item, nullptr);
  item->trigger();
  PlantWindow* view = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* p = qobject_cast<PlantWindow*>(w)) view = p;
  ASSERT_NE(view, nullptr);
  // The text names both places in the order they are tried: the station's own folder first, then
  // the default file.
  EXPECT_EQ(view->linkText().toStdString(), "The plant's settings cannot be read: neither " + path("historian.conf") +
                                                " nor " + historian::kDefaultSettingsFile +
                                                " exists. The plant view reads the broker (broker_host, broker_port) "
                                                "and the historian's database (database) from the first of them.");
}

class PlantViewHistorian : public PlantView {
 protected:
  void SetUp() override {
    PlantView::SetUp();
    settings_.database = NewTestDatabase("plant");
    ASSERT_FALSE(settings_.database.empty());
    // Open, like the store's other calls used here, gives an empty text on success and the reason
    // otherwise.
    ASSERT_EQ(store_.Open(settings_.database), "");
  }
  // `count` values of a station's sensor 1 a second apart, the first `agoSeconds` ago.
  void StoreValues(int count, int agoSeconds, const std::string& station = "line-3") {
    // The store counts in microseconds, the wall clock in milliseconds. For 600 s, 600,000 ms are
    // taken off first and the result is multiplied by 1000; the 64-bit types keep the product from
    // overflowing.
    const std::int64_t start = (std::int64_t(WallClockMs()) - agoSeconds * 1000LL) * 1000;
    historian::RunIds ids;
    // The run has to be found first: it fills in the ids that every value below carries.
    ASSERT_EQ(store_.FindRun({station, 1, station + " top", start}, {}, &ids), "");
    std::vector<historian::StoredValue> values;
    for (int i = 0; i < count; ++i) values.push_back(TestValue(ids, i + 1, start));
    // The partitions for these times have to exist before the batch is written, since PostgreSQL
    // refuses a row that no partition accepts.
    ASSERT_EQ(store_.MakePartitions(values), "");
    historian::BatchCount stored;
    ASSERT_EQ(store_.WriteBatch(values, &stored), "");
  }
  static std::vector<viewer::ViewerWindow*> Viewers() {
    std::vector<viewer::ViewerWindow*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* v = qobject_cast<viewer::ViewerWindow*>(w)) out.push_back(v);
    return out;
  }
  historian::ValueStore store_;
};

TEST_F(PlantViewHistorian, ADoubleClickOnASensorOpensItsLastHourFromTheHistorian) {
  // These 30 values lie between 7200 and 7171 s back, beyond the 3600 s that are opened; the next
  // 50 lie between 600 and 551 s back. The viewer must therefore hold 50 values, not 80.
  StoreValues(30, 2 * 3600);  // two hours ago: outside the last hour
  StoreValues(50, 600);       // ten minutes ago
  Station line3(broker_->port(), "line-3");
  line3.Status("online");
  line3.Run(RunState::Started);
  ASSERT_TRUE(line3.AllConfirmed());
  PlantWindow w(settings_, "");
  w.show();
  // Sensor 2 has a row through the run message alone. Once it is there the view has subscribed,
  // and the value sent next will reach it.
  ASSERT_TRUE(Until(w, [&] { return RowOf(w, "line-3", 2) >= 0; }));
  line3.Value(1, 90.1, true, 1.4, 0);
  ASSERT_TRUE(Until(w, [&] { return Cell(w, RowOf(w, "line-3", 1), kGf) != "–"; }));
  const int row = RowOf(w, "line-3", 1);
  QTableWidget* t = w.table();
  // The rectangle is in the viewport's coordinates, so the mouse events go to the viewport and not
  // to the table around it.
  const QRect cell = t->visualRect(t->model()->index(row, kGf));
  // A double click as the mouse gives it: a click, then the second press.
  QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, cell.center());
  ASSERT_EQ(Viewers().size(), 1u) << (dialogs().shown.empty() ? "" : dialogs().shown.back().text);
  const viewer::ViewerWindow* v = Viewers()[0];
  long long values = 0;
  for (const auto& r : v->recordings()) values += long(r.time.size());
  EXPECT_EQ(values, 50);

  // Sensor 2 is known on the broker, not (yet) in the historian: said, nothing opened.
  const int second = RowOf(w, "line-3", 2);
  ASSERT_GE(second, 0);
  // Return on the current row does what a double click does. The count of viewers stays at 1, the
  // one opened before.
  t->setCurrentCell(second, kName);
  QTest::keyClick(t, Qt::Key_Return);
  EXPECT_EQ(Viewers().size(), 1u);
  ASSERT_FALSE(dialogs().shown.empty());
  EXPECT_NE(dialogs().shown.back().text.find("no values (yet) of\nsensor 2 of station \"line-3\""), std::string::npos)
      << dialogs().shown.back().text;
}

TEST_F(PlantViewHistorian, SensorsOfTwoLinesSelectedOpenOverlaidInOneViewer) {
  // Different counts tell the two recordings apart in the viewer: 40 can only be line-3 and 20
  // only line-5.
  StoreValues(40, 900, "line-3");
  StoreValues(20, 300, "line-5");
  Station line3(broker_->port(), "line-3"), line5(broker_->port(), "line-5");
  for (Station* s : {&line3, &line5}) {
    s->Status("online");
    s->Run(RunState::Started);
    ASSERT_TRUE(s->AllConfirmed());
  }
  PlantWindow w(settings_, "");
  w.show();
  ASSERT_TRUE(Until(w, [&] { return RowOf(w, "line-5", 1) >= 0 && RowOf(w, "line-3", 1) >= 0; }));
  QTableWidget* t = w.table();
  // The place is worked out at each click, from the row's position at that moment.
  const auto click = [&](int row, Qt::KeyboardModifiers keys) {
    QTest::mouseClick(t->viewport(), Qt::LeftButton, keys, t->visualRect(t->model()->index(row, kName)).center());
  };
  // A plain click selects this row alone; the click with Ctrl adds the second one to it. Return
  // then opens the whole selection, in one window instead of one for each sensor.
  click(RowOf(w, "line-3", 1), {});
  click(RowOf(w, "line-5", 1), Qt::ControlModifier);
  QTest::keyClick(t, Qt::Key_Return);
  ASSERT_EQ(Viewers().size(), 1u) << (dialogs().shown.empty() ? "" : dialogs().shown.back().text);
  std::vector<std::size_t> counts;
  for (const auto& r : Viewers()[0]->recordings()) counts.push_back(r.time.size());
  // The recordings come in the order of the rows, line-3 before line-5.
  EXPECT_EQ(counts, (std::vector<std::size_t>{40, 20}));
  // The text after << is evaluated only when the check fails, that is when a dialog was shown, so
  // back() has an element to give. The check on the number of viewers can fail without any dialog
  // and therefore asks first.
  EXPECT_TRUE(dialogs().shown.empty()) << dialogs().shown.back().text;
}

}  // namespace
}  // namespace vemo::plant
