// Start-up: the panels, the state after InitAll, the program as a process.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QTableWidget>
#include <QTimer>

#include "app/menu_bar.h"
#include "platform/panel_registry.h"
#include "platform/ui_runtime.h"
#include "scope/exchanges.h"
#include "scope/scope_state.h"
#include "sensor/link.h"
#include "sensor/parameter_block.h"
#include "support/app_fixture.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

namespace {

using namespace vemo;

class Startup : public AppFixture {};

TEST_F(Startup, StateAfterInitAll) {
  std::string status;
  GetCtrlVal(parapanel, PARAPANEL_STATUS, &status);
  EXPECT_EQ(status, "NO CONNECTION SELECTED");
  // Starts at -1, a value none of the checks accepts, so a read that left the variable untouched
  // would not pass for a hidden or a shown control.
  int visible = -1;
  GetCtrlVal(parapanel, PARAPANEL_PARAVISIBLE, &visible);
  EXPECT_EQ(visible, 1);
  // The parameter box and the teach table are checked as a pair: with PARAVISIBLE at 1 the box is
  // shown and the table hidden.
  GetCtrlAttribute(parapanel, PARAPANEL_PARABOX, ATTR_VISIBLE, &visible);
  EXPECT_EQ(visible, 1);
  GetCtrlAttribute(parapanel, PARAPANEL_TEACHTABLE, ATTR_VISIBLE, &visible);
  EXPECT_EQ(visible, 0);
  EXPECT_EQ(target, RAM);
  EXPECT_EQ(scopePolling, 0);
  EXPECT_EQ(comport, 1);
  EXPECT_EQ(comprotocol, 0);  // the connection panel starts on RS-232
  std::string port;
  GetCtrlVal(interfacepanel, INTERFACEPANEL_PORTNUMBER, &port);
  EXPECT_EQ(port, "10001");
  // The COM port control is shown and the IP address hidden, in keeping with RS-232, although the
  // port number above is already filled in.
  GetCtrlAttribute(interfacepanel, INTERFACEPANEL_COMPORT, ATTR_VISIBLE, &visible);
  EXPECT_EQ(visible, 1);
  GetCtrlAttribute(interfacepanel, INTERFACEPANEL_IPADDRESS, ATTR_VISIBLE, &visible);
  EXPECT_EQ(visible, 0);
  EXPECT_EQ(power, 500);  // working parameters come from the panel
  EXPECT_LE(power, 1000);
}

// The panel starts in GF mode with trigger CONT and MAXVEC-No. 5: the same rules as after
// any later change of mode apply from the start.
TEST_F(Startup, ScopeFollowsItsModeRulesFromTheStart) {
  // The decimal places, the column title and the hidden profile checked below belong to this mode,
  // so the test stops here if the panel starts in another.
  ASSERT_EQ(evalmode, 1);
  // The Qt table itself is examined because the number of decimals shows in the cell's text, not
  // in the stored number.
  auto* table = qobject_cast<QTableWidget*>(ControlWidget(parapanel, PARAPANEL_TEACHTABLE));
  ASSERT_NE(table, nullptr);
  ASSERT_NE(table->item(0, 1), nullptr);
  EXPECT_EQ(table->item(0, 1)->text().toStdString(), "0.0");  // one decimal place
  // Table points count from 1 and Qt's items from 0, so point (1, 1) is item(0, 0). The new value
  // must come out with one decimal place as well, which shows that the format holds for later
  // entries too.
  SetTableCellVal(parapanel, PARAPANEL_TEACHTABLE, MakePoint(1, 1), 92.3);
  EXPECT_EQ(table->item(0, 0)->text().toStdString(), "92.3");
  EXPECT_EQ(table->horizontalHeaderItem(0)->text().toStdString(), "GF");
  for (int row = 1; row <= 31; ++row) {
    int colour = -1;
    GetTableRowAttribute(parapanel, PARAPANEL_TEACHTABLE, row, ATTR_LABEL_COLOR, &colour);
    // With maxno at 5, rows 1 to 5 are green and rows 6 to 31 red.
    EXPECT_EQ(colour, row <= maxno ? VAL_DK_GREEN : VAL_RED) << "row " << row;
  }
  // CONT: no profile, so neither the PP display nor its label.
  auto* ppLabel = PanelOf(parapanel)->root->findChild<QLabel*>("label_pp");
  ASSERT_NE(ppLabel, nullptr);
  // isHidden() tells whether the label itself was hidden. isVisible() would be false as well while
  // its window is not shown, and would prove nothing.
  EXPECT_TRUE(ppLabel->isHidden());
  int visible = -1;
  GetCtrlAttribute(parapanel, PARAPANEL_PP, ATTR_VISIBLE, &visible);
  EXPECT_EQ(visible, 0);
  // Applying the mode's rules at start must not bring up a message for the user.
  EXPECT_EQ(dialogs().shown.size(), 0u);
}

TEST_F(Startup, MainWindowRunsUntilClosedAndShowsSensorsOneToFour) {
  SetPanelPos(sens1234panel, 22, 0);
  DisplayPanel(mainpanel);
  DisplayPanel(sens1234panel);
  HidePanel(sens5678panel);
  EXPECT_TRUE(IsPanelVisible(mainpanel));
  EXPECT_TRUE(IsPanelVisible(sens1234panel));
  EXPECT_FALSE(IsPanelVisible(sens5678panel));
  // Set by hand so that the 0 expected after the loop can come only from closing the window, not
  // from the initial state.
  scopePolling = 1;
  // The closing is scheduled first because the next call does not return while the window is open;
  // the timer fires inside its event loop.
  QTimer::singleShot(50, [] { PanelOf(mainpanel)->root->close(); });
  EXPECT_EQ(RunUserInterface(), 0);
  EXPECT_EQ(scopePolling, 0);
}

// The two sensor panels take turns: choosing 5 to 8 shows that panel with 1 to 4 hidden. The
// overview entry then hides the panel just opened, so neither is left on the main window.
TEST_F(Startup, ViewMenuSwitchesTheSensorPanels) {
  RunMenuItem("CBF_MenuBarViewData", mainpanelmenubar, MENUBAR_VIEW_SENSORS5TO8, mainpanel);
  EXPECT_TRUE(IsPanelVisible(sens5678panel));
  EXPECT_FALSE(IsPanelVisible(sens1234panel));
  RunMenuItem("CBF_MenuBarViewData", mainpanelmenubar, MENUBAR_VIEW_OVERVIEW, mainpanel);
  EXPECT_FALSE(IsPanelVisible(sens5678panel));
  EXPECT_FALSE(IsPanelVisible(sens1234panel));
}

// The program itself, with its bundles in a folder of its own.
class ProgramProcess : public ::testing::Test {
 protected:
  // The program is copied into an empty temporary folder, so that a test decides which bundles lie
  // beside it. A failed assertion here keeps the test body from running.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    program_ = dir_.filePath("vemo-monitoring");
    ASSERT_TRUE(QFile::copy(QString::fromStdString(BuildBinDir()) + "/vemo-monitoring", program_));
    // Adds the owner's right to execute to whatever rights the copy has; without it the process
    // could not be started.
    QFile(program_).setPermissions(QFile::permissions(program_) | QFileDevice::ExeOwner);
  }
  // Each test has a new folder, and it is deleted with its contents when the fixture is destroyed.
  QTemporaryDir dir_;
  QString program_;
};

