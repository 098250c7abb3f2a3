// The historian's tests: one cluster for the test program, a database of its own for each
// test, and the program run as a process.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "historian/test_cluster.h"
#include "historian/value_store.h"

TestCluster& Cluster();
// A new empty database of the cluster, named `prefix` and a number; its connection
// string, or "" after a test failure when the cluster is not running or refuses it.
std::string NewTestDatabase(const std::string& prefix);

// Value `seq` of a run, one a second from `startUs` (a quarter second into each): GF rising
// from 88 by 0.1 a value, PP 1.5, TEMP 301.
inline vemo::historian::StoredValue TestValue(const vemo::historian::RunIds& run, int seq, std::int64_t startUs) {
  vemo::historian::StoredValue v;
  v.runId = run.run;
  v.sensorId = run.sensor;
  v.seq = seq;
  v.timeUs = startUs + seq * std::int64_t(1000000) + 250000;
  v.channel[int(vemo::datafile::Column::Gf)] = 88 + seq * 0.1;
  v.channel[int(vemo::datafile::Column::Pp)] = 1.5;
  v.channel[int(vemo::datafile::Column::Temp)] = 301;
  return v;
}

class HistorianTest : public ::testing::Test {
 protected:
  void SetUp() override;
  const std::string& conninfo() const { return conninfo_; }
  // The first field of the first row of a query, as text ("" for NULL or no row).
  std::string Query(const std::string& sql) const;

 private:
  std::string conninfo_;
};

// The test's temporary folder (removed at the end of the test program).
std::string TestFolderPath();
// A file in the test's temporary folder with these bytes and this mode.
std::string WriteTestFile(const std::string& name, const std::string& bytes, unsigned mode = 0644);

struct ProgramRun {
  int exitCode = -1;
  std::string output;  // its standard output and error
};
// Runs vemo-historian (beside the test program) with these arguments, in TZ=Europe/Berlin.
ProgramRun RunHistorian(const std::string& arguments);
