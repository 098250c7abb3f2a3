#include "viewer/decimate.h"

#include <algorithm>
#include <cmath>

#include "viewer/gf_statistics.h"

namespace vemo::viewer {

double GapThreshold(const Recording& r) {
  // The median step between whole seconds, from a sample of at most 10001 steps.
  std::vector<double> steps;
  const std::vector<double>& t = r.AxisTimes();
  const std::size_t n = r.size();
  const std::size_t stride = std::max<std::size_t>(1, n / 10000);
  for (std::size_t i = stride; i < n; i += stride) {
    const double d = std::floor(t[i]) - std::floor(t[i - 1]);
    if (d > 0) steps.push_back(d);
  }
  if (steps.empty()) return 2;
  std::nth_element(steps.begin(), steps.begin() + std::ptrdiff_t(steps.size() / 2), steps.end());
  return std::max(2.0, 3 * steps[steps.size() / 2]);
}

std::vector<Segment> Decimate(const Recording& r, const std::vector<double>& values, double t0, double t1, int buckets,
                              double gap) {
  std::vector<Segment> out;
  auto [from, to] = IndexRange(r, t0, t1);
  if (from > 0) --from;
  if (to < r.size()) ++to;
  if (from >= to) return out;
  const std::vector<double>& t = r.AxisTimes();
  const double width = (t1 - t0) / std::max(1, buckets);
  Segment current;
  auto close = [&] {
    if (!current.empty()) out.push_back(std::move(current));
    current.clear();
  };
  std::size_t i = from;
  while (i < to) {
    // One slice, which also ends at a gap.
    // Compared with the slice's end rather than divided per line: a floor per line cost
    // more than all the rest on millions of lines.
    const double sliceEnd = width > 0 ? t0 + (std::floor((t[i] - t0) / width) + 1) * width : INFINITY;
    std::size_t j = i + 1;
    while (j < to && t[j] - t[j - 1] <= gap && t[j] < sliceEnd) ++j;
    if (!current.empty() && t[i] - current.back().t > gap) close();
    if (j - i <= 4) {
      for (std::size_t k = i; k < j; ++k) current.push_back({t[k], values[k]});
    } else {
      std::size_t lo = i, hi = i;
      for (std::size_t k = i; k < j; ++k) {
        if (values[k] < values[lo]) lo = k;
        if (values[k] > values[hi]) hi = k;
      }
      std::size_t keep[4] = {i, std::min(lo, hi), std::max(lo, hi), j - 1};
      for (int k = 0; k < 4; ++k)
        if (k == 0 || keep[k] != keep[k - 1]) current.push_back({t[keep[k]], values[keep[k]]});
    }
    i = j;
  }
  close();
  return out;
}

}  // namespace vemo::viewer
