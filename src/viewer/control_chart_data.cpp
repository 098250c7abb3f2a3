/*
 * Computes the numbers behind one control chart and words its limits as a sentence.
 * ComputeControlChart clamps the line ranges, takes the limits from one of them, judges the shown
 * lines against these and groups the marks into breaches. LimitsStatement only reads that result,
 * and nothing is kept between calls.
 */
#include "viewer/control_chart_data.h"

#include <algorithm>
#include <cmath>

#include "datafile/large_array.h"
#include "platform/number_text.h"

namespace vemo::viewer {

namespace {
LineRange Clamp(LineRange r, std::size_t size) {
  // The end is cut first and the start then held to it, so first <= second <= size and the lengths
  // taken later cannot wrap: (8, 12) over 5 values becomes the empty (5, 5).
  r.second = std::min(r.second, size);
  r.first = std::min(r.first, r.second);
  return r;
}
}  // namespace

ControlChartData ComputeControlChart(const std::vector<double>& values, LineRange shown,
                                     const std::optional<LineRange>& reference, unsigned rules) {
  ControlChartData d;
  d.shown = Clamp(shown, values.size());
  const LineRange basis = reference ? Clamp(*reference, values.size()) : d.shown;
  if (reference) d.reference = basis;
  d.limits = ComputeControlLimits(values.data() + basis.first, int(basis.second - basis.first));
  d.marks = FindRuleBreaches(values.data() + d.shown.first, int(d.shown.second - d.shown.first), d.limits, rules);
  // The rules were judged from a pointer to the first shown line, so their indices count from
  // there: with shown.first at 100, index 3 becomes 103.
  for (RuleBreach& m : d.marks) m.index += int(d.shown.first);
  d.breaches = GroupBreaches(d.marks);
  return d;
}

std::vector<Breach> GroupBreaches(const std::vector<RuleBreach>& marks) {
  std::vector<Breach> breaches;
  // The open breach of each rule: the index in `breaches` of its run, if it is still going.
  std::vector<std::size_t> open(kRules + 1, std::size_t(-1));
  for (const RuleBreach& m : marks) {
    // One slot per rule keeps a run going while marks of other rules lie between: marks of one
    // rule at 4, 5 and 7 give the breaches 4 to 5 and 7. The slot holds an index because push_back
    // may move the elements.
    std::size_t& run = open[std::size_t(m.rule)];
    if (run != std::size_t(-1) && breaches[run].last + 1 == std::size_t(m.index)) {
      breaches[run].last = std::size_t(m.index);
      continue;
    }
    run = breaches.size();
    breaches.push_back({std::size_t(m.index), std::size_t(m.index), m.rule});
  }
  return breaches;
}

std::vector<double> MovingRanges(const std::vector<double>& values) {
  std::vector<double> mr;
  datafile::ReserveLarge(mr, values.size());
  mr.resize(values.size(), 0.0);
  for (std::size_t i = 1; i < values.size(); ++i) mr[i] = std::fabs(values[i] - values[i - 1]);
  return mr;
}

std::string LimitsStatement(const ControlChartData& d, const std::string& referenceFrom, const std::string& referenceTo,
                            char decimalPoint) {
  const ControlLimits& l = d.limits;
  auto num = [decimalPoint](double v, int decimals) {
    std::string t = FixedText(v, decimals);
    std::replace(t.begin(), t.end(), '.', decimalPoint);
    return t;
  };
  std::string s = d.reference ? "Limits frozen from " + referenceFrom + " \u2013 " + referenceTo + " (" +
                                    std::to_string(l.count) + " values)"
                              : "Limits from the shown range (" + std::to_string(l.count) + " values)";
  if (!l.valid)
    return s + ": none, " +
           (l.count < 2 ? std::string("fewer than two values") : std::string("the values do not vary (MR\u0304 = 0)"));
  return s + ": x\u0304 " + num(l.centre, 3) + ", UCL " + num(l.upper, 3) + ", LCL " + num(l.lower, 3) + ", MR\u0304 " +
         num(l.mrBar, 3) + ", UCL(MR) " + num(l.mrUpper, 3) + ", \u03c3 = MR\u0304/" + num(1.128, 3) + " = " +
         num(l.sigma, 3);
}

}  // namespace vemo::viewer
