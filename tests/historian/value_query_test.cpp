// The historian's values read back and opened in the viewer, against a real server: stored
// through the store, they come back in time order with their runs' limits, a time range cuts
// them at its ends, and the viewer shows them as it shows the data files they came from.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QComboBox>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QListWidget>
#include <QRadioButton>
#include <QTableWidget>
#include <cmath>
#include <ctime>
#include <fstream>

#include <sys/stat.h>

#include "historian/file_import.h"
#include "historian/historian_fixture.h"
#include "historian/test_cluster.h"
#include "historian/value_query.h"
#include "historian/value_store.h"
#include "platform/panel_registry.h"
#include "platform/ui_runtime.h"
#include "support/app_fixture.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"
#include "viewer/historian_dialog.h"
#include "viewer/viewer.h"
#include "viewer/viewer_window.h"

namespace vemo {
namespace {

using historian::RunValues;
using historian::StoredValue;
using viewer::ViewerWindow;

constexpr std::int64_t kSecond = 1000000;
// The run's start for the tests below. The first value comes a quarter of a second later, so no
// value falls on the start itself.
constexpr std::int64_t kT0 = 1715947387LL * kSecond;  // 2024-05-17 12:03:07 UTC

// Runs the application together with a database of its own. Tests fill it through store_, then
// read it back with a ValueQuery or open it in the viewer, and look at windows and recorded
// messages for the outcome.
class HistorianViewer : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    conninfo_ = NewTestDatabase("viewer");
    ASSERT_FALSE(conninfo_.empty());
    ASSERT_EQ(store_.Open(conninfo_), "");
  }
  void TearDown() override {
    // Windows() counts the viewer windows of the whole process, so one left open here would be
    // counted in the next test.
    DeleteTopLevelWidgets([](QWidget* w) { return qobject_cast<ViewerWindow*>(w) != nullptr; });
    AppFixture::TearDown();
  }