TEST_F(ProgramProcess, AMissingBundleEndsTheProgramWithMinusOne) {
  for (const char* missing : {"VemoMonitoringV43.rcc", "VemoMonitoringConfV43.rcc", "VemoMonitoringToolsV43.rcc",
                              "VemoMonitoringPWCtrlV43.rcc"}) {
    ASSERT_TRUE(CopyBundles(dir_.path().toStdString(), missing));
    // The rounds share one folder, so a bundle copied in an earlier round can still be there when
    // its own turn comes to be missing.
    QFile::remove(dir_.filePath(missing));
    QProcess p;
    p.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    p.start(program_, {});
    ASSERT_TRUE(p.waitForFinished(20000)) << missing;
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    // An exit code keeps eight bits, so -1 arrives as 255.
    EXPECT_EQ(p.exitCode(), 255) << missing;
  }
}

TEST_F(ProgramProcess, WithoutADisplayItSaysSoAndEndsWithMinusOne) {
  ASSERT_TRUE(CopyBundles(dir_.path().toStdString()));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The child would otherwise inherit the display or the platform choice of the test run and open
  // its windows there.
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) env.remove(name);
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(program_, {});
  ASSERT_TRUE(p.waitForFinished(20000));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 255);
  const QString err = QString::fromUtf8(p.readAllStandardError()).trimmed();
  EXPECT_TRUE(err.contains("display")) << err.toStdString();
  // The text is trimmed, so no line break left in it means that the message is a single line.
  EXPECT_EQ(err.count('\n'), 0) << err.toStdString();
}

