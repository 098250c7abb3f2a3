// Values that come in heaps, then nothing: a USB converter that buffers and hands on
// hundreds of answers in one piece, or a program that was held up for seconds while the
// sensors kept sending. Every value must be in its file as soon as the line is quiet, not
// only when the next bytes arrive or at Stop.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <string>
#include <thread>

#include "monitor/recording_session.h"
#include "sensor/link.h"
#include "ui/controls.h"

using namespace vemo;

namespace {

constexpr int kTcp = 1, kSerial = 5;
// How long a quiet line may hold values back before they must be in the file: well above
// a read turn (20 ms), far below the next burst.
constexpr double kQuietSeconds = 0.25;

class LinkBursts : public RecordingSession {
 protected:
  void SetUp() override {
    RecordingSession::SetUp();
    SetRecordMode(2, 1, 1);
    SetColumns({0, 0, 0, 0, 0, 1});
  }
  void SendAt100PerSecond(int n, int burst) {
    auto o = sensor_[n]->options();
    o.triggerRateHz = 100;
    o.faults.burstAnswers = burst;
    sensor_[n]->setOptions(o);
    Configure(n, "Line" + std::to_string(n));
  }
  long LinesOf(int n) { return long(Lines(ReadFile(FileOf("Line" + std::to_string(n)))).size()) - 3; }
  long Sent(int n) const { return long(sensor_[n]->answersSent()) - 1; }  // less the version

  // Every 50 ms during the run: once a sensor has sent nothing for kQuietSeconds, its file
  // holds everything it sent.
  void WatchQuietLines(double until) {
    clock_.start();
    Watch(until);
  }
  int quietChecks_[9] = {};

 private:
  void Watch(double until) {
    After(0.05, [this, until] {
      const double now = clock_.elapsed() / 1000.0;
      for (int n : {kTcp, kSerial}) {
        const long sent = Sent(n);
        if (sent != lastSent_[n]) {
          lastSent_[n] = sent;
          changedAt_[n] = now;
        } else if (sent > 0 && now - changedAt_[n] >= kQuietSeconds) {
          EXPECT_EQ(LinesOf(n), sent) << "sensor " << n << ", quiet for " << now - changedAt_[n] << " s";
          ++quietChecks_[n];
        }
      }
      if (now < until) Watch(until);
    });
  }
  QElapsedTimer clock_;
  long lastSent_[9] = {};
  double changedAt_[9] = {};
};

// Bursts of 200 answers, each one write followed by 2 s of quiet.
TEST_F(LinkBursts, EveryValueOfABurstIsRecordedWhileTheLineIsQuiet) {
  for (int n : {kTcp, kSerial}) SendAt100PerSecond(n, 200);
  WatchQuietLines(6.9);
  StopAfter(7.0);
  Menu(MENUBAR_DATAREC_START);
  for (int n : {kTcp, kSerial}) {
    EXPECT_GE(Sent(n), 400) << n;
    EXPECT_EQ(LinesOf(n), Sent(n)) << "sensor " << n;
    EXPECT_GT(quietChecks_[n], 10) << "the line was never quiet: " << n;
  }
}

// The program held up for 3 s while 300 values a sensor pile up; then the sensors fall
// silent. What piled up is in the files right after, not at Stop.
TEST_F(LinkBursts, ValuesThatPiledUpDuringAStallAreRecordedRightAfterIt) {
  for (int n : {kTcp, kSerial}) SendAt100PerSecond(n, 0);
  After(1.0, [this] {
    std::this_thread::sleep_for(std::chrono::seconds(3));
    for (int n : {kTcp, kSerial}) {
      vemo_sim::Faults f = sensor_[n]->faults();
      f.silenceAfterAnswers = 0;
      sensor_[n]->setFaults(f);
    }
  });
  WatchQuietLines(5.0);
  After(5.2, [] { Menu(MENUBAR_DATAREC_STOP); });
  Menu(MENUBAR_DATAREC_START);
  for (int n : {kTcp, kSerial}) {
    EXPECT_GE(Sent(n), 350) << n;
    EXPECT_EQ(LinesOf(n), Sent(n)) << "sensor " << n;
    EXPECT_GT(quietChecks_[n], 5) << n;
  }
}

}  // namespace