  // A run of `count` values a second apart from `start` + 0.25 s; GF rises by 0.1.
  historian::RunIds Store(int number, const std::string& sensor, std::int64_t start, int count,
                          const historian::RunFacts& facts, bool valueLimits = false) {
    // The run is found or made first, because its ids go into the values. Value i lies at start +
    // i + 0.25 s with GF 88 + i * 0.1, so value 10 has GF 89.0.
    historian::RunIds ids;
    EXPECT_EQ(store_.FindRun({"line-3", number, sensor, start}, facts, &ids), "");
    std::vector<StoredValue> values;
    for (int i = 0; i < count; ++i) {
      StoredValue v = TestValue(ids, i, start);
      // Limits on the values themselves, for runs whose facts give no set value and tolerance.
      if (valueLimits) v.lowerLimit = 85, v.upperLimit = 95;
      values.push_back(v);
    }
    EXPECT_EQ(store_.MakePartitions(values), "");
    historian::BatchCount count_;
    EXPECT_EQ(store_.WriteBatch(values, &count_), "");
    return ids;
  }
  // Two sensors; the first with two runs (limits of the run, then of its values).
  void StoreTwoSensors() {
    historian::RunFacts facts;
    facts.setValue = 90;
    facts.tolerance = 2.5;
    facts.parameters = {{1, "", "A4711"}};
    // Sixty values end 59.25 s after the start and the second run begins at 600 s, so the two do
    // not overlap and their order in time is clear.
    top_ = Store(1, "Gloss top", kT0, 60, facts);
    // Empty facts leave this run without a set value, so its limits of 85 and 95 can come from
    // nowhere but its values.
    second_ = Store(1, "Gloss top", kT0 + 600 * kSecond, 30, {}, true);
    // Neither the run nor its values have limits here, and the sensor has one run where the other
    // has two.
    bottom_ = Store(2, "Gloss bottom", kT0, 20, {});
  }
  // A data file of a sensor: lines a second apart, three sharing each fifth second.
  std::string DataFile(const std::string& name, const std::string& sensor, double base) {
    // Binary keeps the \r\n line ends as they are written.
    std::ofstream out(path(name), std::ios::binary);
    // Set value and tolerance stand in the header as ordinary parameters, 90 and 2, which makes
    // limits of 88 and 92.
    out << "\t\tData Monitoring Results \r\nSensor:\t" << sensor
        << "\r\nParameter 1:\tA4711\r\nParameter 6:\tSet value = 90\r\nParameter 7:\tTolerance = 2\r\n"
        << "Date\tTime\tGF\tPP\tVECTOR\t\r\n";
    for (int i = 0; i < 90; ++i) {
      const int s = i - (i + 3) / 5;  // every fifth line shares the second before
      char line[128];
      // GF goes round in steps of 0.5 from base to base + 3. With base 89 it stays within 88 to
      // 92; with 90.5 it reaches 93.5, so the second file has values out of tolerance.
      std::snprintf(line, sizeof line, "03-15-2010\t14:%02d:%02d\t%f\t%f\t%d\t\r\n", s / 60, s % 60,
                    base + (i % 7) * 0.5, 1.0 + i % 3, 3);
      out << line;
    }
    return path(name);
  }
  void Import(const std::string& file) {
    // A failed ASSERT leaves this helper but not the test that called it, which goes on with the
    // file not imported.
    const historian::ImportResult r = historian::ImportFile(store_, file, {"line-3"});
    ASSERT_EQ(r.error, "");
  }
  static std::int64_t Local(int year, int month, int day, int hour, int minute) {
    std::tm t{};
    t.tm_year = year - 1900, t.tm_mon = month - 1, t.tm_mday = day, t.tm_hour = hour, t.tm_min = minute;
    // Leaves it to mktime to decide whether summer time holds on that day. A data file has wall
    // clock times without a zone, so a range around them has to be made in local time as well.
    t.tm_isdst = -1;
    return std::int64_t(std::mktime(&t)) * kSecond;
  }
  static std::vector<std::vector<std::string>> Cells(const ViewerWindow* w) {
    std::vector<std::vector<std::string>> rows;
    const QTableWidget* t = w->statisticsTable();
    for (int r = 0; r < t->rowCount(); ++r) {
      rows.emplace_back();
      // Compares what the user reads, rounding included. Each cell of the table needs an item, as
      // item() gives null for one that was not set.
      for (int c = 0; c < t->columnCount(); ++c) rows.back().push_back(t->item(r, c)->text().toStdString());
    }
    return rows;
  }
  // Whether a message held these words.
  bool Said(const std::string& words) {
    // Looks through the messages of the whole test so far, so words from an earlier step are found
    // too.
    for (const auto& s : dialogs().shown)
      if (s.text.find(words) != std::string::npos) return true;
    return false;
  }
  static int Windows() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) n += qobject_cast<ViewerWindow*>(w) != nullptr;
    return n;
  }
  int SensorId(const std::string& name) {
    // A name that is not in the table gives an empty text and so the id 0.
    return std::atoi(Query("SELECT id FROM sensors WHERE name = '" + name + "'").c_str());
  }
  std::string Query(const std::string& sql) {
    historian::Result r;
    EXPECT_EQ(store_.db().Exec(sql, {}, &r), "");
    // The first column of the first row, or "" when there is no row. A NULL reads as "" as well.
    return std::string(r && PQntuples(r.get()) ? PQgetvalue(r.get(), 0, 0) : "");
  }

  std::string conninfo_;
  historian::ValueStore store_;
  // Filled by StoreTwoSensors. top_ and second_ are two runs of one sensor, so they share the
  // sensor id and differ in the run id.
  historian::RunIds top_, second_, bottom_;
};

TEST_F(HistorianViewer, ListsStationsSensorsAndRunsWithTheirValues) {
  StoreTwoSensors();
  historian::ValueQuery q;
  ASSERT_EQ(q.Open(conninfo_), "");
  std::vector<historian::StationRow> stations;
  ASSERT_EQ(q.Stations(&stations), "");
  ASSERT_EQ(stations.size(), 1u);
  EXPECT_EQ(stations[0].name, "line-3");
  std::vector<historian::SensorRow> sensors;
  ASSERT_EQ(q.Sensors(stations[0].id, &sensors), "");
  ASSERT_EQ(sensors.size(), 2u);
  EXPECT_EQ(sensors[0].name, "Gloss top");
  EXPECT_EQ(sensors[1].number, 2);
  std::vector<historian::RunRow> runs;
  ASSERT_EQ(q.Runs(top_.sensor, &runs), "");
  ASSERT_EQ(runs.size(), 2u);
  // Runs come in the order of their start, which the dialog's list below depends on as well.
  EXPECT_EQ(runs[0].id, top_.run);
  EXPECT_EQ(runs[0].values, 60);
  // The times of the values that are there, not the run's start: the first lies 0.25 s after it
  // and the last, value 59, 59.25 s after it.
  EXPECT_EQ(runs[0].firstUs, kT0 + 250000);
  EXPECT_EQ(runs[0].lastUs, kT0 + 59 * kSecond + 250000);
  EXPECT_EQ(runs[1].startUs, kT0 + 600 * kSecond);
  EXPECT_EQ(runs[1].values, 30);
}

