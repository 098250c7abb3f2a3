// What a recording run is set to do, read from the configuration once at its start, and the
// one state the run is in. Nothing of the run reads a configuration panel after its start.
#pragma once

#include <string>

namespace vemo {

enum class RunPhase {
  Idle,       // no run
  Preparing,  // Start chosen: checks, connections, files
  Running,
  Paused,
  Stopping,  // Stop chosen while preparing, or the run is closing down
};

// Values a data line and a published value carry besides date and time.
struct ValueColumns {
  bool chRef = false, chDir = false, chDif = false, norm = false, intensity = false;
  bool gf = false, pp = false, vector = false, temp = false;
};

struct RunConfig {
  int mode = 0;           // 0 counted interval, 1 interval until stopped, 2 triggered
  int interval = 1;       // seconds between requests in modes 0 and 1
  int values = 1000;      // cycles in mode 0
  bool reconnect = true;  // a lost sensor is connected again and rejoins
  ValueColumns columns;
  unsigned watchedRules = 0;          // control-chart rules watched on every sensor's values
  std::string productParameters[11];  // 1 to 10, "" when unused
  struct Sensor {
    bool inRun = false;  // has a file in this run (it may be lost and return)
    std::string name, file;
  } sensors[9];  // 1 to 8
};

}  // namespace vemo
