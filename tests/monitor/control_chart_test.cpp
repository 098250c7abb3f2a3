// The I-MR limits and the tests for special causes against series worked out by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monitor/control_chart.h"

using namespace vemo;

namespace {
// Breaches are compared as text so that a failure shows both lists in full. Order and repeats
// count, and an empty list reads "none".
std::string Describe(const std::vector<RuleBreach>& breaches) {
  std::string s;
  for (const RuleBreach& b : breaches) s += "(" + std::to_string(b.index) + ", rule " + std::to_string(b.rule) + ") ";
  return s.empty() ? "none" : s;
}

// Centre 0 and MR̄ 1.128: σ = 1, so the zones lie at ±1 and ±2 and the control limits at
// ±2.66·1.128 = ±3.00048.
const ControlLimits kUnitLimits = ControlLimitsOf(20, 0, 1.128);
}  // namespace

TEST(ControlChart, LimitsFollowTheTextbookFormulas) {
  // x̄ = 58 / 5 = 11.6; moving ranges 2, 1, 2, 1: MR̄ = 1.5; σ = 1.5 / 1.128;
  // limits 11.6 ± 2.66 · 1.5 = 15.59 and 7.61; moving-range limit 3.267 · 1.5 = 4.9005.
  const double values[] = {10, 12, 11, 13, 12};
  // The spread comes from the moving ranges between neighbours, not from the deviation about the
  // mean, so the order of the values matters: the same five sorted would give a smaller MR̄ and
  // narrower limits.
  const ControlLimits l = ComputeControlLimits(values, 5);
  EXPECT_EQ(l.count, 5);
  EXPECT_NEAR(l.centre, 11.6, 1e-12);
  EXPECT_NEAR(l.mrBar, 1.5, 1e-12);
  EXPECT_NEAR(l.sigma, 1.3297872340, 1e-9);
  EXPECT_NEAR(l.upper, 15.59, 1e-12);
  EXPECT_NEAR(l.lower, 7.61, 1e-12);
  EXPECT_NEAR(l.mrUpper, 4.9005, 1e-12);
  EXPECT_TRUE(l.valid);

  // The pattern tests rely on this: with centre 0 and σ = 1 their values can be read directly as
  // multiples of σ.
  EXPECT_NEAR(kUnitLimits.sigma, 1.0, 1e-12);
  EXPECT_NEAR(kUnitLimits.upper, 3.00048, 1e-12);
  EXPECT_NEAR(kUnitLimits.lower, -3.00048, 1e-12);
}