TEST_F(HistorianViewer, ARangeComesBackInTimeOrderARecordingPerRunWithItsLimits) {
  StoreTwoSensors();
  historian::ValueQuery q;
  ASSERT_EQ(q.Open(conninfo_), "");
  std::vector<RunValues> runs;
  // An hour from the start takes in both runs, 0 to 59 s and 600 to 629 s, and leaves out the
  // other sensor, whose values lie in the same time.
  ASSERT_EQ(q.ReadRange(top_.sensor, kT0, kT0 + 3600 * kSecond, &runs), "");
  ASSERT_EQ(runs.size(), 2u);
  const datafile::Recording& first = runs[0].recording;
  EXPECT_EQ(runs[0].runId, top_.run);
  EXPECT_EQ(runs[0].station, "line-3");
  EXPECT_EQ(first.sensorName, "Gloss top");
  ASSERT_EQ(first.size(), 60u);
  EXPECT_EQ(first.columns,
            (std::vector<datafile::Column>{datafile::Column::Gf, datafile::Column::Pp, datafile::Column::Temp}));
  // The local wall clock, as a data file holds it.
  std::time_t t0 = std::time_t(kT0 / kSecond);
  std::tm local{};
  localtime_r(&t0, &local);
  // The time is in seconds with a fraction, made from the local calendar fields and not from UTC,
  // so the expected value is built by way of localtime_r. The quarter second has to survive the
  // change from microseconds.
  EXPECT_DOUBLE_EQ(first.time[0], double(datafile::CivilSeconds(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                                                local.tm_hour, local.tm_min, local.tm_sec)) +
                                      0.25);
  for (std::size_t i = 1; i < first.size(); ++i) ASSERT_DOUBLE_EQ(first.time[i] - first.time[i - 1], 1.0);
  // values is indexed by the position in columns: 0 is GF, 2 is Temp. Value 59 has GF 88 + 5.9 =
  // 93.9.
  EXPECT_DOUBLE_EQ(first.values[0][59], 88 + 59 * 0.1);
  EXPECT_DOUBLE_EQ(first.values[2][0], 301);
  ASSERT_EQ(first.parameters.size(), 1u);
  EXPECT_EQ(first.parameters[0].value, "A4711");
  // 90 - 2.5 and, below, 90 + 2.5.
  EXPECT_DOUBLE_EQ(*runs[0].lowerLimit, 87.5);  // the run's set value and tolerance
  EXPECT_DOUBLE_EQ(*runs[0].upperLimit, 92.5);
  EXPECT_EQ(runs[1].recording.size(), 30u);
  EXPECT_DOUBLE_EQ(*runs[1].lowerLimit, 85);  // the values' own
  EXPECT_DOUBLE_EQ(*runs[1].upperLimit, 95);
  EXPECT_LT(first.time.back(), runs[1].recording.time.front());

  // The vector still holds two runs from before; a size of one shows that it is refilled and not
  // added to.
  ASSERT_EQ(q.ReadRun(second_.run, &runs), "");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].recording.size(), 30u);
}

