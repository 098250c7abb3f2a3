#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

#include "viewer/range_model.h"
#include "viewer/recording_file.h"

using namespace vemo::viewer;

namespace {
const std::string kHeader = "\t\tData Monitoring Results \r\nSensor:\tLine 1\r\nDate\tTime\tGF\tPP\t\r\n";

// A line a second from 14:00:00 on; GF given as text so that a test can damage it.
std::string Lines(const std::vector<std::string>& gf, int firstSecond = 0) {
  std::string text;
  for (std::size_t i = 0; i < gf.size(); ++i) {
    const int s = firstSecond + int(i);
    char line[96];
    std::snprintf(line, sizeof line, "03-15-2010\t14:%02d:%02d\t%s\t%d\t\r\n", s / 60, s % 60, gf[i].c_str(),
                  int(i % 3));
    text += line;
  }
  return text;
}

// `count` lines of GF 85.0, 85.5 … 87.0 repeating.
std::string Steady(int count) {
  std::vector<std::string> gf;
  for (int i = 0; i < count; ++i) gf.push_back(std::to_string(85 + (i % 5) * 0.5));
  return Lines(gf);
}

Recording Parse(const std::string& body, const std::string& name = "run.dat") {
  ReadResult r = ParseRecording(kHeader + body, name);
  EXPECT_TRUE(r.recording) << r.error;
  return r.recording ? *r.recording : Recording{};
}

const double kStart = double(CivilSeconds(2010, 3, 15, 14, 0, 0));

std::size_t Binned(const HistogramData& h) {
  std::size_t n = 0;
  for (const FileHistogram& f : h.files) n = std::accumulate(f.bins.counts.begin(), f.bins.counts.end(), n);
  return n;
}

std::size_t Drawn(const TimeChartData& d, Column c) {
  std::size_t n = 0;
  for (const TimeLine& l : d.lines)
    if (l.column == c)
      for (const Segment& s : l.segments)
        for (const Point& p : s) n += p.t >= d.t0 && p.t <= d.t1;
  return n;
}
}  // namespace

// What one file of 60 lines (a second apart) shows for the range the operator asks for:
// the range taken, the values in the table's range row, the histogram and the time chart.
TEST(RangeModel, ShownRangeDecidesTableHistogramAndChart) {
  struct Case {
    const char* what;
    double from, to;  // asked for, from the run's start; NaN: the whole run as opened
    bool taken;
    double t0, t1;  // the range then, from the run's start
    std::size_t shown;
    double mean;  // of the shown values (NaN: none)
  } cases[] = {
      {"whole recording", NAN, NAN, true, 0, 59, 60, 86},
      {"a chosen sub-range", 10, 19.5, true, 10, 19.5, 10, 86},
      {"the first line alone", 0, 0.5, true, 0, 0.5, 1, 85},
      {"past the end: only the last lines", 55, 90, true, 55, 90, 5, 86},
      {"wholly past the end: nothing shown", 70, 80, true, 70, 80, 0, NAN},
      {"wider than the run: cut to 1.5 runs", -10, 500, true, -10, -10 + 1.5 * 59, 60, 86},
      {"backwards: refused", 20, 10, false, 0, 59, 60, 86},
      {"narrower than a millisecond: refused", 20, 20.0005, false, 0, 59, 60, 86},
  };
  const Recording run = Parse(Steady(60));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RangeModel m({run}, {});
    if (!std::isnan(c.from)) {
      EXPECT_EQ(m.Zoom(kStart + c.from, kStart + c.to), c.taken);
    }
    EXPECT_EQ(m.Range().first, kStart + c.t0);
    EXPECT_NEAR(m.Range().second, kStart + c.t1, 1e-9);

    const std::vector<FileStatistics> rows = m.StatisticsRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].whole.count, 60u);
    EXPECT_EQ(rows[0].shown.count, c.shown);
    if (c.shown) {
      EXPECT_DOUBLE_EQ(rows[0].shown.mean, c.mean);
    }

    const HistogramData h = m.HistogramChart();
    EXPECT_EQ(h.empty, c.shown == 0);
    EXPECT_EQ(Binned(h), c.shown);

    const TimeChartData t = m.TimeChart();
    EXPECT_EQ(Drawn(t, Column::Gf), c.shown);
    if (c.shown == 0) {  // an empty left axis around 0 … 1
      EXPECT_DOUBLE_EQ(t.gfLo, -0.5);
      EXPECT_DOUBLE_EQ(t.gfHi, 1.5);
    }
  }
}

