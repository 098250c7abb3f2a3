// The data files of runs on the station: earlier runs' files are kept unless the operator
// deletes them, a file another program records into is refused, a line is in the file the
// moment it is written, and a folder that goes away and comes back loses only the lines
// in between.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <ctime>
#include <regex>

#include "monitor/data_files.h"
#include "monitor/output_files.h"
#include "monitor/record_state.h"
#include "monitor/recording_session.h"
#include "monitor/sensor_controls.h"
#include "platform/ui_runtime.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

using namespace vemo;

namespace {

const std::string kNoRun = "No file name or an existing file name was selected. \nRecording will not be done.";

class DataFiles : public RecordingSession {
 protected:
  // A start time in a name lies within [before, after] (whole seconds).
  static void ExpectStampWithin(const std::string& fileName, std::time_t before, std::time_t after) {
    const QDateTime t = QDateTime::fromString(QString::fromStdString(fileName.substr(0, 19)), "yyyy-MM-dd_HH-mm-ss");
    ASSERT_TRUE(t.isValid()) << fileName;
    EXPECT_GE(t.toSecsSinceEpoch(), before) << fileName;
    EXPECT_LE(t.toSecsSinceEpoch(), after) << fileName;
  }
  static int ShownChoices(const ScriptedDialogs& d) {
    int n = 0;
    for (const auto& s : d.shown) n += s.kind == "choose";
    return n;
  }
  // Sensors send on their own, 100 values a second; the run is stopped after they went
  // quiet, so that every value sent has arrived.
  void SendAt100PerSecond(int n) {
    auto o = sensor_[n]->options();
    o.triggerRateHz = 100;
    sensor_[n]->setOptions(o);
    Configure(n, "Line" + std::to_string(n));
  }
  static long Sent(const vemo_sim::Sensor& s) { return long(s.answersSent()) - 1; }  // less the version
  // Data lines of sensor n's file, each checked to be a value the sensor sent.
  long CheckedLines(int n) {
    const auto lines = Lines(ReadFile(FileOf("Line" + std::to_string(n))));
    char gf[32];
    std::snprintf(gf, sizeof gf, "%f\t", 80.0 + n);
    for (std::size_t i = 3; i < lines.size(); ++i)
      if (lines[i].size() < 20 || lines[i].substr(20) != gf) ADD_FAILURE() << n << ": " << lines[i];
    return long(lines.size()) - 3;
  }
  static std::string Status(int n) {
    std::string s;
    GetCtrlVal(BlockOf(n).panel, BlockOf(n).status, &s);
    return s;
  }
};

TEST_F(DataFiles, TwoRunsInARowWithKeepBothKeepTheFirstRunsFilesAndStampTheSecondsNames) {
  for (int n : {1, 5}) Configure(n, "Line " + std::to_string(n));
  SetRecordMode(0, 1, 2);
  SetColumns({0, 0, 0, 0, 0, 1});
  Menu(MENUBAR_DATAREC_START);
  const std::string first1 = ReadFile(FileOf("Line 1")), first5 = ReadFile(FileOf("Line 5"));
  ASSERT_EQ(Lines(first1).size(), 5u);
  ASSERT_EQ(Lines(first5).size(), 5u);
  ASSERT_TRUE(dialogs().shown.empty());

  const std::time_t before = std::time(nullptr);
  Menu(MENUBAR_DATAREC_START);  // the question's default: Keep both
  const std::time_t after = std::time(nullptr);

  ASSERT_EQ(ShownChoices(dialogs()), 1);
  EXPECT_EQ(dialogs().shown[0].title, "ATTENTION!");
  EXPECT_EQ(dialogs().shown[0].text.rfind("Attention! The following file(s) already exist(s):\r\n" + FileOf("Line 1") +
                                              "\r\n" + FileOf("Line 5") + "\r\n",
                                          0),
            0u)
      << dialogs().shown[0].text;
  EXPECT_EQ(ReadFile(FileOf("Line 1")), first1);
  EXPECT_EQ(ReadFile(FileOf("Line 5")), first5);
  const auto stamped1 = Stamped("Line 1"), stamped5 = Stamped("Line 5");
  ASSERT_EQ(stamped1.size(), 1u);
  ASSERT_EQ(stamped5.size(), 1u);
  EXPECT_EQ(stamped1[0].substr(0, 20), stamped5[0].substr(0, 20)) << "one start time for the run";
  ExpectStampWithin(stamped1[0], before, after);
  EXPECT_EQ(rec[1].recordFileName, DataDir() + "/" + stamped1[0]);
  const auto lines = Lines(ReadFile(DataDir() + "/" + stamped1[0]));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1], "Sensor:\tLine 1");
}

TEST_F(DataFiles, AFileLeftBehindByAKilledRunIsKeptByteForByte) {
  Configure(1, "Line1");
  SetRecordMode(0, 1, 1);
  const std::string leftover =
      "\t\tData Monitoring Results \r\nSensor:\tLine1\r\nDate\tTime\tGF\t\r\n"
      "03-15-2010\t14:02:33\t87.400000\t\r\n03-15-2010\t14:0";
  Write(FileOf("Line1"), leftover);
  Menu(MENUBAR_DATAREC_START);
  EXPECT_EQ(ShownChoices(dialogs()), 1);
  EXPECT_EQ(ReadFile(FileOf("Line1")), leftover);
  ASSERT_EQ(Stamped("Line1").size(), 1u);
  EXPECT_EQ(Lines(ReadFile(DataDir() + "/" + Stamped("Line1")[0])).size(), 4u);
}

