// Recorded data files into the store. A file's run is known by the station, the sensor's
// name in its header and the time of its first line; its values are numbered by their
// line in the file, so a file imported again (or after it has grown) adds only what is new.
#pragma once

#include <string>

#include "historian/value_store.h"

namespace vemo::historian {

struct ImportOptions {
  std::string station;
  // A file with lines that cannot be read is refused unless this is set; the lines are then
  // left out (and named on the warning).
  bool skipDamagedLines = false;
};

struct ImportResult {
  BatchCount count;
  std::string error;    // why the file was not stored (then nothing of it was)
  std::string warning;  // lines left out
};

// Reads the whole file, then stores it in one transaction. The file's clock is the local
// wall clock of this process (TZ).
ImportResult ImportFile(ValueStore& store, const std::string& path, const ImportOptions& options);

}  // namespace vemo::historian
