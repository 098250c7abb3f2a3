// The live control chart's cost per value: a sensor's statistics window (mean, deviation,
// moving range over the last 1000 values) alone, and with the control limits and rules
// judged on every value as a run does, over a noisy signal with a slow drift that breaks
// rules now and then. Prints nanoseconds per value and the rules' share against the budget
// of 2 µs per value. Arguments: values (default 5 million), the rule set as a mask
// (default 255: all eight rules).

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "monitor/gf_window.h"
#include "monitor/live_rules.h"

namespace {
constexpr double kBudgetNs = 2000;

std::vector<double> Signal(long count) {
  std::mt19937 rng(7);
  std::normal_distribution<double> noise(0, 0.5);
  std::vector<double> v(std::size_t(count), 0.0);
  for (long i = 0; i < count; ++i)  // 85 with noise in the sensor's steps of 0.1, drifting up and back
    v[std::size_t(i)] = std::round((85 + 2 * std::sin(i / 20000.0) + noise(rng)) * 10) / 10;
  return v;
}

template <typename F>
double NsPerValue(long count, F&& perValue) {
  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < count; ++i) perValue(i);
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / double(count);
}
}  // namespace

int main(int argc, char** argv) {
  const long count = argc > 1 ? std::atol(argv[1]) : 5'000'000;
  const unsigned rules = argc > 2 ? unsigned(std::strtoul(argv[2], nullptr, 0)) : vemo::kAllRules;
  const std::vector<double> gf = Signal(count);

  vemo::GfWindow window;
  const double alone = NsPerValue(count, [&](long i) { window.Add(gf[std::size_t(i)], 90, 80); });

  window.Clear();
  vemo::LiveRules live;
  long breaches = 0;
  const double withRules = NsPerValue(count, [&](long i) {
    const double x = gf[std::size_t(i)];
    window.Add(x, 90, 80);
    live.Add(x, window.Count(), window.Mean(), window.MeanMovingRange(), rules, 1000 * i);
    breaches += live.Begun() != 0;
  });

  const double rulesPart = withRules - alone;
  std::printf("values: %ld, rules watched: mask 0x%02x, breaches begun: %ld\n", count, rules, breaches);
  std::printf("statistics window alone:      %7.1f ns per value\n", alone);
  std::printf("window + control chart rules: %7.1f ns per value\n", withRules);
  std::printf("control chart rules:          %7.1f ns per value (budget %.0f ns: %s)\n", rulesPart, kBudgetNs,
              withRules <= kBudgetNs ? "within" : "OVER");
  return withRules <= kBudgetNs ? 0 : 1;
}