// The left axis fits the values of the shown range, not those of the whole file, and
// reaches out to the drawn limits; the right axis appears with a shown column.
TEST(RangeModel, AxesFitTheShownValuesAndLimits) {
  const Recording run = Parse(Steady(60));
  RangeModel m({run}, {});
  ASSERT_TRUE(m.Zoom(kStart, kStart + 1.5));  // 85 and 85.5
  TimeChartData t = m.TimeChart();
  EXPECT_DOUBLE_EQ(t.gfLo, 85 - 0.5);
  EXPECT_DOUBLE_EQ(t.gfHi, 85.5 + 0.5);
  EXPECT_TRUE(t.otherColumns.empty());
  EXPECT_FALSE(t.otherRange);

  m.SetLimits({{LimitsOf(80, 1), LimitsSource::Entered}});
  m.ShowColumn(Column::Pp, true);
  t = m.TimeChart();
  EXPECT_DOUBLE_EQ(t.gfLo, 79 - 0.5);
  EXPECT_DOUBLE_EQ(t.gfHi, 85.5 + 0.5);
  ASSERT_EQ(t.otherColumns, std::vector<Column>{Column::Pp});
  ASSERT_TRUE(t.otherRange);
  EXPECT_DOUBLE_EQ(t.otherRange->first, 0 - 0.5);  // PP 0 and 1
  EXPECT_DOUBLE_EQ(t.otherRange->second, 1 + 0.5);
  EXPECT_EQ(m.StatisticsRows()[0].shown.percentOut, 100);
}

// Files without lines open beside others: the whole run is the others', and an empty file
// alone still gives a range a second wide with nothing in it.
TEST(RangeModel, EmptyRecordings) {
  const Recording empty = Parse("", "empty.dat");
  ASSERT_EQ(empty.size(), 0u);
  {
    RangeModel m({empty}, {});
    EXPECT_EQ(m.Range(), std::make_pair(0.0, 1.0));
    EXPECT_TRUE(m.HistogramChart().empty);
    EXPECT_EQ(Drawn(m.TimeChart(), Column::Gf), 0u);
    ASSERT_EQ(m.StatisticsRows().size(), 1u);
    EXPECT_TRUE(m.StatisticsRows()[0].hasGf);
    EXPECT_EQ(m.StatisticsRows()[0].whole.count, 0u);
  }
  RangeModel m({empty, Parse(Steady(10))}, {});
  EXPECT_EQ(m.Range(), std::make_pair(kStart, kStart + 9));
  EXPECT_EQ(Binned(m.HistogramChart()), 10u);
  EXPECT_EQ(m.StatisticsRows()[1].shown.count, 10u);
}

// "nan" and "inf" read as numbers but are damaged lines: left out with their reason, and
// no axis, bin or statistic sees them.
TEST(RangeModel, NonFiniteValuesAreLeftOutAsDamaged) {
  const Recording r = Parse(Lines({"85.0", "nan", "86.0", "inf", "-inf", "87.0"}));
  EXPECT_EQ(r.skippedCount, 3u);
  ASSERT_FALSE(r.skipped.empty());
  EXPECT_NE(r.skipped[0].find("is not a finite number"), std::string::npos) << r.skipped[0];
  RangeModel m({r}, {});
  const FileStatistics s = m.StatisticsRows()[0];
  EXPECT_EQ(s.shown.count, 3u);
  EXPECT_DOUBLE_EQ(s.shown.mean, 86);
  EXPECT_DOUBLE_EQ(s.shown.max, 87);
  const HistogramData h = m.HistogramChart();
  EXPECT_EQ(Binned(h), 3u);
  EXPECT_TRUE(std::isfinite(h.xLo) && std::isfinite(h.xHi));
  const TimeChartData t = m.TimeChart();
  EXPECT_DOUBLE_EQ(t.gfLo, 85 - 0.5);
  EXPECT_DOUBLE_EQ(t.gfHi, 87 + 0.5);
}

