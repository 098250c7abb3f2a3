// The real program and simulator as processes, a TCP and a serial sensor each: a converter
// that hands on 200 values in one piece, then nothing; a program stopped for 3 s (SIGSTOP)
// while the sensors send, which fall silent meanwhile. Every value is in the files as soon
// as it arrived, not when the next bytes come or at the end.
#include <signal.h>

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>

#include "process/station_process.h"

namespace {

long Fewest(const std::vector<long>& counts) {
  return counts.size() < 2 ? -1 : *std::min_element(counts.begin(), counts.end());
}

class StationIntake : public StationProcess {};

TEST_F(StationIntake, EveryBurstIsInTheFilesWhileTheLineIsQuiet) {
  constexpr long kBurst = 200, kBursts = 3;
  // 200 values a second, written 200 at a time: one write a second, then quiet.
  ASSERT_TRUE(StartSimulator({"--rate", "200", "--noise", "0", "--burst", QString::number(kBurst), "--silence-after",
                              QString::number(kBurst * kBursts + 1), "--tcp", "0", "--pty",
                              QString::fromStdString(lineSensorPty())}));
  WriteStation();
  StartProgram();
  // A count between two bursts' worth may be seen while a burst is being written; it
  // must not last.
  QElapsedTimer clock, between;
  clock.start();
  double longestBetween = 0;
  while (Fewest(DataLineCounts()) < kBurst * kBursts && clock.elapsed() < 30000 &&
         program_.state() == QProcess::Running) {
    const std::vector<long> counts = DataLineCounts();
    const bool partial = std::any_of(counts.begin(), counts.end(), [](long c) { return c > 0 && c % kBurst; });
    if (!partial)
      between.invalidate();
    else if (!between.isValid())
      between.start();
    else
      longestBetween = std::max(longestBetween, between.elapsed() / 1000.0);
    QThread::msleep(20);
  }
  EXPECT_EQ(Fewest(DataLineCounts()), kBurst * kBursts) << ProgramErrors();
  EXPECT_LT(longestBetween, 0.3) << "a burst was recorded only in part for that long";
  ASSERT_TRUE(EndWith(SIGTERM, 5));
  EXPECT_EQ(program_.exitCode(), 0) << ProgramErrors();
  for (long lines : DataLineCounts()) EXPECT_EQ(lines, kBurst * kBursts);
}

TEST_F(StationIntake, WhatPiledUpWhileTheProgramWasStoppedIsRecordedRightAfter) {
  constexpr long kValues = 500;  // 100 a second: they end while the program is stopped
  ASSERT_TRUE(StartSimulator({"--rate", "100", "--noise", "0", "--silence-after", QString::number(kValues + 1), "--tcp",
                              "0", "--pty", QString::fromStdString(lineSensorPty())}));
  WriteStation();
  StartProgram();
  ASSERT_TRUE(AwaitLines(50, 20)) << ProgramErrors();
  const long before = Fewest(DataLineCounts());
  ::kill(pid_t(program_.processId()), SIGSTOP);
  QThread::msleep(6000);  // the sensors send the rest and fall silent
  ::kill(pid_t(program_.processId()), SIGCONT);
  QElapsedTimer clock;
  clock.start();
  while (Fewest(DataLineCounts()) < kValues && clock.elapsed() < 5000) QThread::msleep(10);
  const double late = clock.elapsed() / 1000.0;
  EXPECT_LT(before, kValues - 300) << "the stop came too late to pile anything up";
  EXPECT_EQ(Fewest(DataLineCounts()), kValues) << ProgramErrors();
  EXPECT_LT(late, 0.3) << "what piled up came that long after the program went on";
  ASSERT_TRUE(EndWith(SIGTERM, 5));
  EXPECT_EQ(program_.exitCode(), 0) << ProgramErrors();
}

}  // namespace
