// However a line PC ends the station mid-run (a shutdown's SIGTERM, a closed terminal's
// SIGHUP, Ctrl+C's SIGINT), the program ends with code 0 within 5 s, without a crash or a
// sanitizer's report, and every value the sensors sent before the end is in a whole file.
#include <signal.h>

#include <QThread>

#include "process/station_process.h"

namespace {

// Each sensor sends this many values, then falls silent while the run goes on.
constexpr long kValues = 300;

struct Ending {
  const char* name;
  int signal;
};

class StationExit : public StationProcess, public ::testing::WithParamInterface<Ending> {};

TEST_P(StationExit, EndsWithCodeZeroAndEveryValueInWholeFiles) {
  // The version answer counts as an answer too.
  const QString answers = QString::number(kValues + 1);
  ASSERT_TRUE(StartSimulator({"--rate", "200", "--noise", "0", "--silence-after", answers, "--tcp", "0",
                              "--pty", QString::fromStdString(lineSensorPty())}));
  WriteStation();
  StartProgram();
  ASSERT_TRUE(AwaitLines(kValues, 20)) << ProgramErrors();
  QThread::msleep(300);  // the run goes on with quiet sensors

  ASSERT_TRUE(EndWith(GetParam().signal, 5)) << "still running 5 s after " << GetParam().name;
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

INSTANTIATE_TEST_SUITE_P(Signals, StationExit,
                         ::testing::Values(Ending{"SIGTERM", SIGTERM}, Ending{"SIGHUP", SIGHUP},
                                           Ending{"SIGINT", SIGINT}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
