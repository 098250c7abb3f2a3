// The historian's tests: one cluster for the test program, a database of its own for each
// test, and the program run as a process.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "historian/test_cluster.h"

TestCluster& Cluster();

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
