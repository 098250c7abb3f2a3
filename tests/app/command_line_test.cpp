// The program's own options, and what it passes on to the run-time.
#include <gtest/gtest.h>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace {

using vemo::CommandLine;
using vemo::ParseCommandLine;

// Builds an argument list as main() would receive it, so that the tables below list just the
// options. The strings are static because argv points at their characters: they outlive the call,
// and a result may be examined until the next Parse() replaces them.
CommandLine Parse(std::vector<std::string> args) {
  static std::vector<std::string> keep;  // argv points into it
  keep = std::move(args);
  // The name goes in before the pointers are taken, since an insertion moves the strings and would
  // leave earlier pointers dangling. It becomes argument 0, which Rest() drops again.
  keep.insert(keep.begin(), "vemo-monitoring");
  std::vector<char*> argv;
  for (std::string& a : keep) argv.push_back(a.data());
  return ParseCommandLine(int(argv.size()), argv.data());
}

// What is passed on to the run-time without its first element, the program's name. `rest` must
// hold at least that one element, or begin() + 1 would lie past the end; with no options at all it
// holds the name alone and the result is empty.
std::vector<std::string> Rest(const CommandLine& cl) {
  return std::vector<std::string>(cl.rest.begin() + 1, cl.rest.end());
}

TEST(CommandLineOptions, EachOptionAndWhatIsPassedOn) {
  // A repeated --station takes the last value ("a", then "b" gives "b"), and --version wins over a
  // station given before it. A missing value and an empty one after '=' are both errors.
  const struct {
    std::vector<std::string> args;
    CommandLine::Action action;
    std::string station;
    std::vector<std::string> rest;
  } cases[] = {
      {{}, CommandLine::kRun, "", {}},
      {{"--help"}, CommandLine::kHelp, "", {}},
      {{"-h"}, CommandLine::kHelp, "", {}},
      {{"--version"}, CommandLine::kVersion, "", {}},
      {{"--station", "/srv/press7"}, CommandLine::kRun, "/srv/press7", {}},
      {{"--station=/srv/press 8"}, CommandLine::kRun, "/srv/press 8", {}},
      {{"-platform", "offscreen", "--station", "a", "--station", "b"},
       CommandLine::kRun,
       "b",
       {"-platform", "offscreen"}},
      {{"--station", "x", "--version"}, CommandLine::kVersion, "", {}},
      {{"--station"}, CommandLine::kError, "", {}},
      {{"--station="}, CommandLine::kError, "", {}},
      // The toolkit's options, in each spelling, are passed on whole.
      {{"-style=fusion", "--reverse", "-display", ":1", "-qwindowtitle", "Line 7"},
       CommandLine::kRun,
       "",
       {"-style=fusion", "--reverse", "-display", ":1", "-qwindowtitle", "Line 7"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const CommandLine cl = Parse(c.args);
    EXPECT_EQ(cl.action, c.action);
    // The station and the rest are compared for a run alone. The row with "--station x --version"
    // therefore lists an empty station without claiming that the parser forgets "x".
    if (c.action == CommandLine::kRun) {
      EXPECT_EQ(cl.station, c.station);
      EXPECT_EQ(Rest(cl), c.rest);
    }
    if (c.action == CommandLine::kError) {
      EXPECT_NE(cl.error.find("--station"), std::string::npos);
    }
  }
}

TEST(CommandLineOptions, PlantStandsBeforeOrAfterTheStation) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--plant"}, {"--station", "/srv/plant", "--plant"}, {"--plant", "--station=/srv/plant"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const CommandLine cl = Parse(args);
    EXPECT_EQ(cl.action, CommandLine::kRun) << cl.error;
    EXPECT_TRUE(cl.plant);
    // The list with one argument is the bare --plant, which must leave the station empty; the
    // other two have three and two arguments and both name /srv/plant.
    EXPECT_EQ(cl.station, args.size() > 1 ? "/srv/plant" : "");
  }
  EXPECT_FALSE(Parse({"--station", "/srv/plant"}).plant);
}

