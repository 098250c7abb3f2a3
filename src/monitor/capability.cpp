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

const char* CapabilityText(const Capability& c, char* buffer, int size) {
  char cp[16] = "\u2013", cpk[16] = "\u2013";  // an en dash for an undefined index
  // Messages and reports carry a decimal point in every locale.
  if (!std::isnan(c.cp)) std::snprintf(cp, sizeof cp, "%s", FixedText(c.cp, 2).c_str());
  if (!std::isnan(c.cpk)) std::snprintf(cpk, sizeof cpk, "%s", FixedText(c.cpk, 2).c_str());
  std::snprintf(buffer, std::size_t(size), "Cp %s  Cpk %s", cp, cpk);
  return buffer;
}

}  // namespace vemo
