#include <gtest/gtest.h>

#include <QApplication>

#include "monitor/recording_session.h"
#include "ui/controls.h"
#include "viewer/decimate.h"
#include "viewer/gf_statistics.h"
#include "viewer/recording_file.h"
#include "viewer/viewer_window.h"

using namespace vemo;
using namespace vemo::viewer;

// A real run against the simulator, paused in the middle: the viewer reads what the
// recorder wrote, and the pause becomes a gap.
TEST_F(RecordingSession, TheViewerReadsARunsFilesAndShowsItsPauseAsAGap) {
  Configure(1, "Line1");
  Configure(5, "Line5");
  SetRecordMode(1, 1, 1);
  SetColumns({1, 0, 0, 1, 0, 1, 1, 1, 1});
  After(1.6, [] { Menu(MENUBAR_DATAREC_PAUSE); });
  After(5.7, [] { Menu(MENUBAR_DATAREC_CONTINUE); });
  After(7.9, [] { Menu(MENUBAR_DATAREC_STOP); });
  Menu(MENUBAR_DATAREC_START);

  for (int n : {1, 5}) {
    SCOPED_TRACE(n);
    const std::string file = FileOf("Line" + std::to_string(n));
    const ReadResult result = ReadRecording(file);
    ASSERT_TRUE(result.recording) << result.error;
    const Recording& r = *result.recording;
    EXPECT_EQ(r.sensorName, "Line" + std::to_string(n));
    EXPECT_EQ(r.columns,
              (std::vector<Column>{Column::ChRef, Column::Norm, Column::Gf, Column::Pp, Column::Vector, Column::Temp}));
    EXPECT_EQ(r.size(), Lines(ReadFile(file)).size() - 3);
    EXPECT_EQ(r.skippedCount, 0u);
    const std::vector<double>& gf = *r.Of(Column::Gf);
    const Statistics s = ComputeStatistics(gf, 0, gf.size(), LimitsOf(85, 5));
    EXPECT_EQ(s.mean, 80.0 + n);  // the simulated sensors send a steady GF
    EXPECT_EQ(s.stdDev, 0);
    EXPECT_EQ(*r.Of(Column::Temp), std::vector<double>(r.size(), double(sensor_[n]->liveValues().temp)));
    const auto segments = Decimate(r, gf, r.time.front(), r.time.back(), 1000, GapThreshold(r));
    EXPECT_EQ(segments.size(), 2u) << "the pause is a gap";
  }
}

// During a run the operator looks back: View → Open recording… starts in the data folder,
// opens the file being written with its sensor's limits from the station, and the run
// goes on writing a line every second meanwhile.
TEST_F(RecordingSession, TheViewerOpensDuringARunInTheDataFolderWithTheSensorsLimits) {
  Configure(1, "Line1", 81, 2);
  SetRecordMode(1, 1, 1);
  SetColumns({0, 0, 0, 0, 0, 1, 0, 0, 0});
  bool opened = false;
  After(2.5, [&] {
    dialogs().fileAnswers = {FileOf("Line1")};
    Menu(MENUBAR_VIEW_OPENRECORDING);  // a dimmed item would do nothing
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* v = qobject_cast<ViewerWindow*>(w)) {
        opened = true;
        EXPECT_EQ(v->limits()[0].source, LimitsSource::Station);
        EXPECT_EQ(v->limits()[0].limits.lower, 79);
        EXPECT_EQ(v->limits()[0].limits.upper, 83);
        v->close();
      }
  });
  After(6.2, [] { Menu(MENUBAR_DATAREC_STOP); });
  Menu(MENUBAR_DATAREC_START);
  EXPECT_TRUE(opened);
  ASSERT_EQ(dialogs().fileRequests.size(), 1u);
  EXPECT_EQ(dialogs().fileRequests[0].defaultDirectory, DataDir());
  // A line about every second, with no pause while the viewer was open.
  const ReadResult result = ReadRecording(FileOf("Line1"));
  ASSERT_TRUE(result.recording) << result.error;
  const std::vector<double>& t = result.recording->time;
  EXPECT_GE(t.size(), 5u);
  EXPECT_LE(t.back() - t.front(), double(t.size()));
}
