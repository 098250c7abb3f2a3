// A run the program starts by itself: nothing it would ask may wait for an answer, earlier
// files stay as they are, and what the operator would have been asked or told comes back
// as text.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <memory>

#include "monitor/record_state.h"
#include "monitor/recording_run.h"
#include "monitor/recording_session.h"
#include "monitor/run_marker.h"
#include "monitor/sensor_controls.h"
#include "monitor/unattended_start.h"
#include "platform/ui_runtime.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

using namespace vemo;

namespace {

class UnattendedRun : public RecordingSession {
 protected:
  void ExpectNothingShown() {
    for (const auto& d : dialogs().shown) ADD_FAILURE() << d.kind << ": " << d.title << " " << d.text;
  }
  // The run started by itself goes on for a while, then is stopped.
  void RecordFor(double seconds) {
    After(seconds, [] { Menu(MENUBAR_DATAREC_STOP); });
    AwaitRunEnd();
  }
};

// Line 2 cannot be connected and lost sensors are not reconnected: it is left out, as
// "proceed anyway" does, and said so; the earlier file of Line 1 stays byte for byte, the
// run writes beside it under its start time.
// After a power cut the PC may be up before a sensor is: with lost sensors reconnected, a
// sensor that cannot be connected at the start is tried again until it answers, joins the
// run and its file (made at the start) gets its values.
TEST_F(UnattendedRun, ASensorNotReachableYetJoinsTheRunWhenItAnswers) {
  Configure(1, "Line1");
  Configure(2, "Line2");
  SetCtrlVal(recordconfpanel, RECORDCONFPANEL_RECONNECT, 1);
  SetRecordMode(2, 1, 0);
  SetColumns({0, 0, 0, 0, 0, 1});
  for (int n : {1, 2}) {
    auto o = sensor_[n]->options();
    o.triggerRateHz = 50;
    sensor_[n]->setOptions(o);
  }
  // Line 2's sensor boots late: its port answers only after 1.5 s.
  auto late = std::make_unique<vemo_sim::Simulator>();
  std::uint16_t port = 0;
  {
    vemo_sim::Simulator probe;
    port = probe.tcpPort(probe.addTcp({}));
  }
  SetCtrlVal(sensconfpanel, ConfRowOf(2).portNumber, std::to_string(port));
  vemo_sim::Sensor* line2 = nullptr;
  After(1.5, [&] {
    vemo_sim::SensorOptions o;
    o.triggerRateHz = 50;
    o.gfNoise = 0;
    o.version = "LATE SENSOR";
    line2 = &late->addTcp(o, port);
  });

  const UnattendedStart run = StartRunUnattended();
  ASSERT_TRUE(run.started) << run.notes;
  EXPECT_EQ(run.notes, "Line2 not connected yet: tried again until it answers");
  RecordFor(5.0);

  ExpectNothingShown();
  ASSERT_NE(line2, nullptr);
  EXPECT_EQ(rec[2].returns, 1);
  EXPECT_EQ(rec[2].deviceVersion, "LATE SENSOR");
  const auto stamped = Stamped("Line2");
  ASSERT_EQ(stamped.size(), 1u);
  EXPECT_GT(Lines(ReadFile(DataDir() + "/" + stamped[0])).size(), 3u + 50u);
  late.reset();
}

TEST_F(UnattendedRun, StartsWithoutAQuestionKeepsEarlierFilesAndLeavesOutWhatCannotConnect) {
  Configure(1, "Line1");
  Configure(2, "Line2");
  SetCtrlVal(recordconfpanel, RECORDCONFPANEL_RECONNECT, 0);
  SetCtrlVal(sensconfpanel, ConfRowOf(2).portNumber, "1");  // nothing listens there
  SetRecordMode(1, 1, 0);
  SetColumns({0, 0, 0, 0, 0, 1});
  Write(FileOf("Line1"), "run of yesterday\r\n");

  const UnattendedStart run = StartRunUnattended();
  ASSERT_TRUE(run.started) << run.notes;
  EXPECT_EQ(run.notes, "Line2 left out: no connection");
  EXPECT_EQ(rec[2].statusText, "CONNECTION FAILURE");
  EXPECT_TRUE(QFile::exists(QString::fromStdString(path(kRunMarkerName)))) << "a run in progress leaves its marker";
  RecordFor(2.5);

  ExpectNothingShown();
  EXPECT_EQ(ReadFile(FileOf("Line1")), "run of yesterday\r\n");
  const auto stamped = Stamped("Line1");
  ASSERT_EQ(stamped.size(), 1u);
  EXPECT_GE(Lines(ReadFile(DataDir() + "/" + stamped[0])).size(), 5u);
  EXPECT_TRUE(Stamped("Line2").empty());
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path(kRunMarkerName)))) << "a clean end removes it";
  // The operator's dialogs are back.
  MessagePopup("INFO!", "after");
  EXPECT_TRUE(dialogs().sawText("after"));
}

// Every question a start can ask, answered for the operator: the run starts or does not,
// and the notes tell what happened instead.
struct AnsweredCase {
  const char* what;
  void (*setUp)();
  bool started;
  const char* notes;
};

const AnsweredCase kAnsweredCases[] = {
    {"NoValueChosen", [] { SetCtrlVal(recordconfpanel, RECORDCONFPANEL_SAVE_GF, 0); }, true,
     "no value is chosen for the data files: they hold date and time only"},
    {"AParameterAskedAtEachStart",
     [] {
       SetCtrlVal(prodparaconfpanel, PRODPARACONFPANEL_ENABLE6, 1);
       SetCtrlVal(prodparaconfpanel, PRODPARACONFPANEL_PARAMETER6, "Batch?");
     },
     true, "product parameter \"Batch?\" left empty"},
    {"FilesNamedByHand",
     [] {
       SetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_AUTOMATICALLY, 0);
       SetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_MANUALLY, 1);
     },
     false,
     "the data files are named by hand at each start (Configure \u2192 Output path); No file name or an "
     "existing file name was selected. Recording will not be done."},
    {"ANameAFileCannotCarry", [] { SetCtrlVal(BlockOf(1).panel, BlockOf(1).name, "Line/1"); }, false,
     "Don't use the signs / \\ : . * ? \" < > | forSensor 1"},
};

class AnsweredQuestion : public UnattendedRun, public ::testing::WithParamInterface<AnsweredCase> {};

TEST_P(AnsweredQuestion, IsToldAndWaitsForNobody) {
  const AnsweredCase& c = GetParam();
  Configure(1, "Line1");
  SetRecordMode(1, 1, 0);
  SetColumns({0, 0, 0, 0, 0, 1});
  c.setUp();
  const UnattendedStart run = StartRunUnattended();
  EXPECT_EQ(run.started, c.started);
  EXPECT_EQ(run.notes, c.notes);
  if (run.started) RecordFor(1.5);
  ExpectNothingShown();
  EXPECT_EQ(Stamped("Line1").size(), c.started ? 1u : 0u);
  EXPECT_FALSE(RunInProgress());
}

INSTANTIATE_TEST_SUITE_P(UnattendedRun, AnsweredQuestion, ::testing::ValuesIn(kAnsweredCases),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