// The bins reach from the lowest to the highest shown value (and the limits), each bin
// whole steps of the values' recorded step with its edges halfway between steps, so the
// values at both edges are counted; the count axis ends on a whole tick above the highest bar.
TEST(RangeModel, HistogramBinsAtTheEdges) {
  struct Case {
    const char* what;
    std::vector<double> gf;
    Limits limits;
    double start;  // the first bin's left edge
    std::size_t bins;
    double width;
  } cases[] = {
      {"one value", {85.1}, {}, 85.05, 1, 0.1},
      {"two neighbouring steps", {85, 85.1}, {}, 84.95, 2, 0.1},
      {"101 steps in at most 40 bins", {80, 90, 85.1}, {}, 79.95, 34, 0.3},
      {"the limits widen the bins", {85, 85.2}, LimitsOf(85, 2), 82.9, 21, 0.2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> gf;
    for (double v : c.gf) gf.push_back(std::to_string(v));
    RangeModel m({Parse(Lines(gf))}, {{c.limits, c.limits.any() ? LimitsSource::Entered : LimitsSource::None}});
    const HistogramData h = m.HistogramChart();
    ASSERT_EQ(h.files.size(), 1u);
    const Histogram& b = h.files[0].bins;
    EXPECT_NEAR(b.start, c.start, 1e-9);
    EXPECT_EQ(b.counts.size(), c.bins);
    EXPECT_NEAR(b.width, c.width, 1e-9);
    EXPECT_EQ(Binned(h), c.gf.size());  // none falls off either end
    for (double v : c.gf) {
      const auto k = std::size_t(std::floor((v - b.start) / b.width));
      ASSERT_LT(k, b.counts.size()) << v;
      EXPECT_GT(b.counts[k], 0u) << v << " in bin " << k;
    }
    if (!c.limits.any()) {  // the values themselves reach both edges
      EXPECT_GT(b.counts.front(), 0u);
      EXPECT_GT(b.counts.back(), 0u);
    }
    EXPECT_LE(h.xLo, *std::min_element(c.gf.begin(), c.gf.end()));
    const std::size_t most = *std::max_element(b.counts.begin(), b.counts.end());
    EXPECT_GE(h.yTop, double(most));
    EXPECT_EQ(std::fmod(h.yTop, h.yStep), 0) << h.yTop << " by " << h.yStep;
    // One value has no spread to fit a curve to.
    EXPECT_EQ(h.files[0].normal.empty(), c.gf.size() == 1);
  }
}

// Files with the same limits draw them once; with limits of their own, each file's.
TEST(RangeModel, LimitsDrawnOnceWhenSharedElseForEachFile) {
  const Recording a = Parse(Steady(10), "a.dat"), b = Parse(Steady(10), "b.dat");
  const FileLimits same{LimitsOf(86, 1), LimitsSource::Header};
  RangeModel m({a, b}, {same, same});
  EXPECT_TRUE(m.TimeChart().sharedLimits);
  ASSERT_EQ(m.TimeChart().limits.size(), 1u);
  EXPECT_EQ(m.HistogramChart().limits.size(), 1u);

  m.SetLimits({same, {{NAN, 86.2}, LimitsSource::Entered}});
  const TimeChartData t = m.TimeChart();
  EXPECT_FALSE(t.sharedLimits);
  ASSERT_EQ(t.limits.size(), 2u);
  EXPECT_EQ(t.limits[1].file, 1u);
  EXPECT_EQ(t.limits[1].limits.upper, 86.2);
  // The whole-file row follows the new limits: 86.5 and 87 (twice each) lie above 86.2.
  EXPECT_EQ(m.StatisticsRows()[1].whole.percentOut, 40);

  m.SetLimits({same, {}});  // a file without limits draws none
  ASSERT_EQ(m.TimeChart().limits.size(), 1u);
  EXPECT_EQ(m.TimeChart().limits[0].file, 0u);
}