// A breach carries the index, from 0, of the point that completes the pattern, so six rising
// points are marked at 5. In the series -2.5, -2.1, 0.5 the mark is at 1: two points are enough
// for rule 5, and 0.5 gets none although two of the last three lie beyond 2σ, as it is not beyond
// itself. The series for rules 7 and 8 change sides in pairs, which keeps rules 2 and 4 out of
// them.
TEST(ControlChart, EachRuleFiresOnceOnItsOwnPatternAndNoOtherRuleDoes) {
  struct Case {
    const char* what;
    std::vector<double> values;
    std::vector<RuleBreach> expected;  // with all eight rules watched
  } cases[] = {
      {"1: one point above the upper limit", {0.5, -0.5, 3.5, -0.5, 0.5}, {{2, 1}}},
      {"1: one point below the lower limit", {0.5, -0.5, 0.5, -3.1, 0.5}, {{3, 1}}},
      {"2: nine above the centre after one below", {-0.5, 0.5, 0.5, 0.6, 0.6, 0.5, 0.5, 0.6, 0.6, 0.5}, {{9, 2}}},
      {"3: six rising", {-0.5, -0.3, -0.1, 0.1, 0.3, 0.5}, {{5, 3}}},
      {"3: six falling after a flat step", {0.6, 0.6, 0.4, 0.2, 0.1, -0.1, -0.2}, {{6, 3}}},
      {"4: fourteen alternating",
       {0.5, -0.5, 0.5, -0.5, 0.5, -0.5, 0.5, -0.5, 0.5, -0.5, 0.5, -0.5, 0.5, -0.5},
       {{13, 4}}},
      {"5: two of three beyond 2σ above; the ordinary point after them is not marked",
       {0.5, 2.5, 0.5, 2.5, -0.5},
       {{3, 5}}},
      {"5: two of three beyond 2σ below", {-2.5, -2.1, 0.5}, {{1, 5}}},
      {"6: four of five beyond 1σ above", {1.5, 1.5, 0.5, 1.5, 1.5, -0.5}, {{4, 6}}},
      {"7: fifteen within 1σ",
       {0.5, 0.5, -0.5, -0.5, 0.5, 0.5, -0.5, -0.5, 0.5, 0.5, -0.5, -0.5, 0.5, 0.5, -0.5},
       {{14, 7}}},
      {"8: eight beyond 1σ on either side", {1.5, 1.5, -1.5, -1.5, 1.5, 1.5, -1.5, -1.5}, {{7, 8}}},
      {"none: an ordinary series", {0.5, -0.5, 1.5, 0.5, -1.5, 0.2, 2.5, -0.3, 0.7, -2.5, 0.1, 0.4, -1.2, 0.8}, {}},
      {"a persisting pattern marks each point that completes it",
       {0.5, 0.5, 0.6, 0.6, 0.5, 0.5, 0.6, 0.6, 0.5, 0.6},
       {{8, 2}, {9, 2}}},
      {"a point exactly on a zone line is not beyond it", {2.0, 2.0, 2.0, 1.0, 1.0, 1.0, 1.0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<RuleBreach> found =
        FindRuleBreaches(c.values.data(), int(c.values.size()), kUnitLimits, kAllRules);
    EXPECT_EQ(Describe(found), Describe(c.expected));
    // Rules not watched are not reported.
    unsigned fired = 0;
    for (const RuleBreach& b : c.expected) fired |= RuleBit(b.rule);
    // The second run leaves out just the rules that fired, so silence shows that each is switched
    // off by its own bit. For a case that expects nothing, it repeats the full run.
    EXPECT_EQ(Describe(FindRuleBreaches(c.values.data(), int(c.values.size()), kUnitLimits, kAllRules & ~fired)),
              "none");
  }
}

TEST(ControlChart, NothingIsJudgedWithoutSpreadOrWithTooFewPoints) {
  // Sixteen points are more than the longest pattern, fifteen for rule 7, needs, so it is the
  // missing spread and not the length that keeps the rules silent.
  const double flat[] = {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
  const ControlLimits still = ComputeControlLimits(flat, 16);
  EXPECT_FALSE(still.valid);
  EXPECT_EQ(still.centre, 5);
  EXPECT_EQ(still.sigma, 0);
  EXPECT_TRUE(FindRuleBreaches(flat, 16, still, kAllRules).empty());

  const double one[] = {7};
  // A single point has no moving range, so there is no spread to set limits from; a count of 0
  // must be accepted as well.
  EXPECT_FALSE(ComputeControlLimits(one, 1).valid);
  EXPECT_FALSE(ComputeControlLimits(one, 0).valid);
  EXPECT_TRUE(FindRuleBreaches(one, 1, ComputeControlLimits(one, 1), kAllRules).empty());

  // One point short of each pattern.
  const std::vector<std::vector<double>> short_of = {
      {0.5, 0.5, 0.6, 0.6, 0.5, 0.5, 0.6, 0.6},                                      // 2: eight on one side
      {-0.3, -0.1, 0.1, 0.3, 0.5},                                                   // 3: five rising
      {0.5, -0.5, 0.5, -0.5, 0.5, -0.5, 0.5, -0.5, 0.5, -0.5, 0.5, -0.5, 0.5},       // 4: thirteen
      {0.5, 0.5, -0.5, -0.5, 0.5, 0.5, -0.5, -0.5, 0.5, 0.5, -0.5, -0.5, 0.5, 0.5},  // 7: fourteen
      {1.5, 1.5, -1.5, -1.5, 1.5, 1.5, -1.5},                                        // 8: seven
      {2.5},                                                                         // 5: one beyond 2σ
      {1.5, 1.5, 1.5},                                                               // 6: three beyond 1σ
  };
  // The limits are given and not computed from these series, so even the single point 2.5 is
  // really judged; it stays inside 3.00048 and so does not break rule 1 either.
  for (const std::vector<double>& v : short_of)
    EXPECT_EQ(Describe(FindRuleBreaches(v.data(), int(v.size()), kUnitLimits, kAllRules)), "none");
}

// The watcher carries its patterns from one Add to the next and returns a mask of the rules that
// the new value completes, 0 for none.
TEST(ControlChart, WatcherJudgesEachValueAgainstTheLimitsOfItsTimeAndRestartsWithoutThem) {
  RuleWatcher w;
  for (int i = 0; i < 8; ++i) EXPECT_EQ(w.Add(0.5, kUnitLimits, kAllRules & ~RuleBit(7)), 0u);
  // Limits that cannot judge (no spread yet) start the patterns afresh.
  EXPECT_EQ(w.Add(0.5, ControlLimitsOf(1, 0.5, 0), kAllRules), 0u);
  // Had the eight values before the unusable limits still counted, the first of these would be the
  // ninth above the centre and break rule 2.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(w.Add(0.5, kUnitLimits, RuleBit(2)), 0u);
  EXPECT_EQ(w.Add(0.5, kUnitLimits, RuleBit(2)), RuleBit(2));
  // The same value against a moved centre is on the other side.
  EXPECT_EQ(w.Add(0.5, ControlLimitsOf(20, 1, 1.128), RuleBit(2)), 0u);
}

TEST(ControlChart, RuleTextsAreShortAndNamed) {
  EXPECT_STREQ(RuleText(1), "1 point beyond 3\u03c3");
  // size() counts bytes, and σ takes two in UTF-8, so a text with it has room for fewer than 30
  // characters.
  for (int rule = 1; rule <= kRules; ++rule) EXPECT_LE(std::string(RuleText(rule)).size(), 30u);
  // Numbers on either side of the valid range give an empty string, not a null pointer, which
  // EXPECT_STREQ would tell apart.
  EXPECT_STREQ(RuleText(0), "");
  EXPECT_STREQ(RuleText(9), "");
}
