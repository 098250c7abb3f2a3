/*
 * Works out, from a set of recordings and one shown time range, the data for the time chart,
 * histogram, statistics table and axis labels. The constructor computes what does not depend on
 * the range: each file's gap threshold, GF step and whole-file statistics, and the extent of the
 * whole run. Zoom and Follow only move t0_ and t1_, and the const methods compute their answer
 * afresh from these on each call. limits_, whole_, resolution_ and gaps_ run parallel to
 * recordings_, so one index must mean the same file in all of them.
 */
#include "viewer/range_model.h"

#include <algorithm>
#include <cmath>

#include "viewer/clock_changes.h"

namespace vemo::viewer {

namespace {
// NaN never equals itself, so two sides that are both NaN are matched by a separate test;
// otherwise files with the same unset limit would count as different.
bool SameLimits(const Limits& a, const Limits& b) {
  auto same = [](double x, double y) { return x == y || (std::isnan(x) && std::isnan(y)); };
  return same(a.lower, b.lower) && same(a.upper, b.upper);
}

Statistics WholeFile(const Recording& r, const Limits& limits) {
  const std::vector<double>* gf = r.Of(Column::Gf);
  return gf ? ComputeStatistics(*gf, 0, gf->size(), limits) : Statistics{};
}

void Widen(double v, double* lo, double* hi) {
  *lo = std::min(*lo, v);
  *hi = std::max(*hi, v);
}
}  // namespace

RangeModel::RangeModel(std::vector<Recording> recordings, std::vector<FileLimits> limits)
    : recordings_(std::move(recordings)), limits_(std::move(limits)) {
  // Missing entries become default limits and surplus ones are dropped, so limits_[i] exists for
  // each recording.
  limits_.resize(recordings_.size());
  bool any = false;
  for (std::size_t i = 0; i < recordings_.size(); ++i) {
    const Recording& r = recordings_[i];
    gaps_.push_back(GapThreshold(r));
    whole_.push_back(WholeFile(r, limits_[i].limits));
    const std::vector<double>* gf = r.Of(Column::Gf);
    resolution_.push_back(gf ? Resolution(*gf) : 0);
    // Skipped only after the per-file vectors have grown, so an empty file still keeps its place
    // in them.
    if (r.size() == 0) continue;
    // The first file with lines replaces the initial 0 and 1 instead of being compared with them:
    // a run from 100 to 200 would otherwise begin at 0.
    first_ = any ? std::min(first_, r.AxisTimes().front()) : r.AxisTimes().front();
    last_ = any ? std::max(last_, r.AxisTimes().back()) : r.AxisTimes().back();
    any = true;
  }
  // A run of a single line has no width, and Zoom would refuse it; one second is given instead.
  if (!(last_ > first_)) last_ = first_ + 1;
  t0_ = first_;
  t1_ = last_;
}

// The whole-file statistics are computed against the limits and kept, so they are renewed here;
// those of the shown range are computed on demand.
void RangeModel::SetLimits(std::vector<FileLimits> limits) {
  limits_ = std::move(limits);
  limits_.resize(recordings_.size());
  for (std::size_t i = 0; i < recordings_.size(); ++i) whole_[i] = WholeFile(recordings_[i], limits_[i].limits);
}

bool RangeModel::Zoom(double t0, double t1) {
  // Written as a negation so that a NaN bound is refused too.
  if (!(t1 > t0)) return false;
  // Only the width is cut, from the right: with a run from 0 to 100, a request for 20 to 300 is
  // 280 wide, is cut to 150 and shows 20 to 170.
  const double span = std::min(t1 - t0, (last_ - first_) * 1.5);
  if (span < 1e-3) return false;  // narrower than a millisecond: nothing more to see
  t0_ = t0;
  t1_ = t0 + span;
  return true;
}

void RangeModel::Follow(double t0, double t1) {
  t0_ = t0;
  t1_ = t1;
}

bool RangeModel::Held(Column c) const {
  for (const Recording& r : recordings_)
    if (r.Of(c)) return true;
  return false;
}

// Comparing each file with the first is enough, and with no files the loop never touches front().
bool RangeModel::SharedLimits() const {
  for (const FileLimits& l : limits_)
    if (!SameLimits(l.limits, limits_.front().limits)) return false;
  return true;
}

std::vector<LimitsDrawn> RangeModel::LimitsToDraw() const {
  const bool shared = SharedLimits();
  std::vector<LimitsDrawn> drawn;
  for (std::size_t i = 0; i < limits_.size(); ++i) {
    // With shared limits the first entry stands for all: three files with equal limits give one
    // entry with file 0, while differing ones give an entry for each file that has a limit.
    if (shared && i > 0) break;
    if (limits_[i].limits.any()) drawn.push_back({i, limits_[i].limits});
  }
  return drawn;
}

TimeChartData RangeModel::TimeChart() const {
  TimeChartData d;
  d.t0 = t0_;
  d.t1 = t1_;
  double lo = INFINITY, hi = -INFINITY, otherLo = INFINITY, otherHi = -INFINITY;
  for (std::size_t i = 0; i < recordings_.size(); ++i) {
    const Recording& r = recordings_[i];
    for (int k = 0; k < kColumnKinds; ++k) {
      const Column c = Column(k);
      const std::vector<double>* values = r.Of(c);
      // GF is drawn whatever its flag says; another column needs both values in the file and its
      // flag set.
      if (!values || (c != Column::Gf && !shown_[k])) continue;
      TimeLine line{i, c, Decimate(r, *values, t0_, t1_, kScreenBuckets, gaps_[i])};
      // The points just outside the range carry the lines to the edges; the axes fit
      // the values inside it.
      for (const Segment& seg : line.segments)
        for (const Point& p : seg)
          if (p.t >= t0_ && p.t <= t1_) c == Column::Gf ? Widen(p.v, &lo, &hi) : Widen(p.v, &otherLo, &otherHi);
      d.lines.push_back(std::move(line));
      if (c != Column::Gf && std::find(d.otherColumns.begin(), d.otherColumns.end(), c) == d.otherColumns.end())
        d.otherColumns.push_back(c);
    }
  }
  d.sharedLimits = SharedLimits();
  d.limits = LimitsToDraw();
  for (const LimitsDrawn& l : d.limits)
    for (double v : {l.limits.lower, l.limits.upper})
      if (std::isfinite(v)) Widen(v, &lo, &hi);
  // With neither a GF value nor a finite limit, lo is still infinite; 0 and 1 take over, and the
  // margin below makes that -0.5 to 1.5.
  if (!std::isfinite(lo)) lo = 0, hi = 1;
  // Five percent on each side, but at least 0.5 so that a constant line still gets an axis with
  // some height: 100 to 140 becomes 98 to 142.
  const double pad = std::max(0.5, 0.05 * (hi - lo));
  d.gfLo = lo - pad;
  d.gfHi = hi + pad;
  if (std::isfinite(otherLo)) {
    const double otherPad = std::max(0.5, 0.05 * (otherHi - otherLo));
    d.otherRange = {otherLo - otherPad, otherHi + otherPad};
  }
  return d;
}

// Goes over the files twice: the first pass finds the extent of all shown values, the second bins
// each file over that common extent so that the histograms can be compared.
HistogramData RangeModel::HistogramChart() const {
  HistogramData d;
  double lo = INFINITY, hi = -INFINITY;
  // Each file's shown lines and their statistics, for the extent and then the curves.
  std::vector<std::pair<std::size_t, std::size_t>> ranges;
  std::vector<Statistics> shown;
  for (const Recording& r : recordings_) {
    ranges.push_back(IndexRange(r, t0_, t1_));
    const std::vector<double>* gf = r.Of(Column::Gf);
    // No limits are passed, as just count, extremes, mean and deviation are used here. Files
    // without GF get an entry as well, which keeps shown and ranges in step with the file index.
    shown.push_back(gf ? ComputeStatistics(*gf, ranges.back().first, ranges.back().second, {}) : Statistics{});
    if (shown.back().count == 0) continue;
    Widen(shown.back().min, &lo, &hi);
    Widen(shown.back().max, &lo, &hi);
  }
  // Decided before the limits are looked at, so limits alone do not make a histogram.
  if (!std::isfinite(lo)) return d;
  d.empty = false;
  double resolution = 0;  // the coarsest step: a whole multiple of every file's
  for (std::size_t i = 0; i < recordings_.size(); ++i) {
    resolution = std::max(resolution, resolution_[i]);
    for (double v : {limits_[i].limits.lower, limits_[i].limits.upper})
      if (std::isfinite(v)) Widen(v, &lo, &hi);
  }
  double top = 1;
  for (std::size_t i = 0; i < recordings_.size(); ++i) {
    const std::vector<double>* gf = recordings_[i].Of(Column::Gf);
    if (!gf) continue;
    const auto [from, to] = ranges[i];
    FileHistogram f{i, MakeHistogram(*gf, from, to, lo, hi, kHistogramBins, resolution), {}};
    const Histogram& h = f.bins;
    for (std::size_t n : h.counts) top = std::max(top, double(n));
    const Statistics& s = shown[i];
    // Without spread there is no bell curve to compute, and the file's curve stays empty.
    if (s.stdDev > 0) {
      for (int k = 0; k <= 200; ++k) {
        // 201 points from the left edge of the first bin to the right edge of the last; k = 100 is
        // the middle.
        const double v = h.start + (h.width * double(h.counts.size())) * k / 200.0;
        const double n = NormalCountPerBin(v, s.mean, s.stdDev, s.count, h.width);
        f.normal.push_back({v, n});
        top = std::max(top, n);
      }
    }
    d.files.push_back(std::move(f));
  }
  d.yStep = CountTickStep(top * 1.05, 5);
  // Rounded up to a whole step above the tallest bar or curve: a top of 19 gives 19.95, and with a
  // step of 5 the axis ends at 20.
  d.yTop = std::ceil(top * 1.05 / d.yStep) * d.yStep;
  d.sharedLimits = SharedLimits();
  d.limits = LimitsToDraw();
  const double pad = std::max(0.1, 0.03 * (hi - lo));
  d.xLo = lo - pad;
  d.xHi = hi + pad;
  return d;
}

std::vector<FileStatistics> RangeModel::StatisticsRows() const {
  std::vector<FileStatistics> rows;
  for (std::size_t i = 0; i < recordings_.size(); ++i) {
    const std::vector<double>* gf = recordings_[i].Of(Column::Gf);
    const auto [from, to] = IndexRange(recordings_[i], t0_, t1_);
    rows.push_back({gf != nullptr, whole_[i], gf ? ComputeStatistics(*gf, from, to, limits_[i].limits) : Statistics{}});
  }
  return rows;
}

double RangeModel::ClockOfAxis(double axisSeconds) const {
  const Recording* best = nullptr;
  double distance = INFINITY;
  for (const Recording& r : recordings_) {
    if (r.size() == 0) continue;
    const double from = r.AxisTimes().front(), to = r.AxisTimes().back();
    // Zero inside a file's span, else the way to its nearer end. With files over 0 to 10 and 20 to
    // 30, place 14 is 4 from the first and 6 from the second, so the first one's clock is used.
    const double d = axisSeconds < from ? from - axisSeconds : axisSeconds > to ? axisSeconds - to : 0;
    // The strict comparison lets the earlier file win where two overlap.
    if (d < distance) best = &r, distance = d;
  }
  // Without a file that has lines, the axis seconds are returned unchanged.
  return best ? ClockAt(*best, axisSeconds) : axisSeconds;
}

std::vector<AxisLabel> RangeModel::AxisLabels(int count) const {
  std::vector<AxisLabel> labels;
  for (double x : AxisTicks(t0_, t1_, count)) {
    std::string text = ClockLabel(ClockOfAxis(x));
    // Labels must differ: the hour repeated in autumn shows the same clock twice.
    auto taken = [&] {
      return std::any_of(labels.begin(), labels.end(), [&](const AxisLabel& l) { return l.text == text; });
    };
    while (taken()) text += ' ';
    labels.push_back({x, text});
  }
  return labels;
}

}  // namespace vemo::viewer
