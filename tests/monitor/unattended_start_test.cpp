// A run the program starts by itself: nothing it would ask may wait for an answer, earlier
// files stay as they are, and what the operator would have been asked or told comes back
// as text.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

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

// Line 2 cannot be connected: it is left out, as "proceed anyway" does, and said so; the
// earlier file of Line 1 stays byte for byte, the run writes beside it under its start time.
TEST_F(UnattendedRun, StartsWithoutAQuestionKeepsEarlierFilesAndLeavesOutWhatCannotConnect) {
  Configure(1, "Line1");
  Configure(2, "Line2");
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
    {"NoValueChosen", [] { SetCtrlVal(recordconfpanel, RECORDCONFPANEL_SAVE_GF, 0); }, true, "no value is chosen for the data files: they hold date and time only"},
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
