/*
 * Works out Cp and Cpk from a mean, a deviation and two limits, grades the Cpk and formats both
 * for display. NaN stands for an undefined index throughout: ComputeCapability sets it, GradeOf
 * reads it as Unknown and TextsOf shows it as a dash.
 */
#include "monitor/capability.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>

#include "monitor/record_state.h"
#include "monitor/sensor_controls.h"
#include "platform/number_text.h"
#include "platform/ui_runtime.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

namespace vemo {

// With mean 71, deviation 1 and limits 66 and 74, Cp is 8 / 6 = 1.33 and Cpk the smaller of 3 / 3
// and 5 / 3, so 1.00.
Capability ComputeCapability(double mean, double stdDev, double lower, double upper) {
  constexpr double kUndefined = std::numeric_limits<double>::quiet_NaN();
  // Written as a negation so that a NaN deviation is caught along with zero.
  if (!(stdDev > 0) || !std::isfinite(stdDev) || !std::isfinite(mean)) return {kUndefined, kUndefined};
  const bool hasLower = std::isfinite(lower), hasUpper = std::isfinite(upper);
  const double cp = hasLower && hasUpper ? (upper - lower) / (6 * stdDev) : kUndefined;
  double cpk = kUndefined;
  if (hasUpper) cpk = (upper - mean) / (3 * stdDev);
  if (hasLower) cpk = std::isnan(cpk) ? (mean - lower) / (3 * stdDev) : std::min(cpk, (mean - lower) / (3 * stdDev));
  return {cp, cpk};
}

CapabilityGrade GradeOf(const Capability& c) {
  if (std::isnan(c.cpk)) return CapabilityGrade::Unknown;
  // The unrounded index is graded: 1.329 is shown as 1.33 and is still Marginal.
  if (c.cpk < 1.0) return CapabilityGrade::Poor;
  if (c.cpk < 1.33) return CapabilityGrade::Marginal;
  return CapabilityGrade::Capable;
}

namespace {
// Both indices with two decimals and the decimal point given, an en dash for one that is
// undefined.
struct IndexTexts {
  char cp[16], cpk[16];
};
IndexTexts TextsOf(const Capability& c, char decimalPoint) {
  IndexTexts t;
  // Each text is a pointer into t, so the snprintf below fills the struct that is returned.
  for (auto [index, text] : {std::pair{c.cp, t.cp}, std::pair{c.cpk, t.cpk}}) {
    std::string s = std::isnan(index) ? "\u2013" : FixedText(index, 2);
    std::replace(s.begin(), s.end(), '.', decimalPoint);
    std::snprintf(text, 16, "%s", s.c_str());
  }
  return t;
}
}  // namespace

const char* CapabilityText(const Capability& c, char* buffer, int size, char decimalPoint) {
  const IndexTexts t = TextsOf(c, decimalPoint);
  std::snprintf(buffer, std::size_t(size), "Cp %s  Cpk %s", t.cp, t.cpk);
  return buffer;
}

const char* CapabilityValuesText(const Capability& c, char* buffer, int size, char decimalPoint) {
  const IndexTexts t = TextsOf(c, decimalPoint);
  std::snprintf(buffer, std::size_t(size), "%s / %s", t.cp, t.cpk);
  return buffer;
}

}  // namespace vemo
