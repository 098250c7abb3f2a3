#include "viewer/gf_statistics.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <numbers>

#include "monitor/capability.h"
#include "platform/number_text.h"

namespace vemo::viewer {

namespace {
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  while (!s.empty() && std::isspace((unsigned char)s.back())) s.pop_back();
  while (!s.empty() && std::isspace((unsigned char)s.front())) s.erase(0, 1);
  return s;
}
}  // namespace

std::optional<double> ParseNumber(const std::string& text) {
  // A decimal point whatever the process's locale says; a lone comma is one too, as
  // headers of earlier builds and operators under a comma locale write it.
  std::size_t a = 0, b = text.size();
  while (a < b && std::isspace((unsigned char)text[a])) ++a;
  while (b > a && std::isspace((unsigned char)text[b - 1])) --b;
  double v = 0;
  if (!ParseDecimalText(std::string_view(text).substr(a, b - a), &v, true) || !std::isfinite(v)) return std::nullopt;
  return v;
}

Limits LimitsOf(double setValue, double tolerance) {
  return {std::max(0.0, setValue - tolerance), setValue + tolerance};
}

std::optional<Limits> LimitsFromHeader(const Recording& r) {
  std::optional<double> setValue, tolerance;
  for (const HeaderParameter& p : r.parameters) {
    std::string label = p.label, value = p.value;
    if (label.empty()) {  // "Set value = 87" as the value of a parameter 1 to 5
      const std::size_t eq = value.find('=');
      if (eq == std::string::npos) continue;
      label = value.substr(0, eq);
      value = value.substr(eq + 1);
    }
    label = Lower(label);
    // A product parameter cannot hold a point: "2,5" is how a run writes 2.5.
    std::replace(value.begin(), value.end(), ',', '.');
    if (label == "set value" || label == "setvalue")
      setValue = ParseNumber(value);
    else if (label == "tolerance")
      tolerance = ParseNumber(value);
  }
  if (!setValue || !tolerance) return std::nullopt;
  return LimitsOf(*setValue, *tolerance);
}

Statistics ComputeStatistics(const std::vector<double>& values, std::size_t from, std::size_t to,
                             const Limits& limits) {
  Statistics s;
  to = std::min(to, values.size());
  if (from >= to) {
    s.cp = s.cpk = std::nan("");
    return s;
  }
  s.count = to - from;
  double sum = 0;
  std::size_t out = 0;
  s.min = s.max = values[from];
  for (std::size_t i = from; i < to; ++i) {
    const double x = values[i];
    sum += x;
    s.min = std::min(s.min, x);
    s.max = std::max(s.max, x);
    if (x < limits.lower || x > limits.upper) ++out;  // false against a missing (NaN) limit
  }
  s.mean = sum / double(s.count);
  if (s.count > 1) {
    double squares = 0;
    for (std::size_t i = from; i < to; ++i) squares += (values[i] - s.mean) * (values[i] - s.mean);
    s.stdDev = std::sqrt(squares / double(s.count - 1));
  }
  s.percentOut = 100.0 * double(out) / double(s.count);
  const Capability c = ComputeCapability(s.mean, s.stdDev, limits.lower, limits.upper);
  s.cp = c.cp;
  s.cpk = c.cpk;
  return s;
}

std::pair<std::size_t, std::size_t> IndexRange(const Recording& r, double t0, double t1) {
  // The axis times rise in file order, also where the clock was set back.
  const std::vector<double>& t = r.AxisTimes();
  const auto b = std::lower_bound(t.begin(), t.end(), t0);
  const auto e = std::upper_bound(b, t.end(), t1);
  return {std::size_t(b - t.begin()), std::size_t(e - t.begin())};
}

namespace {
// The 1-2-5 steps from large to small.
std::vector<double> RoundSteps(double largest, double smallest) {
  std::vector<double> steps;
  for (double decade = largest; decade >= smallest * 0.99; decade /= 10)
    for (double m : {1.0, 0.5, 0.2}) steps.push_back(decade * m);
  return steps;
}

// The nearest whole number without the library call that std::round is on a build for every
// x86-64 (which has no rounding instruction): adding and taking away 2^52 leaves no fraction.
// A tie goes to the even neighbour, not away from zero; neither use below meets a tie.
double NearestWhole(double x) {
  constexpr double kNoFraction = 4503599627370496.0;  // 2^52: larger doubles are whole
  if (!(std::fabs(x) < kNoFraction)) return x;
  return x >= 0 ? (x + kNoFraction) - kNoFraction : (x - kNoFraction) + kNoFraction;
}

bool WholeMultiple(double v, double step) {
  const double q = v / step;
  return std::fabs(q - NearestWhole(q)) < 1e-6;
}
}  // namespace

double Resolution(const std::vector<double>& values) {
  if (values.empty()) return 0;
  for (double step : RoundSteps(1000, 1e-6)) {
    bool all = true;
    for (double v : values)
      if (!WholeMultiple(v, step)) {
        all = false;
        break;
      }
    if (all) return step;
  }
  return 0;
}

double CountTickStep(double top, int wanted) {
  wanted = std::max(1, wanted);
  if (!(top > 0) || !std::isfinite(top)) return 1;
  double step = 1;
  for (double decade = 1;; decade *= 10)
    for (double m : {1.0, 2.0, 5.0}) {
      step = decade * m;
      if (top / step <= wanted) return step;
    }
}

Histogram MakeHistogram(const std::vector<double>& values, std::size_t from, std::size_t to, double lo, double hi,
                        int bins, double resolution) {
  Histogram h;
  bins = std::max(1, bins);
  to = std::min(to, values.size());
  if (resolution > 0) {
    // In steps: value v is step round(v / resolution).
    const double first = std::round(lo / resolution), last = std::round(hi / resolution);
    const double steps = last - first + 1;
    const double perBin = std::ceil(steps / bins);
    h.width = perBin * resolution;
    h.start = (first - 0.5) * resolution;
    h.counts.assign(std::size_t(std::ceil(steps / perBin)), 0);
    for (std::size_t i = from; i < to; ++i) {
      const double k = std::floor((NearestWhole(values[i] / resolution) - first) / perBin);
      if (k >= 0 && k < double(h.counts.size())) ++h.counts[std::size_t(k)];
    }
    return h;
  }
  if (!(hi > lo)) {  // all values equal: one bin around them
    lo -= 0.5;
    hi += 0.5;
  }
  h.start = lo;
  h.width = (hi - lo) / bins;
  h.counts.assign(std::size_t(bins), 0);
  for (std::size_t i = from; i < to; ++i) {
    const double k = std::floor((values[i] - lo) / h.width);
    if (k < 0 || k > bins) continue;
    ++h.counts[std::size_t(std::min(double(bins - 1), k))];
  }
  return h;
}

double NormalCountPerBin(double x, double mean, double stdDev, std::size_t count, double width) {
  if (!(stdDev > 0)) return 0;
  const double z = (x - mean) / stdDev;
  return double(count) * width * std::exp(-0.5 * z * z) / (stdDev * std::sqrt(2 * std::numbers::pi));
}

}  // namespace vemo::viewer
