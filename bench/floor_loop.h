// The floor: the least a program can spend on one sensor value on this machine. A plain loop
// on the calling thread takes the simulated sensors' frames over TCP every 20 ms, decodes,
// evaluates and formats each value as a data line and writes it to the sensor's file; no
// toolkit, no event loop, no allocation once running. The recording benchmark sets the
// station's CPU per frame against it.
#pragma once

enum class FloorWrites {
  PerLine,  // one write(2) per line, as a program that writes every value at once
  PerTurn,  // one write(2) per sensor per 20 ms turn
};

struct FloorFigures {
  long sent = 0;           // data answers the simulator wrote
  long frames = 0;         // whole answers cut from what the sockets held
  long lines = 0;          // lines written
  long linesInFiles = 0;   // lines found in the files afterwards
  long skippedBytes = 0;   // bytes before a sync word, thrown away
  long inTolerance = 0;    // values within set value ± tolerance (85 ± 1)
  double gfMean = 0;       // mean and standard deviation of the last sensor's window of
  double gfDeviation = 0;  // 1000 values at the end
  double wallSeconds = 0;
  double cpuSeconds = 0;  // the loop's thread only (the simulator runs on its own)

  long Lost() const { return sent - lines; }
  double CpuMicrosPerFrame() const { return frames > 0 ? cpuSeconds * 1e6 / double(frames) : 0; }
};

// `sensors` simulated TCP sensors sending `rateHz` frames/s each for `seconds`, taken in
// turns of 20 ms. Throws std::runtime_error when a socket, file or write fails.
FloorFigures RunFloor(int sensors, double rateHz, double seconds, FloorWrites writes);

// The simplest program: one sensor, a blocking read of one frame at a time, each value
// decoded, evaluated, formatted and written as it comes.
FloorFigures RunFloorBlocking(double rateHz, double seconds);
