#include "monitor/capability.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "monitor/record_state.h"
#include "monitor/sensor_controls.h"
#include "platform/number_text.h"
#include "platform/ui_runtime.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

namespace vemo {

Capability ComputeCapability(double mean, double stdDev, double lower, double upper) {
  constexpr double kUndefined = std::numeric_limits<double>::quiet_NaN();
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
  if (c.cpk < 1.0) return CapabilityGrade::Poor;
  if (c.cpk < 1.33) return CapabilityGrade::Marginal;
  return CapabilityGrade::Capable;
}

namespace {
// An index with two decimals and the decimal point given, an en dash when it is undefined.
void IndexText(double index, char decimalPoint, char (&text)[16]) {
  if (std::isnan(index)) {
    std::snprintf(text, sizeof text, "\u2013");
    return;
  }
  std::string t = FixedText(index, 2);
  std::replace(t.begin(), t.end(), '.', decimalPoint);
  std::snprintf(text, sizeof text, "%s", t.c_str());
}
}  // namespace

const char* CapabilityText(const Capability& c, char* buffer, int size, char decimalPoint) {
  char cp[16], cpk[16];
  IndexText(c.cp, decimalPoint, cp);
  IndexText(c.cpk, decimalPoint, cpk);
  std::snprintf(buffer, std::size_t(size), "Cp %s  Cpk %s", cp, cpk);
  return buffer;
}

const char* CapabilityValuesText(const Capability& c, char* buffer, int size, char decimalPoint) {
  char cp[16], cpk[16];
  IndexText(c.cp, decimalPoint, cp);
  IndexText(c.cpk, decimalPoint, cpk);
  std::snprintf(buffer, std::size_t(size), "%s / %s", cp, cpk);
  return buffer;
}

}  // namespace vemo
