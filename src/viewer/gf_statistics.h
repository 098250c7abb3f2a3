// Statistics of recorded values and the tolerance limits they are judged against.
#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "viewer/recording_file.h"

namespace vemo::viewer {

// Set value S and tolerance T give U = S + T and L = S - T, or 0 when S - T is below 0,
// as the live evaluation does. Either limit may be missing (NaN) for one-sided limits.
struct Limits {
  double lower = std::numeric_limits<double>::quiet_NaN();
  double upper = std::numeric_limits<double>::quiet_NaN();
  bool any() const { return lower == lower || upper == upper; }
};
Limits LimitsOf(double setValue, double tolerance);
// A number as a user or a header writes it ("85", " 2.5 "), with a decimal point.
std::optional<double> ParseNumber(const std::string& text);

// Limits from a file's header: product parameters labelled "Set value" and "Tolerance"
// (any case; for parameters 1 to 5, whose lines carry no label, a value "Set value = 87"
// or "Tolerance = 5"). A product parameter cannot hold a point, so a decimal comma is read
// as the decimal point ("2,5"). Nothing when the header holds no set value and tolerance.
std::optional<Limits> LimitsFromHeader(const Recording& r);

struct Statistics {
  std::size_t count = 0;
  double mean = 0, stdDev = 0, min = 0, max = 0;
  double percentOut = 0;   // values below L or above U; a value on a limit is good
  double cp = 0, cpk = 0;  // NaN when undefined (monitor/capability.h)
};

// Over values[from, to): the sample standard deviation (n - 1), two passes for accuracy.
Statistics ComputeStatistics(const std::vector<double>& values, std::size_t from, std::size_t to, const Limits& limits);
// The lines of a recording whose time lies in [t0, t1].
std::pair<std::size_t, std::size_t> IndexRange(const Recording& r, double t0, double t1);

struct Histogram {
  double start = 0, width = 1;  // bin k covers [start + k w, start + (k + 1) w)
  std::vector<std::size_t> counts;
};
// The step the values are recorded in: the largest 1, 2 or 5 times a power of ten (from
// 1e-6 to 1000) of which every value is a whole multiple, e.g. 0.1 for GF; 0 when none is.
double Resolution(const std::vector<double>& values);
// Counts of values[from, to) in bins over [lo, hi]. With a resolution, each bin holds the
// same whole number of steps, at most `bins` bins: its edges lie halfway between steps, so
// no bin holds one step more than its neighbour. Without one (0), `bins` equal bins with
// the maximum in the last.
Histogram MakeHistogram(const std::vector<double>& values, std::size_t from, std::size_t to, double lo, double hi,
                        int bins, double resolution = 0);
// A tick step for an axis of counts from 0 to `top`: a whole 1, 2 or 5 times a power of
// ten giving at most `wanted` steps.
double CountTickStep(double top, int wanted);
// The normal density with the mean and standard deviation, scaled to counts per bin.
double NormalCountPerBin(double x, double mean, double stdDev, std::size_t count, double width);

}  // namespace vemo::viewer
