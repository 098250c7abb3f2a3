// The files' times are the recording PC's wall clock, which jumps when daylight saving
// starts or ends. The viewer draws a file in its own order on a time axis that never runs
// back, and labels it with the file's own clock, whatever the viewer's time zone is.
#pragma once

#include <string>
#include <vector>

#include "viewer/recording_file.h"

namespace vemo::viewer {

// Fills r.axis when the file's clock jumps: a clock set back (by an hour in autumn, the
// repeated hour follows on in file order) or a step of one hour and a usual line step (the
// hour skipped in spring, which is no gap). Leaves r.axis empty when the clock never jumps.
void MakeAxisTimes(Recording& r);

// The file's clock at a position of the time axis: the clock of the last line at or before
// it plus the distance to it (before the first line, counted back from the first line).
double ClockAt(const Recording& r, double axisSeconds);

// Positions of about `wanted` labels in [t0, t1], at a round step (1 s, 2 s, 5 s … 1 day).
std::vector<double> AxisTicks(double t0, double t1, int wanted);

// "MM-DD hh:mm:ss" of a clock in seconds since 1970 (no time zone: the file's clock).
std::string ClockLabel(double clockSeconds);

}  // namespace vemo::viewer
