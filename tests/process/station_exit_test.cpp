// However a line PC ends the station mid-run (a shutdown's SIGTERM, a closed terminal's
// SIGHUP, Ctrl+C's SIGINT), the program ends with code 0 within 5 s, without a crash or a
// sanitizer's report, and every value the sensors sent before the end is in a whole file.
#include <signal.h>

#include <QThread>

#include "process/station_process.h"
#include "process/x_display.h"

namespace {

// Each sensor sends this many values, then falls silent while the run goes on.
constexpr long kValues = 300;

struct Ending {
  const char* name;
  int signal;
};

class StationExit : public StationProcess {
 protected:
  // A run of two sensors (TCP and serial) that sent kValues each and went quiet.
  void StartRecording() {
    // The version answer counts as an answer too.
    const QString answers = QString::number(kValues + 1);
    ASSERT_TRUE(StartSimulator({"--rate", "200", "--noise", "0", "--silence-after", answers, "--tcp", "0", "--pty",
                                QString::fromStdString(lineSensorPty())}));
    WriteStation();
    StartProgram();
    ASSERT_TRUE(AwaitLines(kValues, 20)) << ProgramErrors();
    QThread::msleep(300);  // the run goes on with quiet sensors
  }
  // After the end: code 0, no report, every value in whole files.
  void ExpectCleanEnd() {
    EXPECT_EQ(program_.exitStatus(), QProcess::NormalExit) << ProgramErrors();
    EXPECT_EQ(program_.exitCode(), 0) << ProgramErrors();
    EXPECT_EQ(ProgramErrors().find("Sanitizer"), std::string::npos) << ProgramErrors();
    EXPECT_EQ(ProgramErrors().find("runtime error"), std::string::npos) << ProgramErrors();
    const std::vector<std::string> files = DataFiles();
    ASSERT_EQ(files.size(), 2u);
    for (const std::string& f : files) {
      const std::string text = FileText(f);
      EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << f;
    }
    for (long lines : DataLineCounts()) EXPECT_EQ(lines, kValues);
  }
};

class StationSignalled : public StationExit, public ::testing::WithParamInterface<Ending> {};

TEST_P(StationSignalled, EndsWithCodeZeroAndEveryValueInWholeFiles) {
  StartRecording();
  ASSERT_TRUE(EndWith(GetParam().signal, 5)) << "still running 5 s after " << GetParam().name;
  ExpectCleanEnd();
}

INSTANTIATE_TEST_SUITE_P(Signals, StationSignalled,
                         ::testing::Values(Ending{"SIGTERM", SIGTERM}, Ending{"SIGHUP", SIGHUP},
                                           Ending{"SIGINT", SIGINT}),
                         [](const auto& info) { return std::string(info.param.name); });

// The operator's ways on a real X server: the window's close box and File -> Exit by its
// key, each answered "Stop and close" by keyboard (the cautious Cancel is the default).
struct WindowEnding {
  const char* name;
  bool closeBox;
};

class StationClosed : public StationExit, public ::testing::WithParamInterface<WindowEnding> {
 protected:
  void SetUp() override {
    StationExit::SetUp();
    if (x_.empty()) GTEST_SKIP() << "Xvfb is not installed";
    qputenv("DISPLAY", x_.name().c_str());
  }
  void TearDown() override {
    qunsetenv("DISPLAY");
    StationExit::TearDown();
  }
  XDisplay x_;
};

TEST_P(StationClosed, EndsWithCodeZeroAndEveryValueInWholeFiles) {
  StartRecording();
  const unsigned long main = x_.AwaitWindow("VEMO Monitoring", 10);
  ASSERT_NE(main, 0u);
  if (GetParam().closeBox)
    ASSERT_TRUE(x_.Close(main));
  else
    ASSERT_TRUE(x_.Keys(main, "ctrl+q"));
  const unsigned long question = x_.AwaitWindow("ATTENTION!", 10);
  ASSERT_NE(question, 0u) << "no question before a running recording is stopped";
  ASSERT_TRUE(x_.Keys(question, "shift+Tab space"));
  ASSERT_TRUE(program_.waitForFinished(5000)) << "still running 5 s after the answer";
  ExpectCleanEnd();
}

INSTANTIATE_TEST_SUITE_P(Windows, StationClosed,
                         ::testing::Values(WindowEnding{"CloseBox", true}, WindowEnding{"FileExit", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
