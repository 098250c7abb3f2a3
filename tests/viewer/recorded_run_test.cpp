#include <gtest/gtest.h>

#include "monitor/recording_session.h"
#include "ui/controls.h"
#include "viewer/decimate.h"
#include "viewer/gf_statistics.h"
#include "viewer/recording_file.h"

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
    EXPECT_EQ(r.columns, (std::vector<Column>{Column::ChRef, Column::Norm, Column::Gf, Column::Pp,
                                               Column::Vector, Column::Temp}));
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