TEST_F(ProgramProcess, WithAllBundlesItKeepsRunning) {
  ASSERT_TRUE(CopyBundles(dir_.path().toStdString()));
  QProcess p;
  p.start(program_, {});
  ASSERT_TRUE(p.waitForStarted());
  // Here a timeout is the success: the program must still be running after two seconds. Its error
  // output is shown if it ended early.
  EXPECT_FALSE(p.waitForFinished(2000)) << p.readAllStandardError().toStdString();
  // On Unix this sends SIGTERM. A program that did not handle it would be reported as crashed, so
  // the normal exit with code 0 shows that it shut down by itself.
  p.terminate();  // ends it as closing the main window does
  ASSERT_TRUE(p.waitForFinished(5000));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0);
}

// The command line without a display, with one that cannot be reached and with one: the
// program's own answers and exit codes, never the toolkit's abort.
TEST_F(ProgramProcess, CommandLineAnswersAndErrors) {
  ASSERT_TRUE(CopyBundles(dir_.path().toStdString()));
  // An ordinary file under this name makes it impossible to create a station folder there.
  QFile blocker(dir_.filePath("a-file"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // A display number with no server: neither its socket nor its port answers.
  int free = 170;
  while (QFileInfo::exists(QString("/tmp/.X11-unix/X%1").arg(free))) ++free;
  // The search begins at 170: if X170 exists and X171 does not, this is ":171".
  const QString unreachable = QString(":%1").arg(free);
  enum Display { kNone, kUnreachable, kOffscreen };
  // Exit code 2 stands for a faulty command line and 255 for a start that failed. Argument errors
  // come before the display is tried, so "--frobnicate" gives the same message with no display, an
  // unreachable one and a working one. In the row with "-platform offscreen" the option takes the
  // place of the unreachable display, and the start gets as far as the station folder.
  const struct {
    QStringList args;
    Display display;
    int code;
    const char* out;
    std::string err;
  } cases[] = {
      // --help and --version need no display.
      {{"--help"}, kNone, 0, "Usage: vemo-monitoring [OPTION]...", ""},
      {{"--version"}, kNone, 0, "vemo-monitoring ", ""},
      {{"--help"}, kUnreachable, 0, "Usage: vemo-monitoring [OPTION]...", ""},
      {{"--station"}, kNone, 2, "", "option '--station' needs a folder"},
      {{"--station"}, kUnreachable, 2, "", "option '--station' needs a folder"},
      {{"--frobnicate"}, kNone, 2, "", "unrecognized argument '--frobnicate'\nTry 'vemo-monitoring --help'."},
      {{"--frobnicate"}, kUnreachable, 2, "", "unrecognized argument '--frobnicate'"},
      {{"--frobnicate"}, kOffscreen, 2, "", "unrecognized argument '--frobnicate'"},
      {{"--view"}, kUnreachable, 2, "", "option '--view' needs a file"},
      {{}, kNone, 255, "", "no display to open the windows on (DISPLAY is not set)"},
      {{}, kUnreachable, 255, "", "cannot connect to the display '" + unreachable.toStdString() + "'"},
      {{"--view", dir_.filePath("a-file")}, kUnreachable, 255, "", "cannot connect to the display"},
      {{"-platform", "offscreen", "--station", dir_.filePath("a-file")},
       kUnreachable,
       255,
       "",
       "The station folder " + dir_.filePath("a-file").toStdString() + " cannot be created"},
      {{"--station", dir_.filePath("a-file")},
       kOffscreen,
       255,
       "",
       "The station folder " + dir_.filePath("a-file").toStdString() + " cannot be created"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString() + " display " + std::to_string(c.display));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Cleared for every row, then one variable at most is set again: kNone leaves them all out.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"}) env.remove(name);
    if (c.display == kOffscreen) env.insert("QT_QPA_PLATFORM", "offscreen");
    if (c.display == kUnreachable) env.insert("DISPLAY", unreachable);
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program_, c.args);
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), c.code);
    const std::string out = p.readAllStandardOutput().toStdString();
    const std::string err = p.readAllStandardError().toStdString();
    // A prefix test, since the help and version texts go on after the words listed. An empty entry
    // matches whatever was printed.
    EXPECT_EQ(out.rfind(c.out, 0), 0u) << out;
    EXPECT_NE(err.find(c.err), std::string::npos) << err;
    if (c.code != 0) {
      // On failure the message must follow the program's name directly, so that text from the
      // toolkit that merely contains it does not count.
      EXPECT_NE(err.find("vemo-monitoring: " + c.err), std::string::npos) << err;
    }
  }
}