// Whatever is neither ours nor the toolkit's is refused here, before any display is
// needed, with the argument named.
TEST(CommandLineOptions, UnknownArgumentsAndViewFiles) {
  // --view takes whatever follows it as files, so "-b.dat" and even "--help" after it are names
  // and not options. "--reverse" takes no value, which is why "--reverse=yes" is refused although
  // "--reverse" alone is passed on.
  const struct {
    std::vector<std::string> args;
    std::string error;  // empty: accepted
    std::vector<std::string> view;
  } cases[] = {
      {{"--frobnicate"}, "unrecognized argument '--frobnicate'", {}},
      {{"--station", "a", "-x"}, "unrecognized argument '-x'", {}},
      {{"recording.dat"}, "unrecognized argument 'recording.dat'", {}},
      {{"--view"}, "option '--view' needs a file", {}},
      {{"-platform"}, "option '-platform' needs a value", {}},
      {{"--reverse=yes"}, "unrecognized argument '--reverse=yes'", {}},
      {{"--view", "a.dat", "-b.dat", "--help"}, "", {"a.dat", "-b.dat", "--help"}},
      {{"-platform", "offscreen", "--view", "a.dat"}, "", {"a.dat"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const CommandLine cl = Parse(c.args);
    if (c.error.empty()) {
      EXPECT_EQ(cl.action, CommandLine::kRun);
      EXPECT_EQ(cl.view, c.view);
    } else {
      EXPECT_EQ(cl.action, CommandLine::kError);
      EXPECT_EQ(cl.error, c.error);
    }
  }
}

// --report takes the files to its end, with the output anywhere among them.
TEST(CommandLineOptions, ReportFilesAndItsOutput) {
  // -o and --output count as options only after --report: standing alone, "-o" is unrecognized. A
  // "--" ends them, so in the fourth row the later "-o" and "--help" are files while the output
  // stays r.pdf.
  const struct {
    std::vector<std::string> args;
    std::string error;  // empty: accepted
    std::vector<std::string> files;
    std::string output;
  } cases[] = {
      {{"--report", "a.dat", "-o", "r.pdf"}, "", {"a.dat"}, "r.pdf"},
      {{"--report", "-o", "r.pdf", "a.dat", "b.dat"}, "", {"a.dat", "b.dat"}, "r.pdf"},
      {{"--station", "s", "--report", "a.dat", "--output=r.pdf"}, "", {"a.dat"}, "r.pdf"},
      {{"--report", "a.dat", "--output", "r.pdf", "--", "-o", "--help"}, "", {"a.dat", "-o", "--help"}, "r.pdf"},
      {{"--report"}, "option '--report' needs a file", {}, ""},
      {{"--report", "-o", "r.pdf"}, "option '--report' needs a file", {}, ""},
      {{"--report", "a.dat"}, "option '--report' needs the report's file name (-o FILE.pdf)", {}, ""},
      {{"--report", "a.dat", "-o"}, "option '-o' needs a file name", {}, ""},
      {{"-o", "r.pdf"}, "unrecognized argument '-o'", {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const CommandLine cl = Parse(c.args);
    if (c.error.empty()) {
      EXPECT_EQ(cl.action, CommandLine::kRun);
      EXPECT_EQ(cl.report, c.files);
      EXPECT_EQ(cl.output, c.output);
      EXPECT_TRUE(cl.view.empty());
    } else {
      EXPECT_EQ(cl.action, CommandLine::kError);
      EXPECT_EQ(cl.error, c.error);
    }
  }
  // Options before --report keep their effect, although --report takes the arguments to the end.
  EXPECT_EQ(Parse({"--station", "s", "--report", "a.dat", "-o", "r.pdf"}).station, "s");
}

TEST(CommandLineOptions, HelpNamesEveryOptionAndVersionTheProgram) {
  const std::string help = vemo::UsageText();
  // rfind() with position 0 can match at the start and nowhere else, so a result of 0 means that
  // the text begins with these words.
  EXPECT_EQ(help.rfind("Usage: vemo-monitoring", 0), 0u);
  for (const char* opt : {"--station DIR", "--view FILE", "--report FILE", "--output FILE", "VEMO_STATION", "--help",
                          "--version", "~/.local/share/vemo-monitoring", "/etc/vemo-monitoring"})
    EXPECT_NE(help.find(opt), std::string::npos) << opt;
  EXPECT_EQ(vemo::ProgramVersionText().rfind("vemo-monitoring ", 0), 0u);
  EXPECT_EQ(vemo::ProgramVersionText().back(), '\n');
}

// The installed manual page promises what --help lists: every option, in the synopsis
// and under OPTIONS.
TEST(CommandLineOptions, ManualPageNamesEveryOptionOfTheHelp) {
  std::ifstream in(VEMO_SOURCE_DIR "/../packaging/vemo-monitoring.1");
  ASSERT_TRUE(in.good());
  std::stringstream text;
  text << in.rdbuf();
  // Manual pages write a hyphen as "\-". Turning "\-\-view" into "--view" lets the names be
  // searched for as the help spells them.
  std::string page = std::regex_replace(text.str(), std::regex(R"(\\-)"), "-");
  // The page is cut at this heading: whatever stands before it counts as the synopsis, and the
  // search under OPTIONS runs from here to the end of the page.
  const size_t options = page.find(".SH OPTIONS");
  ASSERT_NE(options, std::string::npos);
  const std::string synopsis = page.substr(0, options);
  const std::string help = vemo::UsageText();
  std::set<std::string> named;
  // Matches the long names alone: "--output FILE" gives "--output", while short forms such as "-h"
  // are not collected. The set removes repeats.
  const std::regex option(R"(--[a-z][a-z-]*)");
  for (std::sregex_iterator it(help.begin(), help.end(), option), end; it != end; ++it) named.insert(it->str());
  // These three make sure that names were collected; with an empty set the loop below would pass
  // without comparing anything.
  EXPECT_TRUE(named.count("--view"));
  EXPECT_TRUE(named.count("--report"));
  EXPECT_TRUE(named.count("--output"));
  for (const std::string& o : named) {
    EXPECT_NE(page.find(o, options), std::string::npos) << o << " is not under OPTIONS";
    EXPECT_NE(synopsis.find(o), std::string::npos) << o << " is not in the synopsis";
  }
}

}  // namespace
