// What the viewer shows of a set of recordings: the range of the time axis the operator
// chose, and over it the lines of GF and the other shown columns, the extents of the
// axes, the histogram's bins with their normal curves, the limits drawn and the
// statistics of each file. Plain C++: the window feeds it the operator's choices and
// draws what it computes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "viewer/decimate.h"
#include "viewer/file_limits.h"
#include "viewer/gf_statistics.h"
#include "viewer/recording_file.h"

namespace vemo::viewer {

// The histogram's bins at most (fewer where the values' step makes them whole steps).
constexpr int kHistogramBins = 40;

// The limits drawn for one file, or for all files when they share their limits (then
// `file` is 0 and they are drawn once, in the shared look).
struct LimitsDrawn {
  std::size_t file = 0;
  Limits limits;
};

// One column of one file over the shown range, broken at the file's gaps.
struct TimeLine {
  std::size_t file = 0;
  Column column = Column::Gf;
  std::vector<Segment> segments;
};

struct TimeChartData {
  double t0 = 0, t1 = 1;
  // File by file, GF first, then the shown columns in the order of Column.
  std::vector<TimeLine> lines;
  // The left axis: the shown GF values and the drawn limits, with a margin (0 … 1 when
  // there are none).
  double gfLo = 0, gfHi = 1;
  // The columns on the right axis, each once, in order of first appearance; none hides it.
  std::vector<Column> otherColumns;
  // The right axis's extent, when any of their values lies in the shown range.
  std::optional<std::pair<double, double>> otherRange;
  bool sharedLimits = true;
  std::vector<LimitsDrawn> limits;
};

struct CurvePoint {
  double x, y;
};

struct FileHistogram {
  std::size_t file = 0;
  Histogram bins;
  // The normal distribution of the shown values, in counts per bin over the bins' width;
  // empty when the values do not vary.
  std::vector<CurvePoint> normal;
};

struct HistogramData {
  // No GF value lies in the shown range: nothing is drawn and the value axis is 0 … 1.
  bool empty = true;
  double xLo = 0, xHi = 1;           // the shown values and every file's limits, with a margin
  std::vector<FileHistogram> files;  // of the files that hold GF, in file order
  double yTop = 1, yStep = 1;        // whole counts from 0, at a round step
  bool sharedLimits = true;
  std::vector<LimitsDrawn> limits;  // a vertical line at each finite limit
};

struct FileStatistics {
  bool hasGf = false;
  Statistics whole, shown;
};

struct AxisLabel {
  double at;
  std::string text;
};

class RangeModel {
 public:
  // limits[i] are those of recordings[i]; files without an entry have none.
  RangeModel(std::vector<Recording> recordings, std::vector<FileLimits> limits);

  const std::vector<Recording>& recordings() const { return recordings_; }
  const std::vector<FileLimits>& limits() const { return limits_; }
  void SetLimits(std::vector<FileLimits> limits);
  // The step between two of file i's lines beyond which its line is broken (decimate.h).
  double gap(std::size_t i) const { return gaps_[i]; }

  // The whole run on the time axis (Recording::AxisTimes), at least a second wide.
  double first() const { return first_; }
  double last() const { return last_; }
  // The shown range, in axis seconds; the whole run at first.
  std::pair<double, double> Range() const { return {t0_, t1_}; }
  // A range the operator asks for: cut to 1.5 times the whole run's width from t0; false
  // (and the range unchanged) when it is empty or narrower than a millisecond.
  bool Zoom(double t0, double t1);
  // The range as the chart's own axis was moved to it: taken as it is.
  void Follow(double t0, double t1);
  bool ShowWhole() { return Zoom(first_, last_); }

  // The columns drawn beside GF. Held: some file has the column.
  void ShowColumn(Column c, bool shown) { shown_[int(c)] = shown; }
  bool Shown(Column c) const { return shown_[int(c)]; }
  bool Held(Column c) const;

  // True when every file has the same limits (or none at all).
  bool SharedLimits() const;

  TimeChartData TimeChart() const;
  HistogramData HistogramChart() const;
  // Per file: GF's statistics over the whole file and over the shown range.
  std::vector<FileStatistics> StatisticsRows() const;

  // The files' clock at a place of the time axis: that of the file that holds the place,
  // else of the one whose lines lie nearest to it.
  double ClockOfAxis(double axisSeconds) const;
  // About `count` labels of the shown range in the files' own clock, each text different.
  std::vector<AxisLabel> AxisLabels(int count = 6) const;

 private:
  std::vector<LimitsDrawn> LimitsToDraw() const;

  std::vector<Recording> recordings_;
  std::vector<FileLimits> limits_;
  std::vector<Statistics> whole_;
  std::vector<double> resolution_;  // each file's GF step (gf_statistics.h: Resolution)
  std::vector<double> gaps_;
  double first_ = 0, last_ = 1, t0_ = 0, t1_ = 1;
  bool shown_[kColumnKinds] = {};
};

}  // namespace vemo::viewer
