// What the plant view's model costs: the stations' value messages taken one by one (the
// view's link hands it every value), and the rows asked for as the window asks twice a
// second. Prints microseconds per message, the messages a second one core keeps up with,
// and the rows' time. Arguments: stations (default 500), sensors a station (8), messages
// (2 million).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "plant/plant_model.h"
#include "publish/messages.h"

namespace {
using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }
}  // namespace

int main(int argc, char** argv) {
  const int stations = argc > 1 ? std::atoi(argv[1]) : 500;
  const int sensors = argc > 2 ? std::atoi(argv[2]) : 8;
  const long messages = argc > 3 ? std::atol(argv[3]) : 2'000'000;
  vemo::RunConfig run;
  run.columns.gf = run.columns.pp = true;
  for (int n = 1; n <= sensors; ++n) run.sensors[n].name = "Sensor " + std::to_string(n), run.sensors[n].inRun = true;
  // The payloads as stations send them, a few per sensor with different values.
  std::vector<std::string> topics, payloads;
  for (int s = 0; s < stations; ++s)
    for (int n = 1; n <= sensors; ++n) {
      vemo::SensorValue v;
      v.sample.timeMs = 1799006400000 + s;
      v.sample.gf = 85 + (s % 10) * 0.1;
      v.evaluation.lower = 82, v.evaluation.upper = 88, v.evaluation.inTolerance = true;
      v.evaluation.mean = 85.1, v.evaluation.stdDev = 0.4, v.evaluation.cp = 2.5, v.evaluation.cpk = 2.4;
      std::string payload;
      vemo::WriteValuePayload(payload, n, v, s + 1, run);
      topics.push_back(vemo::ValueTopic("vemo/line-" + std::to_string(s + 1), n));
      payloads.push_back(payload);
    }
  vemo::plant::PlantModel model;
  const Clock::time_point start = Clock::now();
  long refused = 0;
  for (long i = 0; i < messages; ++i) {
    const std::size_t k = std::size_t(i) % topics.size();
    refused += !model.Take(topics[k], payloads[k], 1799006400000 + i / 1000).empty();
  }
  const double perMessageUs = Seconds(start) * 1e6 / double(messages);
  const Clock::time_point rowsStart = Clock::now();
  std::size_t rows = 0;
  constexpr int kRowTurns = 20;
  for (int t = 0; t < kRowTurns; ++t) rows = model.Rows(1799006400000 + messages / 1000).size();
  const double rowsMs = Seconds(rowsStart) * 1e3 / kRowTurns;
  std::printf("plant model, %d stations x %d sensors, %ld value messages (%ld refused):\n", stations, sensors, messages,
              refused);
  std::printf("  %.2f us per message: one core keeps up with %.0f messages/s\n", perMessageUs, 1e6 / perMessageUs);
  std::printf("  rows of %zu sensors: %.2f ms (the window asks twice a second)\n", rows, rowsMs);
  return refused == 0 ? 0 : 1;
}