TEST_F(HistorianViewer, TwoRunsOfOneSensorAreNamedApartByTheirStart) {
  StoreTwoSensors();
  viewer::HistorianRequest request;
  request.conninfo = conninfo_;
  request.sensors = {top_.sensor, bottom_.sensor};
  // Starts a second early, so the names must come from the runs' own starts and not from the range
  // asked for.
  request.fromUs = kT0 - kSecond;
  request.toUs = kT0 + 3600 * kSecond;
  ViewerWindow* w = viewer::OpenHistorianViewer(request);
  ASSERT_NE(w, nullptr);
  std::vector<std::string> names;
  for (const auto& r : w->recordings()) names.push_back(r.sensorName);
  // Builds the expected name in local time, as the window does.
  const auto run = [](std::int64_t us) {
    const std::time_t t = std::time_t(us / kSecond);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", std::localtime(&t));
    return std::string(text);
  };
  // The sensors keep the order of the request, and a sensor's runs the order of their start. Gloss
  // bottom has one run, so its plain name is enough.
  EXPECT_EQ(names, (std::vector<std::string>{"Gloss top (run " + run(kT0) + ")",
                                             "Gloss top (run " + run(kT0 + 600 * kSecond) + ")", "Gloss bottom"}));

  // Values without a file: the report goes to the user's documents, not where the program
  // happened to start.
  QAction* report = nullptr;
  // The action is looked up by its visible text, so a change of the label has to be made here too.
  for (QAction* a : w->findChildren<QAction*>())
    if (a->text() == "Report…") report = a;
  ASSERT_NE(report, nullptr);
  // The answer must be in place before the trigger, which asks for the file name while it runs.
  dialogs().fileAnswers = {path("r.pdf")};
  report->trigger();
  ASSERT_EQ(dialogs().fileRequests.size(), 1u);
  const QString folder = QString::fromStdString(dialogs().fileRequests[0].defaultDirectory);
  EXPECT_TRUE(folder == QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) || folder == QDir::homePath())
      << folder.toStdString();
  EXPECT_NE(QDir(folder).canonicalPath(), QDir::current().canonicalPath());
  // The report names where the runs came from, not a file that is not there.
  QProcess text;
  // Needs the pdftotext program on the machine; without it the wait below fails. The layout option
  // keeps the spaces between columns, which the check of the footer looks for.
  text.start("pdftotext", {"-layout", QString::fromStdString(path("r.pdf")), "-"});
  ASSERT_TRUE(text.waitForFinished(30000));
  const QString pages = QString::fromUtf8(text.readAllStandardOutput());
  EXPECT_TRUE(pages.contains("From the historian: line-3 Gloss top run ")) << pages.toStdString();
  EXPECT_TRUE(pages.contains("Whole run: ")) << pages.toStdString();
  EXPECT_FALSE(pages.contains("File: ")) << pages.toStdString();
  // Three long names: the footer's text gives way to the page number.
  EXPECT_TRUE(pages.contains(QRegularExpression("\\s{2,}Page 1 of \\d+"))) << pages.toStdString();
}

TEST_F(HistorianViewer, ATimeRangeCutsAtItsEndsExactly) {
  StoreTwoSensors();
  historian::ValueQuery q;
  ASSERT_EQ(q.Open(conninfo_), "");
  // GF here is 88 + 10 * 0.1 = 89.0, the mark by which the cases below know their first value.
  const std::int64_t at10 = kT0 + 10 * kSecond + 250000;  // the time of the run's value 10
  // A range holds its start and not its end. From at10 for 10 s gives values 10 to 19; shifted by
  // a microsecond it gives 11 to 20, still ten. The fourth case stops exactly on value 11 and so
  // finds nothing, and the last one ends before the run's first value.
  const struct {
    std::int64_t from, to;
    std::size_t values;
    double firstGf;
  } cases[] = {
      {at10, at10 + 10 * kSecond, 10, 89.0},          // from its first value, without the value at its end
      {at10 + 1, at10 + 10 * kSecond + 1, 10, 89.1},  // a microsecond later: one value on
      {at10, at10 + 1, 1, 89.0},
      {at10 + 1, at10 + kSecond, 0, 0},
      {kT0 - 3600 * kSecond, kT0, 0, 0},
  };
  for (const auto& c : cases) {
    std::vector<RunValues> runs;
    ASSERT_EQ(q.ReadRange(top_.sensor, c.from, c.to, &runs), "");
    // Counted over the returned runs, so the check holds whether an empty range gives no run or a
    // run without values.
    std::size_t n = 0;
    for (const RunValues& r : runs) n += r.recording.size();
    EXPECT_EQ(n, c.values) << c.from - kT0 << " " << c.to - kT0;
    if (c.values) {
      EXPECT_NEAR(runs[0].recording.values[0][0], c.firstGf, 1e-9);
    }
  }
}

