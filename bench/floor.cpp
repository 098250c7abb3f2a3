// The floor: the least a program spends per sensor value on this machine. A plain loop on
// one thread takes eight simulated TCP sensors' frames every 20 ms, decodes, evaluates and
// formats each value as a data line and writes it to the sensor's file; once with a write
// per line, once with a write per sensor and turn; at 200 and at 1000 frames/s a sensor.
// For reference, the simplest program: one sensor, a blocking read per frame.
// CPU is the loop's thread's (the simulator runs on its own).
// Argument: seconds of each run (default 20).
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "floor_loop.h"

namespace {
bool Print(const char* what, const FloorFigures& f) {
  std::printf(
      "%-38s frames %7ld  lines %7ld  lost %ld  %5.2f µs CPU/frame  %5.2f %% of a core"
      "  (GF mean %.2f, sd %.2f, %.1f %% in tolerance)\n",
      what, f.frames, f.lines, f.Lost(), f.CpuMicrosPerFrame(),
      f.wallSeconds > 0 ? 100.0 * f.cpuSeconds / f.wallSeconds : 0.0, f.gfMean, f.gfDeviation,
      f.frames > 0 ? 100.0 * double(f.inTolerance) / double(f.frames) : 0.0);
  bool ok = true;
  if (f.Lost() != 0) std::printf("  LOST: %ld frames sent, %ld lines written\n", f.sent, f.lines), ok = false;
  if (f.linesInFiles != f.lines)
    std::printf("  the files hold %ld lines, %ld were written\n", f.linesInFiles, f.lines), ok = false;
  if (f.skippedBytes != 0) std::printf("  %ld bytes out of step skipped\n", f.skippedBytes);
  std::fflush(stdout);
  return ok;
}
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);  // the simulator's thread runs a Qt event loop
  const double seconds = argc > 1 ? std::atof(argv[1]) : 20.0;
  if (!(seconds > 0)) {
    std::fprintf(stderr, "usage: floor [seconds of each run]\n");
    return 2;
  }
  bool ok = true;
  try {
    for (double rate : {200.0, 1000.0}) {
      char what[64];
      std::snprintf(what, sizeof what, "8 x %.0f/s, a write per line:", rate);
      ok &= Print(what, RunFloor(8, rate, seconds, FloorWrites::PerLine));
      std::snprintf(what, sizeof what, "8 x %.0f/s, a write per turn:", rate);
      ok &= Print(what, RunFloor(8, rate, seconds, FloorWrites::PerTurn));
    }
    ok &= Print("1 x 1000/s, blocking, frame by frame:", RunFloorBlocking(1000.0, seconds));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "floor: %s\n", e.what());
    return 1;
  }
  return ok ? 0 : 1;
}
