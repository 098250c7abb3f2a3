// Reading the historian's values back, for the viewer: the stations, their sensors, a
// sensor's runs, and a sensor's values over a time range or a run's values, each run as
// the recording a data file of it gives. Plain C++; it knows the database only, not the
// historian's listening.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "datafile/data_file_reader.h"
#include "historian/pg_connection.h"

namespace vemo::historian {

struct StationRow {
  int id = 0;
  std::string name;
};

struct SensorRow {
  int id = 0;
  int number = 0;  // 1 to 8; 0 when not known
  std::string name;
};

struct RunRow {
  std::int64_t id = 0;
  std::int64_t startUs = 0;  // microseconds since 1970 (UTC)
  long long values = 0;
  std::int64_t firstUs = 0, lastUs = 0;  // of its values; 0 when it holds none
};

// One run's values as a recording: times on the local wall clock of this process (TZ), as
// a data file holds them, the columns the run's values carry, its product parameters.
struct RunValues {
  std::int64_t runId = 0;
  std::int64_t startUs = 0;
  std::string station;
  datafile::Recording recording;
  // The run's tolerance limits: its own, else set value ± tolerance, else those its values
  // were judged against (the last value's that names them). Nothing where none is known.
  std::optional<double> lowerLimit, upperLimit;
};

// The historian's own settings file where nothing else is named.
const char* DefaultHistorianSettingsFile();
// The database's connection string from a historian settings file; "" or why not.
std::string DatabaseOfSettingsFile(const std::string& path, std::string* conninfo);

class ValueQuery {
 public:
  // Connects; "" or why not (the connection named without its password).
  std::string Open(const std::string& conninfo);

  std::string Stations(std::vector<StationRow>* out);
  std::string Sensors(int stationId, std::vector<SensorRow>* out);
  // Oldest first.
  std::string Runs(int sensorId, std::vector<RunRow>* out);

  // The sensor's values measured in [fromUs, toUs), in time order, a recording for each
  // run they belong to (oldest run first). No values: an empty list.
  std::string ReadRange(int sensorId, std::int64_t fromUs, std::int64_t toUs, std::vector<RunValues>* out);
  // The whole run, in its order.
  std::string ReadRun(std::int64_t runId, std::vector<RunValues>* out);

 private:
  std::string Read(const std::string& select, std::vector<RunValues>* out);
  std::string AddRunFacts(std::vector<RunValues>* runs);

  PgConnection db_;
};

}  // namespace vemo::historian