TEST_F(HistorianViewer, TheWindowShowsTheStatisticsOfTheDataFilesTheValuesCameFrom) {
  const std::string a = DataFile("a.txt", "Line1", 89), b = DataFile("b.txt", "Line2", 90.5);
  Import(a);
  Import(b);
  ASSERT_TRUE(viewer::OpenViewer({a, b}));
  ViewerWindow* files = nullptr;
  // OpenViewer does not return its window, so it is searched for. That has to happen before the
  // historian's window opens, while there is one viewer window to find.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* v = qobject_cast<ViewerWindow*>(w)) files = v;
  ASSERT_NE(files, nullptr);

  viewer::HistorianRequest request;
  request.conninfo = conninfo_;
  request.sensors = {SensorId("Line1"), SensorId("Line2")};  // two sensors overlay as two files
  // 13:00 to 15:00 local time leaves room on both sides of the files' 14:00:00 to 14:01:11.
  request.fromUs = Local(2010, 3, 15, 13, 0);
  request.toUs = Local(2010, 3, 15, 15, 0);
  ViewerWindow* stored = viewer::OpenHistorianViewer(request);
  ASSERT_NE(stored, nullptr);
  ASSERT_EQ(stored->recordings().size(), 2u);
  // The table is compared cell by cell, so names, counts and rounded figures must come out the
  // same by either way.
  EXPECT_EQ(Cells(stored), Cells(files));
  for (std::size_t i = 0; i < 2; ++i) {
    // Compared for exact equality: the way through microseconds in the database must not shift a
    // time, not even for lines that share a second.
    EXPECT_EQ(stored->recordings()[i].time, files->recordings()[i].time);
    EXPECT_EQ(stored->limits()[i].limits.lower, files->limits()[i].limits.lower);
    // Set value and tolerance were stored with the run at import, so they count as limits from the
    // header here too.
    EXPECT_EQ(stored->limits()[i].source, viewer::LimitsSource::Header);
  }
  EXPECT_EQ(stored->timeChart()->series().size(), files->timeChart()->series().size());

  // One run by its number: the same as its file.
  std::vector<historian::RunRow> runs;
  historian::ValueQuery q;
  ASSERT_EQ(q.Open(conninfo_), "");
  ASSERT_EQ(q.Runs(SensorId("Line2"), &runs), "");
  ASSERT_EQ(runs.size(), 1u);
  // The request still names both sensors and the range; a run given by its id takes precedence
  // over them.
  request.runs = {runs[0].id};
  ViewerWindow* run = viewer::OpenHistorianViewer(request);
  ASSERT_NE(run, nullptr);
  const auto both = Cells(files);
  // The first two rows belong to Line1, so what follows them is Line2's part. The round brackets
  // matter: braces would make a vector of two iterators.
  EXPECT_EQ(Cells(run), std::vector(both.begin() + 2, both.end()));
}

TEST_F(HistorianViewer, ADatabaseThatCannotBeReachedOrARangeWithoutValuesGivesAMessageAndNoWindow) {
  StoreTwoSensors();
  viewer::HistorianRequest request;
  // Nothing listens on that port, so the connection is refused, and the timeout of two seconds
  // bounds the wait if no answer comes.
  request.conninfo = "host=127.0.0.1 port=" + std::to_string(TestCluster::FreePort()) + " dbname=x connect_timeout=2";
  request.sensors = {top_.sensor};
  request.fromUs = kT0;
  request.toUs = kT0 + 3600 * kSecond;
  EXPECT_EQ(viewer::OpenHistorianViewer(request), nullptr);
  EXPECT_TRUE(Said("cannot be read:\ncannot reach the database")) << dialogs().shown.back().text;
  // The dialog meets the same unreachable database on its own. It reports it with one more
  // message, the second so far, and Load says that there is nothing to show.
  viewer::HistorianDialog dialog(request.conninfo);
  EXPECT_FALSE(dialog.Load());
  EXPECT_EQ(dialogs().shown.size(), 2u);

  request.conninfo = conninfo_;
  // The database now answers, but the range ends an hour before the first run, which is a
  // different message from the one above.
  request.fromUs = kT0 - 7200 * kSecond;
  request.toUs = kT0 - 3600 * kSecond;
  EXPECT_EQ(viewer::OpenHistorianViewer(request), nullptr);
  EXPECT_TRUE(Said("holds no values of the sensor(s) in that time range"));
  EXPECT_EQ(Windows(), 0);
  // The read must not leave a wait cursor behind when it ends without a window.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(HistorianViewer, TheDialogListsWhatTheDatabaseHoldsAndAsksForARunOrTheLastHour) {
  StoreTwoSensors();
  viewer::HistorianDialog dialog(conninfo_);
  ASSERT_TRUE(dialog.Load());
  EXPECT_EQ(dialog.stations()->currentText(), "line-3");
  ASSERT_EQ(dialog.sensors()->count(), 2);
  EXPECT_EQ(dialog.runs()->count(), 2);  // the first sensor's, picked at first
  viewer::HistorianRequest r = dialog.Request();
  // Without a choice of run the request goes by time, with runs left empty.
  EXPECT_TRUE(r.runs.empty());
  EXPECT_EQ(r.sensors, std::vector<int>{top_.sensor});
  // One hour in microseconds, give or take a second. What is checked is the length of the range,
  // not where it lies.
  EXPECT_NEAR(double(r.toUs - r.fromUs), 3600.0 * kSecond, 1e6);
  // Added to the first sensor, which stays selected, so the list of runs grows from two to 2 + 1 =
  // 3.
  dialog.sensors()->item(1)->setSelected(true);
  EXPECT_EQ(dialog.runs()->count(), 3);
  EXPECT_EQ(dialog.Request().sensors, (std::vector<int>{top_.sensor, bottom_.sensor}));
  dialog.byRun()->setChecked(true);
  // Index 1 is the first sensor's second run, as its runs come first and in the order of their
  // start.
  dialog.runs()->setCurrentIndex(1);
  EXPECT_EQ(dialog.Request().runs, std::vector<std::int64_t>{second_.run});
}

