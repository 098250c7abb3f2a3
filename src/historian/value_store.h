// The historian's store: stations, sensors and runs by their keys, and values written in
// batches, each value once. A value is known by its run (station, sensor, start) and its
// number in the run; a value that comes again (a redelivery, a file imported twice) is
// counted and dropped.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "datafile/data_file_reader.h"
#include "historian/pg_connection.h"

namespace vemo::historian {

// The columns a value may carry, in the data file's order (datafile::Column).
constexpr int kChannels = datafile::kColumnKinds;

struct StoredValue {
  std::int64_t runId = 0;
  int sensorId = 0;
  std::int64_t seq = 0;
  std::int64_t timeUs = 0;                   // microseconds since 1970-01-01 00:00 UTC
  std::optional<double> channel[kChannels];  // by datafile::Column; integer columns hold whole numbers
  std::optional<double> lowerLimit, upperLimit;
  std::optional<bool> inTolerance;
  std::optional<int> rule;
};

struct RunKey {
  std::string station;
  int sensorNumber = 0;  // 1 to 8; 0 when not known
  std::string sensorName;
  std::int64_t startUs = 0;
};

struct RunFacts {
  std::optional<double> setValue, tolerance, lowerLimit, upperLimit;
  std::vector<datafile::HeaderParameter> parameters;  // those in use
  std::string source;                                 // where the run was read from: a file's path
};

struct RunIds {
  std::int64_t run = 0;
  int sensor = 0;
};

struct BatchCount {
  long long stored = 0;
  long long duplicates = 0;
};

// "2024-05-17 12:03:07.123000+00" of a time in microseconds since 1970 (UTC).
void AppendUtcTime(std::string& out, std::int64_t us);

class ValueStore {
 public:
  // Connects and brings the tables up to date. "" or why not.
  std::string Open(const std::string& conninfo);
  PgConnection& db() { return db_; }
  // Ends the connection (Open makes a new one).
  void Close();
  // Whether the connection is there and has not broken.
  bool Healthy() const;

  // The run of `key`, made with `facts` the first time it is met. Inside or outside a
  // transaction; a run made inside one goes with it.
  std::string FindRun(const RunKey& key, const RunFacts& facts, RunIds* ids);
  // Makes the month partitions that values at these times need (each in a short
  // transaction of its own, before the values' transaction).
  std::string MakePartitions(const std::vector<StoredValue>& values);
  // Stores the batch in one transaction: new values are stored, the others counted.
  std::string WriteBatch(const std::vector<StoredValue>& values, BatchCount* count);
  // The same inside a transaction the caller holds: values[from, to).
  std::string Insert(const std::vector<StoredValue>& values, std::size_t from, std::size_t to, BatchCount* count);

 private:
  PgConnection db_;
  std::set<int> months_;  // year * 12 + month - 1 of the partitions known to be there
  std::string copy_;      // the rows of one COPY, reused
};

}  // namespace vemo::historian
