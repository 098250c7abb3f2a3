// The station under link faults: eight sensors (1 to 4 over TCP, 5 to 8 on pseudo-terminals)
// sending 100 values a second in a triggered run. The data files must hold every value a
// sensor sent while its link held, and nothing that is not a value a sensor sent; what the
// program had to drop is counted and shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include "config/disk_full.h"
#include "monitor/config/connection_sets.h"
#include "monitor/record_state.h"
#include "monitor/recording_run.h"
#include "monitor/recording_session.h"
#include "monitor/sensor_controls.h"
#include "platform/files.h"
#include "platform/panel_registry.h"
#include "platform/ui_runtime.h"
#include "sensor/link.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

using namespace vemo;

namespace {

class LinkFaults : public RecordingSession {
 protected:
  void SetUp() override {
    RecordingSession::SetUp();
    SetRecordMode(2, 1, 1);
    SetColumns({0, 0, 0, 0, 0, 1});
  }
  void TearDown() override {
    for (Link& link : links) link.answers().setCapacity(AnswerQueue::kDefaultFrames);
    RecordingSession::TearDown();
  }

  void SendAt100PerSecond(int n) {
    auto o = sensor_[n]->options();
    o.triggerRateHz = 100;
    if (n == 2 || n == 7) o.faults.garbageBytes = 5;
    if (n == 3 || n == 6) o.faults.splitPieceBytes = 7;
    sensor_[n]->setOptions(o);
    Configure(n, "Line" + std::to_string(n));
  }
  // Data lines of sensor n's file; each must be a value the sensor sent (GF constant).
  long CheckedLines(int n) {
    const auto lines = Lines(ReadFile(FileOf("Line" + std::to_string(n))));
    char gf[32];
    std::snprintf(gf, sizeof gf, "%f\t", 80.0 + n);
    long bad = 0;
    for (std::size_t i = 3; i < lines.size(); ++i)
      if (lines[i].size() < 20 || lines[i].substr(20) != gf) ++bad;
    EXPECT_EQ(bad, 0) << "sensor " << n << ": lines that are no value the sensor sent";
    return long(lines.size()) - 3;
  }
  static long Sent(const vemo_sim::Sensor& s) { return long(s.answersSent()) - 1; }  // less the version
  static std::string Status(int n) {
    std::string s;
    GetCtrlVal(BlockOf(n).panel, BlockOf(n).status, &s);
    return s;
  }
};

// A pause of 3 or 6 s piles up 300 or 600 values on every link; all are recorded after
// Continue, whole and in order, with junk and answers in pieces on some links.
class LinkBacklog : public LinkFaults, public ::testing::WithParamInterface<double> {};

TEST_P(LinkBacklog, EveryValueSentDuringAPauseIsRecordedAfterContinue) {
  for (int n = 1; n <= 8; ++n) SendAt100PerSecond(n);
  const double pause = GetParam();
  After(0.5, [] { Menu(MENUBAR_DATAREC_PAUSE); });
  After(0.5 + pause, [] { Menu(MENUBAR_DATAREC_CONTINUE); });
  StopAfter(1.5 + pause);
  Menu(MENUBAR_DATAREC_START);

  for (int n = 1; n <= 8; ++n) {
    EXPECT_GT(Sent(*sensor_[n]), long(100 * pause)) << n;
    EXPECT_EQ(CheckedLines(n), Sent(*sensor_[n])) << "sensor " << n;
    EXPECT_EQ(rec[n].framesDropped, 0) << n;
    EXPECT_FALSE(Visible(BlockOf(n).panel, BlockOf(n).failure)) << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Pauses, LinkBacklog, ::testing::Values(3.0, 6.0));

// The window's loop held up for a second right across the moment the sensors fall silent
// (a loaded machine): Stop still comes only after their last answers, which take 5 ms to
// arrive in 7-byte pieces, are in; every value sent is recorded.
TEST_F(LinkFaults, ALoopHeldUpAsTheSensorsFallSilentCutsNoAnswerAtStop) {
  for (int n : {3, 6}) {
    SendAt100PerSecond(n);
    vemo_sim::Faults f = sensor_[n]->faults();
    f.splitPauseMs = 1;
    sensor_[n]->setFaults(f);
  }
  After(1.9, [] { std::this_thread::sleep_for(std::chrono::seconds(1)); });
  StopAfter(2.0);
  Menu(MENUBAR_DATAREC_START);
  for (int n : {3, 6}) {
    EXPECT_GT(Sent(*sensor_[n]), 100) << n;
    EXPECT_EQ(CheckedLines(n), Sent(*sensor_[n])) << "sensor " << n;
  }
}

// When a link's bound is reached anyway, whole values go, counted; the file holds only
// values the sensor sent, and the loss is shown in the status line and the lamps.
TEST_F(LinkFaults, AFullQueueDropsWholeValuesCountsThemAndShowsIt) {
  for (int n : {2, 6}) SendAt100PerSecond(n);
  for (int n : {2, 6}) links[n].answers().setCapacity(50);
  After(0.3, [] { Menu(MENUBAR_DATAREC_PAUSE); });
  // The loss is shown while it happens, not only after Continue.
  std::string statusWhilePaused[9];
  After(2.0, [&] {
    for (int n : {2, 6}) statusWhilePaused[n] = Status(n);
  });
  After(2.3, [] { Menu(MENUBAR_DATAREC_CONTINUE); });
  StopAfter(3.0);
  Menu(MENUBAR_DATAREC_START);
  for (int n : {2, 6})
    EXPECT_NE(statusWhilePaused[n].find(" values dropped: the program could not keep up."), std::string::npos)
        << n << ": " << statusWhilePaused[n];

  for (int n : {2, 6}) {
    const long lines = CheckedLines(n);
    EXPECT_GT(rec[n].framesDropped, 100) << n;
    EXPECT_EQ(lines + rec[n].framesDropped, Sent(*sensor_[n])) << n;
    EXPECT_EQ(Status(n), std::to_string(rec[n].framesDropped) + " values dropped: the program could not keep up.");
    EXPECT_TRUE(Visible(BlockOf(n).panel, BlockOf(n).failure)) << n;
    EXPECT_TRUE(Visible(mainpanel, BlockOf(n).mainFailure)) << n;
  }
}

// A TCP sensor that resets its conversation and a serial device that vanishes are shown at
// once in the same way; every value that arrived before is in the file; the others go on.
TEST_F(LinkFaults, AResetConversationAndAVanishedDeviceAreShownAlikeAndTheOthersGoOn) {
  // As described, without reconnection: the lost sensors stay out of the run.
  SetCtrlVal(recordconfpanel, RECORDCONFPANEL_RECONNECT, 0);
  for (int n : {1, 2, 5, 6}) SendAt100PerSecond(n);
  long sentBeforeLoss[9] = {};
  After(1.0, [&] {
    for (int n : {2, 6}) {
      sentBeforeLoss[n] = Sent(*sensor_[n]);
      sensor_[n]->dropClient();
    }
  });
  bool shownAtOnce = true;
  After(1.5, [&] {
    for (int n : {2, 6})
      shownAtOnce = shownAtOnce && Status(n) == "Sensor is Disconnected." &&
                    Visible(BlockOf(n).panel, BlockOf(n).failure) && Visible(mainpanel, BlockOf(n).mainFailure);
  });
  StopAfter(2.0);
  Menu(MENUBAR_DATAREC_START);

  EXPECT_TRUE(shownAtOnce) << "the loss is shown while the run goes on";
  for (int n : {2, 6}) {
    EXPECT_EQ(Status(n), "Sensor is Disconnected.") << n;
    EXPECT_FALSE(SensorPolled(n)) << n;
    int colour = 0;
    GetCtrlAttribute(mainpanel, BlockOf(n).mainGf, ATTR_TEXT_BGCOLOR, &colour);
    EXPECT_EQ(colour, VAL_LT_GRAY) << n << ": the last value is not shown as current";
    // A device that vanishes takes what it was still sending with it.
    const long lines = CheckedLines(n);
    EXPECT_GE(lines, sentBeforeLoss[n]) << n;
    EXPECT_LE(lines, Sent(*sensor_[n])) << n;
  }
  for (int n : {1, 5}) {
    EXPECT_EQ(CheckedLines(n), Sent(*sensor_[n])) << n;
    EXPECT_GT(Sent(*sensor_[n]), 100) << n;
    EXPECT_FALSE(Visible(BlockOf(n).panel, BlockOf(n).failure)) << n;
  }
}

// Scope and connection sets use the PC's serial ports too; a recording afterwards finds
// every sensor.
class LinksAfterOtherUse : public RecordingSession {
 protected:
  void RecordTwoValues() {
    for (int n : {1, 5, 6}) Configure(n, "Line" + std::to_string(n));
    SetRecordMode(0, 1, 2);
    SetColumns({0, 0, 0, 0, 0, 1});
    Menu(MENUBAR_DATAREC_START);
    for (const auto& d : dialogs().shown) ADD_FAILURE() << d.title << ": " << d.text;
    for (int n : {1, 5, 6}) {
      EXPECT_EQ(Lines(ReadFile(FileOf("Line" + std::to_string(n)))).size(), 5u) << n;
      EXPECT_FALSE(Visible(BlockOf(n).panel, BlockOf(n).failure)) << n;
    }
  }
};

TEST_F(LinksAfterOtherUse, ARecordingAfterTheScopeWasOpenedAndClosed) {
  SetCtrlVal(interfacepanel, INTERFACEPANEL_PROTOCOL, 0);
  SetCtrlVal(interfacepanel, INTERFACEPANEL_COMPORT, 5);
  DisplayPanel(mainpanel);
  Menu(MENUBAR_TOOLS_SCOPE);
  std::string status;
  GetCtrlVal(parapanel, PARAPANEL_STATUS, &status);
  ASSERT_EQ(status, "SIM SENSOR 5");
  PanelOf(parapanel)->root->close();
  RecordTwoValues();
}

TEST_F(LinksAfterOtherUse, ARecordingAfterAConnectionSetWasTriedOnASerialPort) {
  SetCtrlVal(comconfpanel, COMCONFPANEL_PROTOCOL, 0);
  SetCtrlVal(comconfpanel, COMCONFPANEL_COMPORT, 6);
  ConfTryToConnect();
  std::string status;
  GetCtrlVal(comconfpanel, COMCONFPANEL_STATUS, &status);
  ASSERT_EQ(status, "SIM SENSOR 6");
  RecordTwoValues();
}

}  // namespace

namespace {

// The disk fills in the middle of a run (this process's files cannot grow beyond a limit
// that falls inside a line) and frees up again: every data file holds whole lines only,
// each a value the sensor sent; the lines that could not be written are counted, and the
// message clears when lines go in again.
TEST_F(LinkFaults, AFullDiskLeavesWholeLinesOnlyAndTheRunGoesOn) {
  for (int n : {1, 5}) SendAt100PerSecond(n);
  std::optional<config_test::DiskFull> full;
  bool shownWhileFull = false;
  After(0.8, [&] {
    long size = 0, longest = 0;
    for (int n : {1, 5})
      if (GetFileInfo(FileOf("Line" + std::to_string(n)), &size) == 1) longest = std::max(longest, size);
    full.emplace(rlim_t(longest + 40 * 32 + 13));  // 40 lines more, then 13 bytes of one
  });
  After(1.8, [&] {
    shownWhileFull = Visible(BlockOf(1).panel, BlockOf(1).failure) && Status(1) == "Can not write to output file.";
    full.reset();
  });
  StopAfter(2.6);
  Menu(MENUBAR_DATAREC_START);

  EXPECT_TRUE(shownWhileFull);
  for (int n : {1, 5}) {
    const std::string text = ReadFile(FileOf("Line" + std::to_string(n)));
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << n;
    const long lines = CheckedLines(n);
    EXPECT_GT(rec[n].linesFailed, 10) << n;
    EXPECT_EQ(lines, rec[n].linesWritten) << n;
    EXPECT_EQ(lines + rec[n].linesFailed, Sent(*sensor_[n])) << n;
    EXPECT_FALSE(Visible(BlockOf(n).panel, BlockOf(n).failure)) << n;
  }
}

// While values cannot be written, the block says so whatever else happens: the sensor lost
// and back (its version shown on return) does not hide that every value is still lost.
TEST_F(LinkFaults, AWriteFailureStaysShownAcrossALostAndReturnedSensor) {
  SetCtrlVal(recordconfpanel, RECORDCONFPANEL_RECONNECT, 1);
  SendAt100PerSecond(1);
  std::optional<config_test::DiskFull> full;
  std::string statusAfterReturn;
  long returnsWhileFull = 0;
  After(0.8, [&] {
    long size = 0;
    GetFileInfo(FileOf("Line1"), &size);
    full.emplace(rlim_t(size + 20 * 32));
  });
  After(1.3, [this] { sensor_[1]->dropClient(); });
  After(2.8, [&] {
    statusAfterReturn = Status(1);
    returnsWhileFull = rec[1].returns;
    full.reset();
  });
  StopAfter(3.4);
  Menu(MENUBAR_DATAREC_START);

  EXPECT_EQ(returnsWhileFull, 1);
  EXPECT_EQ(statusAfterReturn, "Can not write to output file.");
  EXPECT_GT(rec[1].linesFailed, 10);
  EXPECT_EQ(Status(1), "SIM SENSOR 1");  // lines go in again: the status is the sensor's
}

}  // namespace
