// The layer check on small trees: a clean one passes, and each way around a rule that a
// text search would miss is refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "layer_check/layer_rules.h"

namespace fs = std::filesystem;

namespace {

// A tree that keeps every rule: a scope with a hook header that calib uses, the toolkit in
// the run-time layer and a viewer window, panel handles with owners.
const std::pair<const char*, const char*> kCleanTree[] = {
    {"platform/widgets.h", "#include <QWidget>\n#include \"ui/controls.h\"\n"},
    {"ui/controls.h", "#include \"ui/VemoMonitoringV43/controls.def\"\n"},
    {"ui/VemoMonitoringV43/controls.def", "X(MAINPANEL_GF)\n"},
    {"ui/panel_handles.h", "extern int mainpanelmenubar;\n// owner: scope\nextern int parapanel, interfacepanel;\n"},
    {"ui/panel_handles.cpp", "#include \"ui/panel_handles.h\"\nint mainpanelmenubar, parapanel, interfacepanel;\n"},
    {"sensor/link.h", "#include \"platform/widgets.h\"\n"},
    {"scope/exchanges.h", "#include \"sensor/link.h\"\n"},
    {"scope/scope_hooks.h", "#include <string>\nstruct ScopeHooks {};\n"},
    {"publish/publish_hooks.h", "#include \"scope/scope_hooks.h\"\n"},
    {"scope/panel.cpp",
     "#include \"scope/exchanges.h\"\n#include \"ui/panel_handles.h\"\nint f() { return parapanel; }\n"},
    {"calib/steps.cpp",
     "#include \"scope/scope_hooks.h\"\n// parapanel is the scope's: #include \"scope/exchanges.h\"\n"
     "/* #include \"scope/exchanges.h\" */\nconst char* t = \"#include \\\"scope/exchanges.h\\\"\";\n"
     "int g() { return mainpanelmenubar + 1'000; }\n"},
    {"viewer/control_chart_view.cpp", "#include <QtCharts/QChartView>\n#include \"scope/exchanges.h\"\n"},
    {"app/startup.cpp",
     "#include \"scope/exchanges.h\"\n#include \"calib/../scope/scope_hooks.h\"\nint h() { return parapanel; "
     "}\n"},
};

// One row is one way to break a rule: a single file added to the clean tree, and the file that
// must be reported for it.
struct Evasion {
  const char* name;
  const char* file;  // written into the clean tree (replacing one there)
  const char* text;
  // Not always the file written: a changed header can put the blame on a file that includes it.
  const char* refused;  // the file the check names
};

// Most rows add a new file. The hook header row replaces scope/scope_hooks.h instead, and the file
// refused is calib/steps.cpp, which is unchanged but now reaches scope/exchanges.h through that
// header.
const Evasion kEvasions[] = {
    {"angle brackets", "calib/a.cpp", "#include <scope/exchanges.h>\n", "calib/a.cpp"},
    {"a path up and over", "calib/a.cpp", "#include \"../scope/exchanges.h\"\n", "calib/a.cpp"},
    {"two spaces", "calib/a.cpp", "#include  \"scope/exchanges.h\"\n", "calib/a.cpp"},
    {"blanks around the hash", "calib/a.cpp", "  #  include\t\"scope/exchanges.h\"\n", "calib/a.cpp"},
    {"a continued line", "calib/a.cpp", "#include \\\n  \"scope/exchanges.h\"\n", "calib/a.cpp"},
    {"a hook header that includes its folder's header", "scope/scope_hooks.h", "#include \"scope/exchanges.h\"\n",
     "calib/steps.cpp"},
    {"through an own header", "calib/steps.h", "#include \"scope/exchanges.h\"\n", "calib/steps.h"},
    {"a lower layer including a higher one", "sensor/link.cpp",
     "#include \"sensor/link.h\"\n#include \"scope/scope_hooks.h\"\n", "sensor/link.cpp"},
    {"the run-time layer beyond the control list", "platform/panels.cpp", "#include \"ui/panel_handles.h\"\n",
     "platform/panels.cpp"},
    {"a subsystem including publishing's hooks", "scope/b.cpp", "#include \"publish/publish_hooks.h\"\n",
     "scope/b.cpp"},
    {"an include through a macro", "calib/a.cpp", "#define H \"scope/exchanges.h\"\n#include H\n", "calib/a.cpp"},
    {"a file outside src/", "calib/a.cpp", "#include \"../../elsewhere/x.h\"\n", "calib/a.cpp"},
    {"a folder in no layer", "tools2/a.cpp", "int x;\n", "tools2/a.cpp"},
    {"the toolkit in a subsystem", "sensor/link.cpp", "#include <QTimer>\n", "sensor/link.cpp"},
    {"the toolkit through an own header", "viewer/csv_export.cpp", "#include \"viewer/control_chart_view.h\"\n",
     "viewer/csv_export.cpp"},
    {"a panel handle declared by hand", "calib/a.cpp", "extern int parapanel;\nvoid Hide() { HidePanel(parapanel); }\n",
     "calib/a.cpp"},
};

// Gives each check a source tree of its own on disk, under src in a fresh temporary folder. Tests
// change the tree with Write and then run Check.
class LayerCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "layers-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so the name must sit in a writable string; afterwards
    // pattern holds the real path.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    top_ = pattern;
    for (const auto& [file, text] : kCleanTree) Write(file, text);
    // Lands beside src, not in it, so the row that includes ../../elsewhere/x.h from calib points
    // at a file that exists. It comes after the clean tree because the path goes through src,
    // which must be there by then.
    Write("../elsewhere/x.h", "");
    // A header that brings in the toolkit, for the row where viewer/csv_export.cpp includes it.
    Write("viewer/control_chart_view.h", "#include <QChart>\n");
  }
  void TearDown() override { fs::remove_all(top_); }

  // Takes a path relative to src, makes missing folders and overwrites a file already there.
  void Write(const std::string& file, const std::string& text) {
    const fs::path p = top_ / "src" / file;
    fs::create_directories(p.parent_path());
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // check reads it.
    std::ofstream(p) << text;
  }
  std::vector<layer_check::Violation> Check() { return layer_check::CheckLayers(top_ / "src"); }

  fs::path top_;
};

// Puts one violation on a line, for the message of a failed expectation.
std::string Describe(const std::vector<layer_check::Violation>& found) {
  std::string text;
  for (const auto& v : found) text += v.file + ": " + v.message + "\n";
  return text;
}

TEST_F(LayerCheck, AcceptsATreeThatKeepsTheRules) {
  const auto found = Check();
  // A failure lists what was wrongly refused, which tells a too strict rule from a mistake in the
  // tree.
  EXPECT_TRUE(found.empty()) << Describe(found);
}

TEST_F(LayerCheck, RefusesEachWayAround) {
  for (const Evasion& e : kEvasions) {
    SCOPED_TRACE(e.name);
    // A new tree for each row: a file left from the row before, such as a bad sensor/link.cpp,
    // could otherwise add violations of its own.
    SetUp();
    Write(e.file, e.text);
    const auto found = Check();
    bool named = false;
    // One violation naming the expected file is enough; further ones are allowed, and the message
    // text is not compared.
    for (const auto& v : found) named = named || v.file == e.refused;
    // EXPECT and not ASSERT, so that a failed row still reaches TearDown and the remaining rows
    // run.
    EXPECT_TRUE(named) << Describe(found);
    // The framework calls TearDown once more after the last row; remove_all on a path that is gone
    // is no error.
    TearDown();
  }
}

}  // namespace
