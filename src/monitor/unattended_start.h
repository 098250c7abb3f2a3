// A run the program starts by itself, with nobody at the screen. It starts as Data
// recording → Start does, but nothing it would ask may wait for an answer: each question
// gets the answer that keeps the station recording, and what the operator would have been
// asked or told comes back as text for the status bar.
#pragma once

#include <string>

namespace vemo {

struct UnattendedStart {
  bool started = false;
  // Started: what differs from the configuration (sensors left out, no value chosen);
  // not started: why.
  std::string notes;
};

// Sensors that cannot be connected yet are tried again until they answer, as lost sensors
// are, when the run reconnects lost sensors (a sensor that boots after the PC); otherwise
// they are left out, as "proceed anyway" does. Product
// parameters asked for at each start stay empty; no value chosen records anyway; the files
// get the start time in front of their names, so earlier files stay as they are. Files
// named by hand at each start cannot be: the run does not start.
UnattendedStart StartRunUnattended();

}  // namespace vemo
