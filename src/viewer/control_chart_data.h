// What the viewer's control chart of one file shows: the individuals and moving ranges of
// GF over the shown lines, their limits (from the shown lines, or frozen from a reference
// range), the points that break a rule and the list of breaches. Plain C++; the statistics
// are the control-chart engine's (monitor/control_chart.h).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "monitor/control_chart.h"
#include "viewer/recording_file.h"

namespace vemo::viewer {

// Lines [from, to) of a file.
using LineRange = std::pair<std::size_t, std::size_t>;

// A run of consecutive points that break one rule: one breach, as an alarm counts it.
struct Breach {
  std::size_t first, last;  // indices of the file's lines
  int rule;
};

struct ControlChartData {
  LineRange shown{0, 0};
  std::optional<LineRange> reference;  // the lines the limits were frozen from
  ControlLimits limits;                // judged against: from `reference`, else from `shown`
  std::vector<RuleBreach> marks;       // each point that breaks a rule (file indices)
  std::vector<Breach> breaches;        // in order of their first point
};

// The chart of values[shown): limits from values[*reference) when given, else from the
// shown values themselves; the rules of `rules` judged over the shown values.
ControlChartData ComputeControlChart(const std::vector<double>& values, LineRange shown,
                                     const std::optional<LineRange>& reference, unsigned rules);

// Consecutive marks of one rule (file indices, in order of index) as one breach each.
std::vector<Breach> GroupBreaches(const std::vector<RuleBreach>& marks);

// |x[i] - x[i-1]| for every line; the first line, which has no predecessor, gets 0.
std::vector<double> MovingRanges(const std::vector<double>& values);

// The line that states where the limits come from and what they are, for the chart, e.g.
// "Limits from the shown range (1200 values): x̄ 85.02, UCL 86.93, LCL 83.11, MR̄ 0.72,
// UCL(MR) 2.35"; a frozen range is named by the clock labels of its first and last line.
// The numbers carry the operator's decimal separator, as the rest of the window shows them.
std::string LimitsStatement(const ControlChartData& d, const std::string& referenceFrom, const std::string& referenceTo,
                            char decimalPoint = '.');

}  // namespace vemo::viewer
