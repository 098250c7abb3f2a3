/*
 * Turns the program's arguments into a CommandLine and supplies the help and version texts.
 * ParseCommandLine goes from left to right: its own options fill the fields, toolkit options
 * recognised by ToolkitOptionWords are collected in rest behind the program name, and anything
 * else ends the parsing with an error text. Nothing is printed or opened here; the caller acts on
 * the result.
 */
#include "app/command_line.h"

#include <cstring>

#include "platform/station.h"

#ifndef VEMO_VERSION
// Used when the build defines no version. The macro has to be a string literal, because
// ProgramVersionText joins it to its neighbours at compile time.
#define VEMO_VERSION "unknown"
#endif

namespace vemo {

namespace {
// The toolkit's own options (also accepted with two dashes): those that take a value, then
// those that do not. Anything else that is not ours is refused here, before the toolkit
// starts, so that a mistyped option is named even where no window could be opened.
const char* const kToolkitOptionsWithValue[] = {
    "platform",  "platformpluginpath", "platformtheme", "plugin",     "qwindowgeometry", "qwindowicon", "qwindowtitle",
    "display",   "geometry",           "style",         "stylesheet", "session",         "title",       "name",
    "fontengine"};
// These are accepted only without a value, so "-sync" passes and "-sync=1" is refused.
const char* const kToolkitFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// 0: not a toolkit option; 1: a flag or "-name=value"; 2: takes the next argument.
int ToolkitOptionWords(const std::string& arg) {
  // A lone "-" is too short to name an option. For the rest, "-platform" gives 2, "--platform=x"
  // gives 1 and "-sync" gives 1.
  if (arg.size() < 2 || arg[0] != '-') return 0;
  std::string name = arg.substr(arg[1] == '-' ? 2 : 1);
  const size_t eq = name.find('=');
  const bool joined = eq != std::string::npos;
  if (joined) name.resize(eq);
  // Accepted only with its value joined by "=", so it never takes the next argument.
  if (name == "qmljsdebugger") return joined ? 1 : 0;
  for (const char* o : kToolkitOptionsWithValue)
    if (name == o) return joined ? 1 : 2;
  for (const char* o : kToolkitFlags)
    if (name == o && !joined) return 1;
  return 0;
}
}  // namespace

CommandLine ParseCommandLine(int argc, char** argv) {
  CommandLine cl;
  // The program name comes first, as in an ordinary argv.
  if (argc > 0) cl.rest.push_back(argv[0]);
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Ends the parsing at once, so the first decisive argument wins: "--help --bogus" shows the
    // help, while "--bogus --help" is an error.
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
      // The next argument is taken as it stands, and advancing i keeps the loop from reading it as
      // an option.
      station = argv[++i];
    } else if (arg.rfind("--station=", 0) == 0) {
      station = arg.substr(std::strlen("--station="));
    } else if (arg == "--plant") {
      cl.plant = true;
      // Skips the station check after the chain, which would otherwise report an empty folder.
      continue;
    } else if (arg == "--view") {
      // Everything after it is a file to view.
      for (int k = i + 1; k < argc; ++k) cl.view.push_back(argv[k]);
      // Since all later arguments count as files, any other option has to stand before "--view".
      if (cl.view.empty()) {
        cl.action = CommandLine::kError;
        cl.error = "option '--view' needs a file";
      }
      return cl;
    } else if (arg == "--report") {
      // The files up to the end, with the output named among them (-o OUT, --output OUT,
      // --output=OUT); a file whose name begins with a dash is given after "--".
      bool filesOnly = false;
      // For example "--report a -o r.pdf b" gives the files a and b and the output r.pdf. If the
      // output is named more than once, the last one counts.
      for (int k = i + 1; k < argc; ++k) {
        const std::string a = argv[k];
        if (!filesOnly && (a == "-o" || a == "--output")) {
          if (k + 1 >= argc) {
            cl.action = CommandLine::kError;
            cl.error = "option '" + a + "' needs a file name";
            return cl;
          }
          cl.output = argv[++k];
        } else if (!filesOnly && a.rfind("--output=", 0) == 0) {
          cl.output = a.substr(std::strlen("--output="));
        } else if (!filesOnly && a == "--") {
          // Only the first "--" is a separator; a second one is taken as a file name.
          filesOnly = true;
        } else {
          cl.report.push_back(a);
        }
      }
      // Checked before the output, so when both are missing the message asks for the file.
      if (cl.report.empty()) {
        cl.action = CommandLine::kError;
        cl.error = "option '--report' needs a file";
      } else if (cl.output.empty()) {
        cl.action = CommandLine::kError;
        cl.error = "option '--report' needs the report's file name (-o FILE.pdf)";
      }
      return cl;
    } else if (const int words = ToolkitOptionWords(arg); words > 0) {
      // A value is expected but this is the last argument; without the check the copy below would
      // read past the arguments.
      if (words == 2 && i + 1 >= argc) {
        cl.action = CommandLine::kError;
        cl.error = "option '" + arg + "' needs a value";
        return cl;
      }
      for (int k = 0; k < words; ++k) cl.rest.push_back(argv[i + k]);
      // The loop adds one more itself: with i at 3 and two words, arguments 3 and 4 are copied, i
      // becomes 4 and the loop goes on at 5.
      i += words - 1;
      continue;
    } else {
      cl.action = CommandLine::kError;
      cl.error = "unrecognized argument '" + arg + "'";
      return cl;
    }
    // Only the two station forms get this far, the other branches having continued or returned.
    // This catches both "--station=" and an empty separate argument.
    if (station.empty()) {
      cl.action = CommandLine::kError;
      cl.error = "option '--station' needs a folder";
      return cl;
    }
    // A repeated option replaces the earlier folder.
    cl.station = station;
  }
  return cl;
}

// Has to be kept in step with ParseCommandLine by hand. The environment variable's name is
// inserted from its constant; the leading std::string makes the joining with plain character
// pointers possible.
std::string UsageText() {
  return std::string(
             "Usage: vemo-monitoring [OPTION]...\n"
             "       vemo-monitoring --view FILE...\n"
             "       vemo-monitoring [--station DIR] --plant\n"
             "       vemo-monitoring [--station DIR] --report FILE... -o REPORT.pdf\n"
             "Monitoring station for up to eight VEMO gloss sensors, with the scope and\n"
             "the calibration of one sensor.\n"
             "\n"
             "  --view FILE... open recorded data files in the viewer (nothing else starts)\n"
             "  --plant        show every station and sensor publishing to the plant's\n"
             "                 broker, live (nothing else starts); broker and database\n"
             "                 from historian.conf in the station folder, else\n"
             "                 /etc/vemo-monitoring/historian.conf\n"
             "  --report FILE... -o REPORT.pdf\n"
             "                 write the viewer's run report of the files (their whole runs)\n"
             "                 to REPORT.pdf and exit; needs no display. -o, --output FILE\n"
             "                 may stand among the files. Limits come from the files'\n"
             "                 headers, else from the station folder's start-up file\n"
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
