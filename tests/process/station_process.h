// The station and the simulator as the plant runs them: two processes, a station folder of
// their own, a run that the station starts by itself. For what only a start and an end of
// the program show: exit codes, signals, what reached the files and the disk.
#pragma once

#include <QProcess>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "support/app_fixture.h"

class StationProcess : public AppFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the simulator with `args`; false when it does not report ready. The TCP
  // sensors' ports, in order, go to tcpPorts_.
  bool StartSimulator(const QStringList& args);
  // The station's configuration: sensor 1 over TCP on the simulator's first port, sensor 2
  // on the pseudo-terminal `com2` (COM 2) of the station folder; triggered, GF recorded;
  // the run starts with the program.
  void WriteStation();
  // Starts the program on the station folder; `wrapper` (strace …) goes in front of it.
  void StartProgram(const QStringList& wrapper = {});
  // The program's process id (behind a wrapper too).
  qint64 ProgramPid() const;
  // Ends the program with `signal` and waits up to `seconds`; false when it is still there.
  bool EndWith(int signal, double seconds);
  // Data lines (the three header lines left out) of each data file, by file name.
  std::vector<long> DataLineCounts() const;
  // Waits until every sensor's file holds `lines` data lines (false after `seconds`).
  bool AwaitLines(long lines, double seconds);
  // The data files of the station folder, oldest name first.
  std::vector<std::string> DataFiles() const;
  // What the program wrote to its error output (a sanitizer's report).
  std::string ProgramErrors();

  std::string station() const { return station_.path().toStdString(); }
  std::string lineSensorPty() const { return station() + "/com2"; }

  QTemporaryDir station_;
  QProcess sim_, program_;
  std::vector<int> tcpPorts_;
  std::string programErrors_;
  bool wrapped_ = false;
};

std::string FileText(const std::string& path);
