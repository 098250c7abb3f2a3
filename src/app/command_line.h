// The program's command line: its own options; the rest goes to the run-time (toolkit
// options such as -platform NAME).
#pragma once

#include <string>
#include <vector>

namespace vemo {

struct CommandLine {
  enum Action { kRun, kHelp, kVersion, kError };
  Action action = kRun;
  std::string station;              // --station DIR; empty when not given
  std::string error;                // for kError
  std::vector<std::string> view;    // --view FILE...: the files; empty when not given
  std::vector<std::string> report;  // --report FILE... -o OUT: the files; empty when not given
  std::string output;               // the report's PDF (-o, --output)
  bool plant = false;               // --plant: the plant view alone
  std::vector<char*> rest;          // argv[0] and what is not ours, for the run-time
};

CommandLine ParseCommandLine(int argc, char** argv);
std::string UsageText();
std::string ProgramVersionText();

}  // namespace vemo
