// Fewer points for drawing: the shape of millions of values in a few thousand points,
// broken at the gaps of a recording (a pause, a lost sensor) instead of joined across them.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "viewer/recording_file.h"

namespace vemo::viewer {

// Slices of a chart's time axis: about one per screen pixel.
constexpr int kScreenBuckets = 1500;

struct Point {
  double t, v;
};
using Segment = std::vector<Point>;

// A step between two lines longer than this is a gap: three of the file's usual steps,
// at least 2 s (a triggered run writes many lines per second, an interval run one line
// every few seconds).
double GapThreshold(const Recording& r);

// The values of one column between t0 and t1 as segments split at the gaps. Where more than
// two lines fall in one of `buckets` slices of [t0, t1], the slice keeps its first, lowest,
// highest and last value in time order, so every spike stays visible. Takes one point
// before and after the range so lines run to the edges.
std::vector<Segment> Decimate(const Recording& r, const std::vector<double>& values, double t0, double t1, int buckets,
                              double gap);

}  // namespace vemo::viewer