TEST_F(HistorianViewer, TheStationFoldersSettingsFileComesBeforeThePlantsAndAPasswordInItMustBeTheOwnersOnly) {
  // Asked before the station folder has a file of its own, so the answer is the default one.
  EXPECT_EQ(viewer::HistorianSettingsFile(), historian::DefaultHistorianSettingsFile());
  const std::string file = path("historian.conf");
  // The stream is a temporary and closes at the end of the statement, so the file is complete
  // before the next line looks for it.
  std::ofstream(file) << "database = " << conninfo_ << "\n";
  EXPECT_EQ(viewer::HistorianSettingsFile(), file);
  std::string conninfo;
  EXPECT_EQ(historian::DatabaseOfSettingsFile(file, &conninfo), "");
  EXPECT_EQ(conninfo, conninfo_);

  // Replaces the whole file. The password together with the read permission for others, set next,
  // is what gets the file refused.
  std::ofstream(file) << "database = " << conninfo_ << " password=secret\n";
  ::chmod(file.c_str(), 0644);
  viewer::OpenHistorianFromMenu({});
  ASSERT_FALSE(dialogs().shown.empty());
  const std::string& said = dialogs().shown.back().text;
  // rfind from position 0 finds the words at the very start of the message or not at all.
  EXPECT_EQ(said.rfind("The historian's database is not known:\n", 0), 0u) << said;
  EXPECT_NE(said.find(file + " holds a password and other users can read"), std::string::npos) << said;
  // The message may name the file but must not repeat the password.
  EXPECT_EQ(said.find("secret"), std::string::npos);
  EXPECT_EQ(Windows(), 0);
}

}  // namespace
}  // namespace vemo

namespace vemo {
namespace {
// The station's View menu reads the database from the station folder's settings file.
TEST_F(HistorianViewer, TheViewMenuOpensFromTheDatabaseOfTheStationsSettingsFile) {
  // Written before the item is triggered, since the menu looks for the file at that moment. The
  // database it names is on a port where nothing listens, so the attempt ends in a message that
  // shows which settings were used.
  std::ofstream(path("historian.conf")) << "database = host=127.0.0.1 port=" << TestCluster::FreePort()
                                        << " dbname=plant connect_timeout=2\n";
  // The menu item is found by the name in its control info, the same name the panel gave the
  // action.
  auto* item = PanelOf(mainpanel)->root->findChild<QAction*>(CtrlInfoOf(MENUBAR_VIEW_OPENHISTORIAN)->name);
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isEnabled());
  item->trigger();
  // Exactly one message: the failure is reported once and no dialog follows it.
  ASSERT_EQ(dialogs().shown.size(), 1u);
  EXPECT_TRUE(Said("The historian's database cannot be read:\ncannot reach the database")) << dialogs().shown[0].text;
  EXPECT_EQ(Windows(), 0);
}
}  // namespace
}  // namespace vemo
