#include "app/command_line.h"

#include <cstring>

#include "platform/station.h"

#ifndef VEMO_VERSION
#define VEMO_VERSION "unknown"
#endif

namespace vemo {

CommandLine ParseCommandLine(int argc, char** argv) {
  CommandLine cl;
  if (argc > 0) cl.rest.push_back(argv[0]);
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      cl.action = CommandLine::kHelp;
      return cl;
    }
    if (arg == "--version") {
      cl.action = CommandLine::kVersion;
      return cl;
    }
    std::string station;
    if (arg == "--station") {
      if (i + 1 >= argc) {
        cl.action = CommandLine::kError;
        cl.error = "option '--station' needs a folder";
        return cl;
      }
      station = argv[++i];
    } else if (arg.rfind("--station=", 0) == 0) {
      station = arg.substr(std::strlen("--station="));
    } else {
      cl.rest.push_back(argv[i]);
      continue;
    }
    if (station.empty()) {
      cl.action = CommandLine::kError;
      cl.error = "option '--station' needs a folder";
      return cl;
    }
    cl.station = station;
  }
  return cl;
}

std::string UsageText() {
  return std::string(
             "Usage: vemo-monitoring [OPTION]...\n"
             "       vemo-monitoring --view FILE...\n"
             "Monitoring station for up to eight VEMO gloss sensors, with the scope and\n"
             "the calibration of one sensor.\n"
             "\n"
             "  --view FILE... open recorded data files in the viewer (nothing else starts)\n"
         "  --station DIR  keep settings and files in DIR (created when missing);\n"
             "                 the environment variable ") +
         kStationEnvironment +
         " does the same\n"
         "  -h, --help     show this text and exit\n"
         "      --version  show the version and exit\n"
         "\n"
         "Without a chosen folder the station folder is the program's own folder when it\n"
         "is writable (a build, a copy), and $XDG_DATA_HOME/vemo-monitoring (by default\n"
         "~/.local/share/vemo-monitoring) for the installed program. An installed program\n"
         "reads Installation.ini from /etc/vemo-monitoring, then from the station folder.\n"
         "Toolkit options such as -platform NAME are passed on.\n";
}

std::string ProgramVersionText() { return "vemo-monitoring " VEMO_VERSION "\n"; }

}  // namespace vemo