TEST_F(DataFiles, WithTheStartTimeAlwaysInTheNamesNoQuestionIsAskedAndNothingOverwritten) {
  Configure(1, "Line1");
  SetRecordMode(0, 1, 1);
  SetColumns({0, 0, 0, 0, 0, 1});
  SetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_ADDSTARTTIME, 1);
  Write(FileOf("Line1"), "old");
  const std::time_t before = std::time(nullptr);
  Menu(MENUBAR_DATAREC_START);
  Menu(MENUBAR_DATAREC_START);
  const std::time_t after = std::time(nullptr);
  for (const auto& d : dialogs().shown) ADD_FAILURE() << d.kind << ": " << d.text;
  EXPECT_EQ(ReadFile(FileOf("Line1")), "old");
  const auto stamped = Stamped("Line1");
  ASSERT_EQ(stamped.size(), 2u) << "a run lasts over a second: two start times";
  for (const std::string& name : stamped) {
    ExpectStampWithin(name, before, after);
    EXPECT_EQ(Lines(ReadFile(DataDir() + "/" + name)).size(), 4u) << name;
  }
}

// Sensor 1's file exists, sensor 2's does not, sensor 3's is held by another recorder:
// the run is refused with a message naming the held file, and no file is touched or made.
TEST_F(DataFiles, AFileAnotherProgramRecordsIntoRefusesTheRunAndNoFileIsTouched) {
  for (int n : {1, 2, 3}) Configure(n, "Line" + std::to_string(n));
  SetRecordMode(0, 1, 1);
  Write(FileOf("Line1"), "run of yesterday\r\n");
  Write(FileOf("Line3"), "being recorded\r\n");
  const int other = ::open(FileOf("Line3").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);

  dialogs().chooseAnswers = {1};  // Delete
  Menu(MENUBAR_DATAREC_START);
  EXPECT_TRUE(
      dialogs().sawText("Another program records into the file\n" + FileOf("Line3") + "\nRecording will not be done."));
  EXPECT_EQ(ReadFile(FileOf("Line1")), "run of yesterday\r\n");
  EXPECT_EQ(ReadFile(FileOf("Line3")), "being recorded\r\n");
  EXPECT_FALSE(QFile::exists(QString::fromStdString(FileOf("Line2"))));
  EXPECT_FALSE(Dimmed(MENUBAR_DATAREC_START));

  ::close(other);
  dialogs().shown.clear();
  dialogs().chooseAnswers = {1};
  Menu(MENUBAR_DATAREC_START);
  for (int n : {1, 2, 3}) EXPECT_EQ(Lines(ReadFile(FileOf("Line" + std::to_string(n)))).size(), 4u) << n;
}

// Whatever the run has counted as written, a reader finds in the file at that moment; the
// file is not closed between lines, only by CloseDataFiles.
TEST_F(DataFiles, ALineIsInTheFileForAnyReaderTheMomentItIsWritten) {
  SendAt100PerSecond(1);
  SetRecordMode(2, 1, 1);
  SetColumns({0, 0, 0, 0, 0, 1});
  auto openHere = [this] {
    for (const QFileInfo& fd : QDir("/proc/self/fd").entryInfoList(QDir::System | QDir::Files))
      if (fd.symLinkTarget().toStdString() == FileOf("Line1")) return true;
    return false;
  };
  int looks = 0;
  for (double at : {0.4, 0.7, 1.0, 1.3}) {
    After(at, [&] {
      const auto lines = Lines(ReadFile(FileOf("Line1")));
      EXPECT_EQ(long(lines.size()) - 3, rec[1].linesWritten) << "at " << at;
      EXPECT_GT(rec[1].linesWritten, 0) << "at " << at;
      EXPECT_TRUE(openHere()) << "at " << at;
      ++looks;
    });
  }
  StopAfter(1.5);
  Menu(MENUBAR_DATAREC_START);
  EXPECT_EQ(looks, 4);
  EXPECT_EQ(CheckedLines(1), Sent(*sensor_[1]));
  CloseDataFiles();
  EXPECT_FALSE(openHere());
}

// The data folder is renamed away (as a stick pulled out) and back during a run.
TEST_F(DataFiles, AFolderThatGoesAwayAndComesBackLosesOnlyTheLinesInBetween) {
  for (int n : {1, 5}) SendAt100PerSecond(n);
  SetRecordMode(2, 1, 1);
  SetColumns({0, 0, 0, 0, 0, 1});
  const QString data = QString::fromStdString(DataDir()), away = data + ".away";
  bool shownWhileAway = false;
  long writtenWhenBack[9] = {};
  After(0.8, [&] { ASSERT_TRUE(QDir().rename(data, away)); });
  After(2.6, [&] {
    shownWhileAway = Visible(BlockOf(1).panel, BlockOf(1).failure) && Status(1) == "Can not write to output file." &&
                     Visible(BlockOf(5).panel, BlockOf(5).failure);
    for (int n : {1, 5}) writtenWhenBack[n] = rec[n].linesWritten;
    ASSERT_TRUE(QDir().rename(away, data));
  });
  StopAfter(4.2);
  Menu(MENUBAR_DATAREC_START);

  EXPECT_TRUE(shownWhileAway);
  for (int n : {1, 5}) {
    SCOPED_TRACE(n);
    const std::string text = ReadFile(FileOf("Line" + std::to_string(n)));
    EXPECT_EQ(Lines(text)[1], "Sensor:\tLine" + std::to_string(n));
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    EXPECT_EQ(CheckedLines(n), rec[n].linesWritten);
    EXPECT_GT(rec[n].linesFailed, 50);
    EXPECT_GT(rec[n].linesWritten, writtenWhenBack[n] + 20) << "lines go on once the folder is back";
    EXPECT_EQ(rec[n].linesWritten + rec[n].linesFailed, Sent(*sensor_[n]));
    EXPECT_FALSE(Visible(BlockOf(n).panel, BlockOf(n).failure));
  }
}

}  // namespace