// --report as a plant's script runs it: no display at all, the report written and 0; a
// file that cannot be read or a report that cannot be written named on stderr, 1, and no
// report. The numbers follow the user's locale as the viewer's window does.
TEST_F(ProgramProcess, ReportWithoutADisplay) {
  // No bundles are copied in this test: the report has to work with the program file alone. The
  // space in the name also checks that the path is taken as one argument.
  const QString data = dir_.filePath("Line 1.dat");
  {
    // The inner block ends the file's life, which closes it and writes out its buffer before a
    // child process reads it.
    QFile f(data);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The header gives the limits expected in the report: 86 - 1 = 85 and 86 + 1 = 87.
    QByteArray text =
        "\t\tData Monitoring Results \r\nSensor:\tLine 1\r\nParameter 1:\tA4711\r\n"
        "Parameter 6:\tSet value = 86\r\nParameter 7:\tTolerance = 1\r\nDate\tTime\tGF\t\r\n";
    // The rows are one second apart, from 14:00:00 to 14:01:39, and hold the five values twenty
    // times: 430 / 5 = 86, printed as 86.000 or 86,000. asprintf() writes a decimal point whatever
    // the locale, so the file is the same for both languages.
    for (int i = 0; i < 100; ++i)  // 85, 85.5 … 87 repeating: mean 86
      text += QString::asprintf("03-15-2010\t14:%02d:%02d\t%.1f\t\r\n", i / 60, i % 60, 85 + (i % 5) * 0.5).toUtf8();
    f.write(text);
  }
  const QString notData = dir_.filePath("notes.txt");
  {
    QFile f(notData);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("shopping list\n");
  }
  const QString out = dir_.filePath("report.pdf");
  // The first two rows differ in language alone, so the decimal comma can come only from there.
  // The missing file stands after a good one: one unreadable file is enough to stop the whole
  // report.
  const struct {
    const char* what;
    QStringList args;
    const char* lang;
    int code;
    std::string err;   // on stderr, after "vemo-monitoring: "
    QStringList text;  // in the report
  } cases[] = {
      {"written",
       {"--report", data, "-o", out},
       "C.UTF-8",
       0,
       "",
       {"Page 1 of", "Parameter 1: A4711", "86.000",
        QString::fromUtf8("Limits: 85.00 … 87.00 (from the file header)")}},
      {"decimal commas",
       {"--report", data, "-o", out},
       "de_DE.UTF-8",
       0,
       "",
       {"86,000", QString::fromUtf8("Limits: 85,00 … 87,00 (from the file header)")}},
      {"a missing file",
       {"--report", data, dir_.filePath("gone.dat"), "-o", out},
       "C.UTF-8",
       1,
       dir_.filePath("gone.dat").toStdString() + ": ",
       {}},
      {"not a data file",
       {"--report", notData, "-o", out},
       "C.UTF-8",
       1,
       notData.toStdString() + ": line 1: not a data file",
       {}},
      {"an unwritable report",
       {"--report", data, "-o", dir_.filePath("no/such/r.pdf")},
       "C.UTF-8",
       1,
       "the report cannot be written to " + dir_.filePath("no/such/r.pdf").toStdString(),
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The rows share this path; a report left by an earlier row would hide a failure to write one
    // or look like output of a failed run.
    QFile::remove(out);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LC_ALL and LC_NUMERIC take precedence over LANG, so they must go for the row's language to
    // decide the number format.
    for (const char* name :
         {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "LC_ALL", "LC_NUMERIC", "LANGUAGE"})
      env.remove(name);
    env.insert("LANG", c.lang);
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program_, c.args);
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), c.code);
    const std::string err = p.readAllStandardError().toStdString();
    if (c.code != 0) {
      EXPECT_NE(err.find("vemo-monitoring: " + c.err), std::string::npos) << err;
      // A failed run leaves no report, neither at the usual path nor, for the unwritable case, in
      // a folder made for it.
      EXPECT_FALSE(QFileInfo::exists(out));
      EXPECT_FALSE(QFileInfo::exists(dir_.filePath("no/such/r.pdf")));
      continue;
    }
    ASSERT_TRUE(QFileInfo::exists(out)) << err;
    // Needs the pdftotext tool on the test machine; if it cannot be started, the wait below fails.
    // "-" sends the text to standard output, and -layout keeps words of one line together.
    QProcess text;
    text.start("pdftotext", {"-layout", out, "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString pdf = QString::fromUtf8(text.readAllStandardOutput());
    for (const QString& t : c.text) EXPECT_TRUE(pdf.contains(t)) << t.toStdString() << "\n" << pdf.toStdString();
  }
}

