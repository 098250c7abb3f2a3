/*
 * Rebuilds a file's clock readings as steps of zero or more, and leads from a position on that
 * axis back to the clock. MakeAxisTimes goes first where the clock jumps; ClockAt then finds the
 * line in the axis times and reads the same index of r.time. AxisTicks works from its arguments
 * alone.
 */
#include "viewer/clock_changes.h"

#include <algorithm>
#include <cmath>

#include "viewer/csv_export.h"
#include "viewer/decimate.h"

namespace vemo::viewer {

namespace {
constexpr double kHour = 3600;
}  // namespace

void MakeAxisTimes(Recording& r) {
  r.axis.clear();
  const std::vector<double>& t = r.time;
  const double usual = GapThreshold(r);  // still from the clock: r.axis is empty here
  std::vector<double> axis;
  for (std::size_t i = 1; i < t.size(); ++i) {
    const double d = t[i] - t[i - 1];
    double step = d;
    // From 01:59:59 back to 01:00:00, d is -3599 and the step becomes 1; a step of 3601 also
    // becomes 1 if the threshold is at least 1.
    if (d < 0)
      step = std::max(0.0, d + kHour);  // set back: an hour, or further by hand
    else if (d >= kHour && d - kHour <= usual)
      step = d - kHour;
    if (step == d) {
      if (!axis.empty()) axis.push_back(axis.back() + step);
      continue;
    }
    // The first corrected step copies the times before line i; later steps add to the last entry,
    // which carries the shift through to the end.
    if (axis.empty()) axis.assign(t.begin(), t.begin() + std::ptrdiff_t(i));
    axis.push_back(axis.back() + step);
  }
  r.axis = std::move(axis);
}

double ClockAt(const Recording& r, double axisSeconds) {
  const std::vector<double>& a = r.AxisTimes();
  if (a.empty()) return axisSeconds;
  const auto after = std::upper_bound(a.begin(), a.end(), axisSeconds);
  // Where several lines share one axis time, the last of them gives the clock.
  const std::size_t i = after == a.begin() ? 0 : std::size_t(after - a.begin()) - 1;
  return r.time[i] + (axisSeconds - a[i]);
}

std::vector<double> AxisTicks(double t0, double t1, int wanted) {
  static const double kSteps[] = {0.1, 0.2, 0.5, 1,    2,    5,    10,       15,       30,        60,   120,
                                  300, 600, 900, 1800, 3600, 7200, 3 * 3600, 6 * 3600, 12 * 3600, 86400};
  std::vector<double> ticks;
  if (!(t1 > t0) || wanted < 1) return ticks;
  double step = kSteps[std::size(kSteps) - 1];
  for (double s : kSteps)
    if ((t1 - t0) / s <= wanted) {
      step = s;
      break;
    }
  while ((t1 - t0) / step > wanted) step *= 2;  // many days
  for (double x = std::ceil(t0 / step) * step; x <= t1 + 1e-9; x += step) ticks.push_back(x);
  return ticks;
}

std::string ClockLabel(double clockSeconds) {
  const std::string iso = IsoTime(std::round(clockSeconds));  // "2026-03-29T01:58:00"
  return iso.substr(5, 5) + " " + iso.substr(11);
}

}  // namespace vemo::viewer
