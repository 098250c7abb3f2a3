// A station that comes back by itself: the two start settings of Configure → Record mode,
// kept in Station.ini and the desktop's log-in entry, the run started at the program's
// start, and the account of a last run that did not end cleanly.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cstdlib>

#include "app/auto_start.h"
#include "app/login_entry.h"
#include "monitor/config/config_file.h"
#include "monitor/config/start_settings.h"
#include "monitor/recording_run.h"
#include "monitor/recording_session.h"
#include "monitor/run_marker.h"
#include "platform/callback_table.h"
#include "platform/station.h"
#include "platform/ui_runtime.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

using namespace vemo;

namespace {

// Points XDG_CONFIG_HOME into the test's own folder while a test runs, so that ticking the log-in
// box writes its entry there and not among the settings of the user who runs the tests.
class StationComesBack : public RecordingSession {
 protected:
  void SetUp() override {
    RecordingSession::SetUp();
    // The value is copied into a string before setenv, which may make the pointer from getenv
    // invalid. A separate flag tells a variable that was unset from one that was set but empty.
    const char* was = std::getenv("XDG_CONFIG_HOME");
    savedConfigHome_ = was ? was : "";
    hadConfigHome_ = was != nullptr;
    ::setenv("XDG_CONFIG_HOME", path("config").c_str(), 1);
  }
  void TearDown() override {
    if (hadConfigHome_)
      ::setenv("XDG_CONFIG_HOME", savedConfigHome_.c_str(), 1);
    else
      ::unsetenv("XDG_CONFIG_HOME");
    RecordingSession::TearDown();
  }
  void WriteInStation(const std::string& name, const std::string& bytes) { Write(path(name), bytes); }
  // Ticks or unticks a box as the operator does.
  static void Tick(int control, int on, const char* callback) {
    // The value is set before the callback runs, so a callback that reads the box finds the new
    // state.
    SetCtrlVal(recordconfpanel, control, on);
    RunCallback(callback, {recordconfpanel, control, EVENT_COMMIT});
  }
  static std::string Notice() { return GetStatusBarField(mainpanel, "status_notice"); }
  // What the program does once its window shows, then a little time for the run to start.
  static void ProgramStarts() {
    StartStationByItself();
    pump(0.5);
  }

  std::string savedConfigHome_;
  bool hadConfigHome_ = false;
};

// The two times differ, so a notice that gave the start, 05:12, in place of the last known
// recording, 05:42, would fail the tests.
const char* const kMarkerOfAKilledRun =
    "Run started 01-02-2027 05:12:00\r\nLast known recording 01-02-2027 05:42:13\r\n";

TEST_F(StationComesBack, TheBoxesAreKeptInStationIniNotInTheConfiguration) {
  // Taken before the tick, to show afterwards that the tick left the configuration's text as it
  // was.
  const std::string configuration = ConfigurationText();
  Tick(RECORDCONFPANEL_RECORD_AT_START, 1, "CBF_CbRecordAtStart");
  // The comparison is of exact bytes: both keys are written although one box was ticked, with CRLF
  // line ends and an empty line after the section.
  EXPECT_EQ(ReadFile(path(kStationSettingsName)), "[Start]\r\nRecordAtStart = 1\r\nStartAtLogin = 0\r\n\r\n");
  EXPECT_EQ(ConfigurationText(), configuration);

  // Puts default settings on the panel, so the 1 read below has to come from the saved file and
  // not from the earlier tick.
  ShowStartSettings({});
  ProgramStarts();  // the next start shows what was saved (and starts a run: none is configured)
  int on = 0;
  GetCtrlVal(recordconfpanel, RECORDCONFPANEL_RECORD_AT_START, &on);
  EXPECT_EQ(on, 1);
  Menu(MENUBAR_DATAREC_STOP);

  // A file that does not say so keeps the station from starting by itself.
  for (const char* text : {"", "[Start]\r\nRecordAtStart = yes\r\n", "[Other]\r\nRecordAtStart = 1\r\n"}) {
    // The three texts are an empty file, a word where a number belongs, and the right key under
    // another section.
    WriteInStation(kStationSettingsName, text);
    EXPECT_FALSE(ReadStartSettings(projDir()).recordAtStart) << text;
  }
}

TEST_F(StationComesBack, AKilledRunIsResumedAndTold) {
  Configure(1, "Line1");
  SetRecordMode(1, 1, 0);
  SetColumns({0, 0, 0, 0, 0, 1});
  // The setting is written to the file and no box is ticked, so the start has to take it from
  // Station.ini.
  WriteInStation(kStationSettingsName, "[Start]\r\nRecordAtStart = 1\r\n");
  WriteInStation(kRunMarkerName, kMarkerOfAKilledRun);

  ProgramStarts();
  ASSERT_TRUE(RunInProgress());
  EXPECT_EQ(Notice(), "Recording resumed after an unexpected end at 05:42");
  // While the run is on, the marker belongs to it: the killed run's time is gone and the text
  // begins with the new run's start. rfind with position 0 returns 0 just when the text begins
  // with the given words.
  const std::string marker = ReadFile(path(kRunMarkerName));
  EXPECT_EQ(marker.find("05:42:13"), std::string::npos) << "the new run's own marker: " << marker;
  EXPECT_EQ(marker.rfind("Run started ", 0), 0u) << marker;
  // A stop by the menu is a clean end and removes the marker; a marker still there at the next
  // start is what tells of a killed run.
  Menu(MENUBAR_DATAREC_STOP);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path(kRunMarkerName))));
  // Nobody may be at the station when it resumes, so a dialog shown on the way counts as a failure
  // and is listed with its text.
  for (const auto& d : dialogs().shown) ADD_FAILURE() << d.kind << ": " << d.text;
}