TEST_F(ProgramProcess, AChosenStationIsCreatedAndTheProgramFolderStaysAsItWas) {
  ASSERT_TRUE(CopyBundles(dir_.path().toStdString()));
  // Taken after the bundles are in place, so a difference at the end can come only from the
  // program's run.
  const QStringList before = QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  QTemporaryDir stations;
  ASSERT_TRUE(stations.isValid());
  // Neither "press7" nor "station" exists yet, so the program has to create both levels.
  const QString station = stations.filePath("press7/station");
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // A second place that the program must leave alone: the option has to replace the variable, not
  // add to it.
  env.insert("VEMO_STATION", stations.filePath("not-this-one"));
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(program_, {"--station", station});
  ASSERT_TRUE(p.waitForStarted());
  // The folder is made at start, before the windows; wait for it or for an early end.
  for (int i = 0; i < 300 && !QFileInfo(station).isDir(); ++i)
    ASSERT_FALSE(p.waitForFinished(100)) << p.readAllStandardError().toStdString();
  p.kill();  // a clean end is another test's concern
  ASSERT_TRUE(p.waitForFinished(20000));
  EXPECT_TRUE(QFileInfo(station).isDir()) << "the option wins over the variable";
  EXPECT_FALSE(QFileInfo::exists(stations.filePath("not-this-one")));
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

// Two station programs on one station folder would overwrite each other's settings and
// files: the second is refused with the folder named. The viewer alone touches neither and
// may run beside it; a program that was killed leaves no lock behind.
TEST_F(ProgramProcess, ASecondProgramOnTheSameStationIsRefusedButNotTheViewer) {
  ASSERT_TRUE(CopyBundles(dir_.path().toStdString()));
  QTemporaryDir stations;
  ASSERT_TRUE(stations.isValid());
  const QString station = stations.filePath("line7");
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  // Starts a program and waits until it runs. ASSERT_TRUE returns from this lambda alone, so after
  // a failed start the test is marked as failed but its body goes on.
  auto start = [&](QProcess& p, const QStringList& args) {
    p.setProcessEnvironment(env);
    p.start(program_, args);
    ASSERT_TRUE(p.waitForStarted());
  };
  QProcess first;
  start(first, {"--station", station});
  for (int i = 0; i < 300 && !QFileInfo::exists(station + "/.vemo-monitoring.lock"); ++i)
    ASSERT_FALSE(first.waitForFinished(100)) << first.readAllStandardError().toStdString();
  // The lock file shows that the first program has claimed the station; the extra half second
  // shows that it stays running, so the second one really meets a live owner.
  ASSERT_FALSE(first.waitForFinished(500)) << first.readAllStandardError().toStdString();

  QProcess second;
  start(second, {"--station", station});
  ASSERT_TRUE(second.waitForFinished(20000));
  EXPECT_NE(second.exitCode(), 0);
  EXPECT_NE(second.readAllStandardError().toStdString().find(
                "Another monitoring program is already running on the station folder " + station.toStdString() + "."),
            std::string::npos);

  // Lies beside the station folder, not in it, and holds a header and one measurement for the
  // viewer to open.
  QFile data(stations.filePath("run.dat"));
  ASSERT_TRUE(data.open(QIODevice::WriteOnly));
  data.write(
      "\t\tData Monitoring Results \r\nSensor:\tLine1\r\nDate\tTime\tGF\t\r\n"
      "03-15-2010\t14:02:33\t87.400000\t\r\n");
  data.close();
  QProcess viewer;
  // Names the same station as the running program, so the viewer would be refused too if it asked
  // for the lock.
  start(viewer, {"--station", station, "--view", data.fileName()});
  EXPECT_FALSE(viewer.waitForFinished(2000)) << viewer.readAllStandardError().toStdString();
  viewer.kill();
  viewer.waitForFinished(5000);

  // A killed program cannot tidy up after itself. Waiting for its end matters: until then the
  // third program would rightly be refused.
  first.kill();
  ASSERT_TRUE(first.waitForFinished(5000));
  QProcess third;
  start(third, {"--station", station});
  // Still running after two seconds means that the station was free to be claimed again.
  EXPECT_FALSE(third.waitForFinished(2000)) << third.readAllStandardError().toStdString();
  third.kill();
  third.waitForFinished(5000);
}

}  // namespace
