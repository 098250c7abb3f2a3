// The data line of a value: date, time, the chosen columns, CR LF.
#pragma once

#include <string>

#include "monitor/run_config.h"
#include "sensor/sample.h"

namespace vemo {

// Appends the line of `s` to `out`: no locale, no allocation once `out` has grown.
void AppendDataLine(std::string& out, const Sample& s, const ValueColumns& columns);

}  // namespace vemo
