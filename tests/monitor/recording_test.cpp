/*
 * Records whole runs from the simulated sensors and checks what they leave behind: data files,
 * orders received, status texts, lamps and menu states. A test fills in the panels, queues timed
 * actions and dialog answers, and then triggers Start, since that call returns once the run has
 * ended or been refused. Checks of the running state therefore sit in After callbacks, some of
 * which hand their findings to the test body through captured locals. Without product parameters a
 * data file opens with three header lines, so a file of two values has five.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <regex>

#include "monitor/record_state.h"
#include "monitor/recording_run.h"
#include "monitor/recording_session.h"
#include "monitor/sensor_controls.h"
#include "platform/files.h"
#include "platform/ui_runtime.h"
#include "platform/widgets.h"
#include "sensor/link.h"
#include "support/read_only_folder.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

using namespace vemo;

namespace {
// Date, tab, time and tab take 10 + 1 + 8 + 1 = 20 characters, which is why the tests read the
// columns from substr(20) on.
const std::regex kStamp(R"(^\d\d-\d\d-\d{4}\t\d\d:\d\d:\d\d\t)");

// The columns a data line carries for the sensor's current live values, all nine on.
std::string AllColumns(const vemo_sim::LiveValues& v) {
  char buf[256];
  // gf and pp are kept in tenths: 810 is written as 81.000000. No tab follows the last column,
  // though the line of column names ends in one.
  std::snprintf(buf, sizeof buf, "%u\t%u\t%u\t%u\t%u\t%f\t%f\t%u\t%u", v.chRef, v.chDir, v.chDif, v.norm, v.intensity,
                v.gf / 10.0, v.pp / 10.0, v.vec, v.temp);
  return buf;
}
}  // namespace

TEST_F(RecordingSession, CountedIntervalRunWritesEveryEnabledSensorsFileByteForByte) {
  for (int n = 1; n <= 8; ++n) Configure(n, "Line" + std::to_string(n));
  SetRecordMode(0, 1, 2);
  SetColumns({1, 1, 1, 1, 1, 1, 1, 1, 1});
  Menu(MENUBAR_DATAREC_START);

  // The message after << is evaluated on failure alone, when shown has a first entry.
  EXPECT_TRUE(dialogs().shown.empty()) << dialogs().shown[0].text;
  for (int n = 1; n <= 8; ++n) {
    const std::string name = "Line" + std::to_string(n);
    const auto lines = Lines(ReadFile(FileOf(name)));
    ASSERT_EQ(lines.size(), 5u) << name;
    EXPECT_EQ(lines[0], "\t\tData Monitoring Results ");
    EXPECT_EQ(lines[1], "Sensor:\t" + name);
    EXPECT_EQ(lines[2], "Date\tTime\tCH_REF\tCH_DIR\tCH_DIF\tNORM\tINT\tGF\tPP\tVECTOR\tTEMP\t");
    for (int i = 3; i < 5; ++i) {
      EXPECT_TRUE(std::regex_search(lines[i], kStamp)) << lines[i];
      // The live values are read after the run, so this holds because they stand still; SetUp sets
      // the GF noise to 0.
      EXPECT_EQ(lines[i].substr(20), AllColumns(sensor_[n]->liveValues())) << name;
    }
    const auto orders = sensor_[n]->receivedOrders();
    EXPECT_EQ(orders, (std::vector<std::uint16_t>{50, 7, 5, 5})) << name;
    const SensorBlockControls b = BlockOf(n);
    std::string status;
    GetCtrlVal(b.panel, b.status, &status);
    EXPECT_EQ(status, "SIM SENSOR " + std::to_string(n));
    // linesWritten leaves out the three header lines: five lines in the file, two counted.
    EXPECT_EQ(rec[n].linesWritten, 2);
  }
  EXPECT_FALSE(Dimmed(MENUBAR_DATAREC_START));
  EXPECT_TRUE(Dimmed(MENUBAR_DATAREC_PAUSE));
  EXPECT_TRUE(Dimmed(MENUBAR_DATAREC_STOP));
  EXPECT_FALSE(Dimmed(MENUBAR_FILE));
}

TEST_F(RecordingSession, ColumnsFollowTheSwitchesAndTempIsWrittenLastWithoutATab) {
  struct Case {
    std::vector<int> on;
    std::string columnLine;
    std::regex line;
  } cases[] = {
      {{}, "Date\tTime\t", std::regex(R"(^\S+\t\S+\t$)")},
      {{0, 0, 0, 0, 0, 0, 0, 0, 1}, "Date\tTime\tTEMP\t", std::regex(R"(^\S+\t\S+\t250$)")},
      {{0, 0, 0, 0, 0, 1, 1}, "Date\tTime\tGF\tPP\t", std::regex(R"(^\S+\t\S+\t81\.000000\t\d+\.\d{6}\t$)")},
  };
  Configure(1, "Line1");
  for (const Case& c : cases) {
    SetRecordMode(0, 1, 1);
    SetColumns(c.on);
    // The first case finds no file and does not need the answer. Four lines, three of header and
    // one value, show that the file was replaced; appending would leave more.
    dialogs().chooseAnswers = {1};  // Delete: overwrite the last case's file
    Menu(MENUBAR_DATAREC_START);
    const auto lines = Lines(ReadFile(FileOf("Line1")));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], c.columnLine);
    EXPECT_TRUE(std::regex_match(lines[3], c.line)) << lines[3];
  }
}

TEST_F(RecordingSession, TriggeredRunRecordsEveryFrameTheSensorsSent) {
  // Sensors 2 and 6 are the hard ones, one on each kind of link; 1 and 5 send undisturbed for
  // comparison.
  for (int n : {1, 2, 5, 6}) {
    auto o = sensor_[n]->options();
    o.triggerRateHz = 100;
    if (n == 2) o.faults.garbageBytes = 5;  // junk before every answer must not shift frames
    if (n == 6) o.faults.splitPieceBytes = 7;
    sensor_[n]->setOptions(o);
    Configure(n, "Line" + std::to_string(n));
  }
  SetRecordMode(2, 1, 1);
  SetColumns({0, 0, 0, 0, 0, 1});
  // Silence at 1.5 s and Stop at 2.5 s leave a second for answers still on their way; stopping
  // while the sensors send could make the counts below differ.
  After(1.5, [&] {
    for (int n : {1, 2, 5, 6}) {
      vemo_sim::Faults f = sensor_[n]->faults();
      f.silenceAfterAnswers = 0;
      sensor_[n]->setFaults(f);
    }
  });
  After(2.5, [] { Menu(MENUBAR_DATAREC_STOP); });
  Menu(MENUBAR_DATAREC_START);

  for (int n : {1, 2, 5, 6}) {
    const auto lines = Lines(ReadFile(FileOf("Line" + std::to_string(n))));
    const long sent = long(sensor_[n]->answersSent()) - 1;  // less the version answer
    // At 100 values a second for some 1.5 s about 150 are due; the low floor allows for a slow
    // start but keeps an empty run from passing.
    EXPECT_GT(sent, 50) << n;
    EXPECT_EQ(long(lines.size()) - 3, sent) << n;
    char gf[32];
    std::snprintf(gf, sizeof gf, "%f\t", 80.0 + n);
    // A frame read at a shifted position would change the value, so equal counts alone are not
    // enough: sensor 2 must show 82.000000 in each line.
    for (std::size_t i = 3; i < lines.size(); ++i) ASSERT_EQ(lines[i].substr(20), gf) << n << " line " << i;
  }
}

TEST_F(RecordingSession, PauseContinueStopAndTheMenusAroundARun) {
  Configure(5, "Line5");
  SetRecordMode(1, 1, 1);
  SetColumns({0, 0, 0, 0, 0, 1});
  // A password lock before the run: File, Configure and Tools dimmed.
  for (int m : {MENUBAR_FILE, MENUBAR_CONFIGURE, MENUBAR_TOOLS})
    SetMenuBarAttribute(mainpanelmenubar, m, ATTR_DIMMED, 1);

  std::size_t linesAtPause = 0, linesAfterPause = 0;
  After(0.5, [&] {
    for (int m : {MENUBAR_FILE, MENUBAR_CONFIGURE, MENUBAR_TOOLS, MENUBAR_PASSWORD, MENUBAR_PRINT,
                  MENUBAR_DATAREC_START, MENUBAR_DATAREC_CONTINUE})
      EXPECT_TRUE(Dimmed(m)) << CtrlInfoOf(m)->name;
    for (int m : {MENUBAR_DATAREC_PAUSE, MENUBAR_DATAREC_STOP, MENUBAR_VIEW})
      EXPECT_FALSE(Dimmed(m)) << CtrlInfoOf(m)->name;
  });
  After(1.6, [&] {
    Menu(MENUBAR_DATAREC_PAUSE);
    EXPECT_FALSE(Dimmed(MENUBAR_PRINT));
    EXPECT_FALSE(Dimmed(MENUBAR_DATAREC_CONTINUE));
    EXPECT_TRUE(Dimmed(MENUBAR_DATAREC_PAUSE));
  });
  // The first count waits 1.1 s after Pause so that a value already under way does not look like
  // one recorded while paused.
  After(2.7, [&] { linesAtPause = Lines(ReadFile(FileOf("Line5"))).size(); });
  After(4.2, [&] {
    linesAfterPause = Lines(ReadFile(FileOf("Line5"))).size();
    Menu(MENUBAR_DATAREC_CONTINUE);
    EXPECT_TRUE(Dimmed(MENUBAR_PRINT));
  });
  After(5.8, [] { Menu(MENUBAR_DATAREC_STOP); });
  Menu(MENUBAR_DATAREC_START);

  EXPECT_EQ(linesAfterPause, linesAtPause) << "nothing is recorded while paused";
  EXPECT_GT(Lines(ReadFile(FileOf("Line5"))).size(), linesAfterPause);
  // The end of a run puts back the dimming it found instead of enabling everything: the lock's
  // three menus stay dimmed.
  for (int m : {MENUBAR_FILE, MENUBAR_CONFIGURE, MENUBAR_TOOLS}) EXPECT_TRUE(Dimmed(m));
  for (int m : {MENUBAR_PASSWORD, MENUBAR_PRINT, MENUBAR_DATAREC_START}) EXPECT_FALSE(Dimmed(m));
  for (int m : {MENUBAR_DATAREC_PAUSE, MENUBAR_DATAREC_CONTINUE, MENUBAR_DATAREC_STOP}) EXPECT_TRUE(Dimmed(m));
}

TEST_F(RecordingSession, SensorsThatFallSilentOrDropTheConnectionAreShownAndTheOthersGoOn) {
  // As described, without reconnection: they stay out of the run.
  SetCtrlVal(recordconfpanel, RECORDCONFPANEL_RECONNECT, 0);
  for (int n : {1, 2, 3, 5, 6}) Configure(n, "Line" + std::to_string(n));
  SetRecordMode(0, 1, 3);
  SetColumns({0, 0, 0, 0, 0, 1});
  vemo_sim::Faults quiet;
  quiet.silenceAfterAnswers = 2;  // the version and one data answer
  sensor_[2]->setFaults(quiet);
  sensor_[6]->setFaults(quiet);
  After(1.5, [&] { sensor_[3]->dropClient(); });
  Menu(MENUBAR_DATAREC_START);

  auto status = [](int n) {
    std::string s;
    GetCtrlVal(BlockOf(n).panel, BlockOf(n).status, &s);
    return s;
  };
  // Three header lines plus three values make 6; the silent sensors get one value in before
  // falling quiet, hence 4.
  EXPECT_EQ(Lines(ReadFile(FileOf("Line1"))).size(), 6u);
  EXPECT_EQ(Lines(ReadFile(FileOf("Line5"))).size(), 6u);
  for (int n : {2, 6}) {
    EXPECT_EQ(Lines(ReadFile(FileOf("Line" + std::to_string(n)))).size(), 4u) << n;
    EXPECT_TRUE(Visible(BlockOf(n).panel, BlockOf(n).failure)) << n;
    EXPECT_TRUE(Visible(mainpanel, BlockOf(n).mainFailure)) << n;
  }
  EXPECT_FALSE(SensorPolled(2)) << "a silent TCP sensor leaves the run";
  EXPECT_TRUE(SensorPolled(6)) << "a silent serial sensor is asked again";
  // Going by the orders 50, 7, 5, 5 of a two-value run, three values take five; a sensor given up
  // at its first missing answer would have received four.
  EXPECT_GE(sensor_[6]->receivedOrders().size(), 5u);
  EXPECT_EQ(status(3), "Sensor is Disconnected.");
  EXPECT_FALSE(SensorPolled(3));
  EXPECT_FALSE(Visible(BlockOf(1).panel, BlockOf(1).failure));
}

TEST_F(RecordingSession, AConnectionFailureAsksWhetherToGoOn) {
  // The failing sensor sits between two good ones: that shows what becomes of one already
  // connected and of one not yet tried.
  for (int n : {2, 3, 4}) Configure(n, "Line" + std::to_string(n));
  SetCtrlVal(sensconfpanel, ConfRowOf(3).portNumber, "1");  // nothing listens there
  SetRecordMode(0, 1, 1);
  SetColumns({0, 0, 0, 0, 0, 1});

  dialogs().confirmAnswers = {0};
  Menu(MENUBAR_DATAREC_START);
  ASSERT_TRUE(
      dialogs().sawText("Can not establish connection to Sensor:\nLine3\nPlease check "
                        "connection or disable sensor.\n\nDo you want to proceed anyway?"));
  EXPECT_TRUE(dialogs().sawText("Recording aborted."));
  EXPECT_TRUE(sensor_[4]->receivedOrders().empty()) << "sensors after the failed one are not tried";
  EXPECT_FALSE(QFile::exists(QString::fromStdString(FileOf("Line2"))));
  EXPECT_TRUE(Visible(BlockOf(3).panel, BlockOf(3).failure));
  EXPECT_FALSE(Dimmed(MENUBAR_FILE));
  EXPECT_FALSE(Dimmed(MENUBAR_DATAREC_START));

  dialogs().shown.clear();
  // Going on records the two reachable sensors, one value each, and sensor 3 gets no file.
  dialogs().confirmAnswers = {1};
  Menu(MENUBAR_DATAREC_START);
  EXPECT_EQ(Lines(ReadFile(FileOf("Line2"))).size(), 4u);
  EXPECT_EQ(Lines(ReadFile(FileOf("Line4"))).size(), 4u);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(FileOf("Line3"))));
}

// Sensor 1's file exists with "old" in it; the question about it gets this answer.
std::function<void(RecordingSession&)> ExistingFileAnswered(int answer) {
  // The answer is captured by value because the function runs later, from the loop over the cases.
  // Closing f at the end of the function puts "old" on disk before Start looks for the file.
  return [answer](RecordingSession& s) {
    QFile f(QString::fromStdString(s.FileOf("Line1")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
    s.dialogs().chooseAnswers = {answer};
  };
}

TEST_F(RecordingSession, RefusalsBeforeTheRunLeaveFilesAndMenusAsTheyWere) {
  struct Case {
    const char* what;
    std::function<void(RecordingSession&)> arrange;
    std::string message;
  } cases[] = {
      {"a slash in a sensor name", [](RecordingSession& s) { s.Configure(2, "Line/2"); },
       "Don't use the signs / \\ : . * ? \" < > | forSensor 2"},
      {"a point in the extension",
       [](RecordingSession&) { SetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_EXTENSION, "d.t"); },
       "Don't use the signs / \\ : . * ? \" < > | forFile Extension"},
      {"two sensors of one name", [](RecordingSession& s) { s.Configure(6, "Line1"); },
       "Sensor 1 and Sensor 6 have the same name \"Line1\" and would write into one file.\nPlease rename one of them."},
      {"a product parameter with a colon",
       [](RecordingSession&) {
         SetCtrlVal(prodparaconfpanel, PRODPARACONFPANEL_ENABLE3, 1);
         SetCtrlVal(prodparaconfpanel, PRODPARACONFPANEL_PARAMETER3, "A:1");
       },
       "Don't use the signs / \\ : . * ? \" < > | forParameter 3"},
      {"an existing file, Cancel", ExistingFileAnswered(2),
       "No file name or an existing file name was selected. \nRecording will not be done."},
      {"an existing file, the question closed", ExistingFileAnswered(-1),
       "No file name or an existing file name was selected. \nRecording will not be done."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // New panels, sensors and records for each case: a bad name left from the last one could
    // otherwise be refused first.
    SetUp();
    Configure(1, "Line1");
    SetRecordMode(0, 1, 1);
    c.arrange(*this);
    Menu(MENUBAR_DATAREC_START);
    EXPECT_TRUE(dialogs().sawText(c.message));
    const std::string old = ReadFile(FileOf("Line1"));
    // ReadFile gives empty text for a file that does not exist, as in the cases without one; a
    // header line here would mean that the run had begun to write.
    EXPECT_TRUE(old.empty() || old == "old") << old;
    EXPECT_FALSE(Dimmed(MENUBAR_DATAREC_START));
    EXPECT_TRUE(Dimmed(MENUBAR_DATAREC_STOP));
    EXPECT_FALSE(Dimmed(MENUBAR_FILE));
    TearDown();
  }
  SetUp();  // for the fixture's own TearDown
}

// A data folder that is missing or cannot be written: the message names the file and the
// reason, the run does not start and no file is left behind.
TEST_F(RecordingSession, AFolderThatCannotTakeTheFilesIsNamedWithTheReason) {
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path("locked"))));
  ReadOnlyFolder locked(path("locked"));
  if (!locked.ok()) GTEST_SKIP() << "no read-only folder: the test " << locked.whyNot();
  const struct {
    const char* what;
    std::string folder;
    int error;
  } cases[] = {
      {"a folder that does not exist", path("missing"), ENOENT},
      {"a folder that cannot be written", path("locked"), locked.error()},
  };
  Configure(1, "Line1");
  Configure(2, "Line2");
  SetRecordMode(0, 1, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs().shown.clear();
    SetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_DIRECTORY, c.folder);
    Menu(MENUBAR_DATAREC_START);
    const std::string file = c.folder + "/_Line1.dat";
    EXPECT_TRUE(dialogs().sawText("Can not create Output File.\n" + file + "\n" + SystemErrorText(c.error)))
        << (dialogs().shown.empty() ? "" : dialogs().shown.back().text);
    EXPECT_FALSE(RunRecording());
    EXPECT_FALSE(Dimmed(MENUBAR_DATAREC_START));
    EXPECT_TRUE(QDir(QString::fromStdString(path("locked"))).isEmpty());
  }
}

TEST_F(RecordingSession, FileNamesFromParametersOrFromAChosenPath) {
  Configure(1, "Line1");
  SetRecordMode(0, 1, 1);
  SetCtrlVal(prodparaconfpanel, PRODPARACONFPANEL_ENABLE1, 1);
  SetCtrlVal(prodparaconfpanel, PRODPARACONFPANEL_PARAMETER1, "A4711");
  SetCtrlVal(prodparaconfpanel, PRODPARACONFPANEL_ENABLE6, 1);
  SetCtrlVal(prodparaconfpanel, PRODPARACONFPANEL_PARAMETER6, "Batch number");
  SetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_USEPARA1, 1);
  SetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_USEPARA6, 1);
  SetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_EXTENSION, "txt");
  // Parameter 6 holds a label, so its value is asked for: "Bad/7" is refused for the slash and
  // asked again, "Batch7" is taken. Parameter 1 goes into the name as typed, giving
  // A4711_Batch7_Line1.txt.
  dialogs().promptAnswers = {"Bad/7", "Batch7"};
  Menu(MENUBAR_DATAREC_START);
  EXPECT_TRUE(dialogs().sawText("Don't use the signs / \\ : . * ? \" < > | forParameter 6"));
  const auto lines = Lines(ReadFile(DataDir() + "/A4711_Batch7_Line1.txt"));
  ASSERT_GE(lines.size(), 5u);
  // Parameter lines push the column names down: index 2 is where the other tests find them.
  EXPECT_EQ(lines[2], "Parameter 1:\tA4711");
  EXPECT_EQ(lines[3], "Parameter 6:\tBatch number = Batch7");

  // A chosen path: a point in a folder's name stays, the file's own extension goes.
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path("lot.5"))));
  SetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_MANUALLY, 1);
  dialogs().promptAnswers = {"Batch8"};
  // run.csv becomes run_Line1.txt: .csv is dropped, then the sensor name and the configured txt
  // are added. The parameter values stay out of a chosen name.
  dialogs().fileAnswers = {path("lot.5/run.csv")};
  Menu(MENUBAR_DATAREC_START);
  EXPECT_TRUE(QFile::exists(QString::fromStdString(path("lot.5/run_Line1.txt"))));
}

TEST_F(RecordingSession, ALineThatCannotBeWrittenIsCountedAndShownAndTheNextGoodLineClearsIt) {
  Configure(1, "Line1");
  SetRecordMode(1, 1, 1);
  SetColumns({0, 0, 0, 0, 0, 1});
  const QString file = QString::fromStdString(FileOf("Line1"));
  bool shownWhileBroken = false;
  std::string statusWhileBroken;
  After(1.3, [&] {  // the file turns into a folder: appending fails
    QFile::remove(file);
    QDir().mkdir(file);
  });
  After(2.6, [&] {
    // Lamp and status are read before rmdir frees the path, while lines still fail.
    shownWhileBroken = Visible(BlockOf(1).panel, BlockOf(1).failure);
    GetCtrlVal(BlockOf(1).panel, BlockOf(1).status, &statusWhileBroken);
    QDir().rmdir(file);
  });
  // Leaves 1.8 s after the path is free for a good line to arrive and clear the message.
  After(4.4, [] { Menu(MENUBAR_DATAREC_STOP); });
  Menu(MENUBAR_DATAREC_START);

  EXPECT_TRUE(shownWhileBroken);
  EXPECT_EQ(statusWhileBroken, "Can not write to output file.");
  EXPECT_GE(rec[1].linesFailed, 1);
  // Taken from the counter and not from the file, because lines written before the break were
  // deleted with the file.
  EXPECT_GE(rec[1].linesWritten, 2);
  EXPECT_FALSE(Visible(BlockOf(1).panel, BlockOf(1).failure));
  std::string status;
  GetCtrlVal(BlockOf(1).panel, BlockOf(1).status, &status);
  EXPECT_EQ(status, "SIM SENSOR 1");
}

TEST_F(RecordingSession, DecliningToReplaceTheFilesLeavesTheLastRunsPanelsAsTheyWere) {
  Configure(1, "Line1");
  SetRecordMode(0, 1, 3);
  Menu(MENUBAR_DATAREC_START);
  const SensorBlockControls b = BlockOf(1);
  auto* chart = qobject_cast<StripChart*>(widget(b.panel, b.chart));
  ASSERT_NE(chart, nullptr);
  // A copy, so that it can be compared after the second Start has had its chance to clear the
  // chart.
  const std::vector<double> trace = chart->trace(0);
  ASSERT_FALSE(trace.empty());
  // A chart of zeros could look the same before and after a reset and prove nothing.
  ASSERT_NE(trace.back(), 0.0) << "the run's values are on the chart";
  double mean = 0;
  GetCtrlVal(b.panel, b.mean, &mean);

  dialogs().chooseAnswers = {2};  // Cancel
  Menu(MENUBAR_DATAREC_START);
  ASSERT_TRUE(dialogs().sawText("No file name or an existing file name was selected. \nRecording will not be done."));
  EXPECT_EQ(chart->trace(0), trace);
  // Three values from the first run; a Start that cleared the record before asking would show 0
  // here.
  EXPECT_EQ(rec[1].anzData, 3);
  double meanAfter = 0;
  GetCtrlVal(b.panel, b.mean, &meanAfter);
  EXPECT_EQ(meanAfter, mean);
}
