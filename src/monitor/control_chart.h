// The individuals chart and its moving range (I-MR) and the eight tests for special causes,
// shared by the live watching of a running sensor and by the viewer of recorded files.
//
// Limits: centre x̄, MR̄ the mean of |x[i] - x[i-1]|, σ = MR̄ / 1.128, control limits
// x̄ ± 2.66·MR̄, moving-range limit 3.267·MR̄. Rule 1 is judged against the control limits as
// drawn; the zones of rules 5 to 8 are x̄ ± σ and x̄ ± 2σ. "Beyond" and "within" are strict: a
// point exactly on a line is neither, a point on the centre is on neither side, equal
// neighbours are neither rising nor falling nor alternating.
//
// A persisting pattern: every point that completes a rule's pattern is marked (ten in a row
// above the centre mark the ninth and the tenth for rule 2). Rules 5 and 6 mark only a point
// that is itself in the zone, so that an ordinary point after two far ones is not marked.
// Consecutive marked points of one rule are one breach: that is what raises one alarm.
#pragma once

#include <vector>

namespace vemo {

// Rule numbers 1..8 as in the usual eight tests for special causes:
// 1 one point beyond 3σ; 2 nine in a row on one side of the centre; 3 six in a row steadily
// rising or falling; 4 fourteen in a row alternating up and down; 5 two of three beyond 2σ on
// one side; 6 four of five beyond 1σ on one side; 7 fifteen in a row within 1σ; 8 eight in a
// row beyond 1σ on either side. A rule set is a bit mask, bit (rule - 1).
constexpr int kRules = 8;
constexpr unsigned RuleBit(int rule) { return 1u << (rule - 1); }
constexpr unsigned kDefaultRules = RuleBit(1) | RuleBit(2) | RuleBit(3);
constexpr unsigned kAllRules = (1u << kRules) - 1;

struct ControlLimits {
  int count = 0;                // values the limits were computed from
  double centre = 0;            // x̄
  double mrBar = 0;             // mean moving range of consecutive values
  double sigma = 0;             // MR̄ / 1.128
  double upper = 0, lower = 0;  // x̄ ± 2.66·MR̄
  double mrUpper = 0;           // 3.267·MR̄
  bool valid = false;           // at least two values and MR̄ > 0
};

ControlLimits ComputeControlLimits(const double* values, int count);
// The limits for a centre and mean moving range already known (a running window keeps them).
ControlLimits ControlLimitsOf(int count, double centre, double mrBar);

struct RuleBreach {
  int index;
  int rule;
};  // index of the point that completes the pattern
// Breaches of the rules in `rules` over values[0..count), judged against `limits`, in order of
// index (and of rule for one index). Invalid limits (σ = 0, fewer than two values) judge nothing.
std::vector<RuleBreach> FindRuleBreaches(const double* values, int count, const ControlLimits& limits, unsigned rules);

const char* RuleText(int rule);  // e.g. "1 point beyond 3σ" — short, for lists and status texts

// Judges a series value by value, each value against the limits given with it, keeping only
// a few run counters and bit histories: constant time per value. Invalid limits judge nothing
// and start every pattern afresh.
class RuleWatcher {
 public:
  void Clear() { *this = RuleWatcher{}; }
  // The rules of `rules` whose pattern the value completes (a mask, 0 when none).
  unsigned Add(double value, const ControlLimits& limits, unsigned rules);

 private:
  bool started_ = false;
  double previous_ = 0;
  int side_ = 0;         // run on one side of the centre: +n above, -n below
  int trend_ = 0;        // run of rises (+n) or falls (-n), counted in steps
  int alternating_ = 0;  // steps in a row that changed direction, counting the first
  int lastStep_ = 0;     // direction of the last step: +1, -1, 0
  int within1_ = 0;      // points in a row within 1σ
  int beyond1_ = 0;      // points in a row beyond 1σ, either side
  // Newest point in bit 0: beyond 2σ above / below, beyond 1σ above / below.
  unsigned above2_ = 0, below2_ = 0, above1_ = 0, below1_ = 0;
};

}  // namespace vemo