TEST_F(StationComesBack, WithoutTheSettingTheUnexpectedEndIsToldOnce) {
  WriteInStation(kRunMarkerName, kMarkerOfAKilledRun);
  ProgramStarts();
  EXPECT_FALSE(RunInProgress());
  EXPECT_EQ(Notice(), "The last recording ended unexpectedly at 05:42");
  // Telling the end also removes the marker, which is why the second start below finds nothing to
  // tell and the notice is empty.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path(kRunMarkerName))));
  ProgramStarts();
  EXPECT_EQ(Notice(), "");

  // A marker that cannot be read still tells the end, without a time.
  WriteInStation(kRunMarkerName, "");
  // The file's presence is enough for the notice; its content supplies just the time, so here the
  // "at 05:42" part is left out.
  ProgramStarts();
  EXPECT_EQ(Notice(), "The last recording ended unexpectedly");
}

TEST_F(StationComesBack, ARunThatCannotStartByItselfSaysWhyInTheStatusBar) {
  Configure(1, "Line1");
  SetColumns({0, 0, 0, 0, 0, 1});
  // SetCtrlVal is called for both boxes, to leave naming by hand as the one choice. Such names
  // need an operator at the start, so the run cannot begin by itself.
  SetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_AUTOMATICALLY, 0);
  SetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_MANUALLY, 1);
  WriteInStation(kStationSettingsName, "[Start]\r\nRecordAtStart = 1\r\n");
  WriteInStation(kRunMarkerName, kMarkerOfAKilledRun);
  ProgramStarts();
  EXPECT_FALSE(RunInProgress());
  // Both accounts share one notice, the unexpected end first and then the reason for not starting.
  // It is compared as a beginning, so more text may follow.
  EXPECT_EQ(Notice().rfind("The last recording ended unexpectedly at 05:42. Recording did not start by itself: the "
                           "data files are named by hand at each start",
                           0),
            0u)
      << Notice();
  EXPECT_TRUE(dialogs().shown.empty());
}

TEST_F(StationComesBack, TheLogInEntryStartsThisProgramWithItsStation) {
  const std::string entry = path("config/autostart/vemo-monitoring.desktop");
  // Asserted before the first tick, so that the test goes no further if the entry would land
  // outside its own folder.
  ASSERT_EQ(LoginEntryPath(), entry);
  Tick(RECORDCONFPANEL_START_AT_LOGIN, 1, "CBF_CbStartAtLogin");
  const std::string text = ReadFile(entry);
  // The line breaks at both ends make this a match of the whole Exec line, so an extra argument
  // would fail it.
  EXPECT_NE(text.find("\nExec=" + ExecArgument(GetProgramPath()) + " --station " + ExecArgument(projDir()) + "\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.rfind("[Desktop Entry]\nType=Application\n", 0), 0u) << text;
  EXPECT_TRUE(ReadStartSettings(projDir()).startAtLogin);

  Tick(RECORDCONFPANEL_START_AT_LOGIN, 0, "CBF_CbStartAtLogin");
  EXPECT_FALSE(QFile::exists(QString::fromStdString(entry)));
  EXPECT_FALSE(ReadStartSettings(projDir()).startAtLogin);

  // Another station's entry is not this station's to remove; taking it over is told.
  const std::string other = LoginEntryText("/usr/bin/vemo-monitoring", "/srv/press8", false);
  // Resets this station's own settings, so the entry written next stands for another station
  // without this one claiming a log-in start.
  ASSERT_EQ(WriteStartSettings(projDir(), {}), 0);
  QFile f(QString::fromStdString(entry));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(other.c_str());
  // Closing flushes the text to disk before the callbacks below look at it.
  f.close();
  // Unticking has to leave the other station's entry as it is, byte for byte; ticking afterwards
  // replaces it and shows its old Exec line in a dialog.
  Tick(RECORDCONFPANEL_START_AT_LOGIN, 0, "CBF_CbStartAtLogin");
  EXPECT_EQ(ReadFile(entry), other);
  Tick(RECORDCONFPANEL_START_AT_LOGIN, 1, "CBF_CbStartAtLogin");
  EXPECT_TRUE(
      dialogs().sawText("At log-in the desktop started another station:\n"
                        "Exec=/usr/bin/vemo-monitoring --station /srv/press8\nIt starts this one from now on."));
}

// Two layers of escaping add up. Inside quotes a quote, dollar or backslash gets a backslash
// before it, then each backslash is doubled for the file's string values: one backslash becomes
// two and then four, and a dollar ends up behind two. A space needs just the quotes, and a percent
// sign is doubled without them.
TEST(LoginEntry, ExecArgumentsAreQuotedAsTheDesktopEntryFormatAsks) {
  const struct {
    const char* argument;
    const char* written;
  } cases[] = {
      {"/usr/bin/vemo-monitoring", "/usr/bin/vemo-monitoring"},
      {"/home/op/stations/press 7", "\"/home/op/stations/press 7\""},
      {"/srv/a\"b", "\"/srv/a\\\\\"b\""},
      {"/srv/$HOME", "\"/srv/\\\\$HOME\""},
      {"/srv/back\\slash", "\"/srv/back\\\\\\\\slash\""},
      {"/srv/100%", "/srv/100%%"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExecArgument(c.argument), c.written) << c.argument;
  // With true as the last argument the Exec line is the program alone; with false, as in the test
  // above, it also carries --station and the folder.
  EXPECT_EQ(LoginEntryText("/usr/bin/vemo-monitoring", "/home/op/.local/share/vemo-monitoring", true)
                    .find("\nExec=/usr/bin/vemo-monitoring\n") != std::string::npos,
            true);
}

}  // namespace
