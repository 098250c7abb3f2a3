// Which station folder is in use, where the operator sees it, and the start-up file found
// beside a program whose station is elsewhere.
#include <QDir>
#include <QFile>

#include "app/menu_bar.h"
#include "app/station_field.h"
#include "app/status_bar.h"
#include "config/config_support.h"
#include "monitor/config/startup_offer.h"
#include "platform/files.h"
#include "platform/station.h"
#include "platform/ui_runtime.h"
#include "support/app_fixture.h"
#include "ui/panel_handles.h"

namespace {

using namespace vemo;
using config_test::FileBytes;
using config_test::WriteBytes;

// Each case gives a path, a home folder and the text expected. Below home the prefix becomes "~",
// and a single level between it and the last folder stays, as in "~/a/line3"; with two, .local and
// share, they shrink to one ellipsis. "/home/operator2" begins with the text "/home/op" but is
// another folder, so a bare prefix match would fail here. A home of "/" must not turn "/tmp/line3"
// into "~/tmp/line3".
TEST(StationField, AShortFormOfTheFolder) {
  const struct {
    const char* path;
    const char* home;
    const char* shown;
  } cases[] = {
      {"/home/op/.local/share/vemo-monitoring", "/home/op", "~/\u2026/vemo-monitoring"},
      {"/home/op/line3", "/home/op", "~/line3"},
      {"/home/op/a/line3", "/home/op", "~/a/line3"},
      {"/home/operator2/line3", "/home/op", "/\u2026/line3"},  // not below the home folder
      {"/opt/plant/line/station7", "", "/\u2026/station7"},
      {"/tmp/line3", "/", "/tmp/line3"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShortFolderText(c.path, c.home), c.shown) << c.path;
}

// Gives each test a program folder and a station folder that are separate and both exist, so a
// file can lie in one and be missing from the other.
class StationFolder : public AppFixture {
 protected:
  std::string programDir() const { return path("program"); }
  std::string stationDir() const { return path("station"); }
  void SetUp() override {
    AppFixture::SetUp();
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(programDir())));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(stationDir())));
  }
};

TEST_F(StationFolder, StatusBarAndAboutNameTheFolderAndWhy) {
  const std::string home = path("home");
  const std::string station = home + "/.local/share/vemo-monitoring";
  // These folders are program-wide state, which is why the test ends by resetting them to nullopt.
  SetProgramFolders(
      ProgramFolders{station, projDir(), "", "/opt/line", "the program's folder /opt/line cannot be written"});
  proj_dir = station;
  const QByteArray oldHome = qgetenv("HOME");
  // HOME is changed only while the status bar starts. The field is read after HOME is back, so its
  // "~" shows that the text was shortened at the start.
  qputenv("HOME", QByteArray::fromStdString(home));
  StartStatusBar();
  qputenv("HOME", oldHome);
  EXPECT_EQ(GetStatusBarField(mainpanel, "status_station"), "Station: ~/\u2026/vemo-monitoring");
  dialogs().shown.clear();
  RunMenuItem("CBF_MenuBarHelp", mainpanelmenubar, MENUBAR_HELP_ABOUT, mainpanel);
  ASSERT_EQ(dialogs().shown.size(), 1u);
  EXPECT_NE(dialogs().shown[0].text.find("Station folder: " + station +
                                         "\n(the program's folder /opt/line cannot be written)"),
            std::string::npos)
      << dialogs().shown[0].text;
  SetProgramFolders(std::nullopt);
}

// The start-up file beside the program is offered once the station has none, by the
// answer given: copied (the default), declined and remembered, or asked again when the
// question was closed.
TEST_F(StationFolder, TheStartupFileBesideTheProgramIsOfferedToANewStation) {
  const std::string beside = programDir() + "/" + kStartupFileName;
  const std::string own = stationDir() + "/" + kStartupFileName;
  const std::string settings = "[Sensor 1]\r\nSensorname = \"Press 7\"\r\n";
  ASSERT_TRUE(WriteBytes(beside, settings));
  const struct {
    const char* what;
    // An empty list leaves the question to its default answer, 1 declines and -1 stands for
    // closing it.
    std::deque<int> answers;  // for the first and the second start
    // Counted over both starts together, so a remembered refusal gives 1 and a question closed
    // twice gives 2.
    int questions;
    bool copied;
  } cases[] = {
      {"the default answer copies", {}, 1, true},
      {"Start without it is remembered", {1}, 1, false},
      {"closed without an answer: asked again", {-1, -1}, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case must begin as a new station: a copy or a remembered refusal left by the case
    // before would suppress the question.
    QFile::remove(QString::fromStdString(own));
    QFile::remove(QString::fromStdString(stationDir() + "/" + kStartupOfferFileName));
    dialogs().shown.clear();
    dialogs().chooseAnswers = c.answers;
    const bool first = OfferStartupFileBesideProgram(programDir(), stationDir());
    // The second start returns false for a different reason in each case: the file is already
    // there, the refusal is remembered, or the question is closed again.
    const bool second = OfferStartupFileBesideProgram(programDir(), stationDir());
    EXPECT_EQ(first, c.copied);
    EXPECT_FALSE(second) << "a station with its own start-up file is not asked";
    EXPECT_EQ(dialogs().countTitled("Start-up file"), c.questions);
    EXPECT_EQ(FileBytes(own), c.copied ? settings : "");
    EXPECT_EQ(FileBytes(beside), settings) << "copied, not moved";
  }
  // The COM ports' devices beside the program go with it, but never over the station's own.
  const std::string ports = "COM1 = /dev/ttyUSB0\n";
  const std::string portsBeside = programDir() + "/ComPorts.ini", portsOwn = stationDir() + "/ComPorts.ini";
  ASSERT_TRUE(WriteBytes(portsBeside, ports));
  // The offer's own record is not removed in this loop. It still asks because the last case above
  // closed the question, which leaves no refusal behind.
  for (const bool stationHasOwn : {false, true}) {
    SCOPED_TRACE(stationHasOwn ? "the station has its own ComPorts.ini" : "the station has none");
    QFile::remove(QString::fromStdString(own));
    QFile::remove(QString::fromStdString(portsOwn));
    if (stationHasOwn) {
      // A different device from the one beside the program, so the bytes read later tell which
      // file survived.
      ASSERT_TRUE(WriteBytes(portsOwn, "COM1 = /dev/ttyS4\n"));
    }
    dialogs().shown.clear();
    dialogs().chooseAnswers = {};
    EXPECT_TRUE(OfferStartupFileBesideProgram(programDir(), stationDir()));
    ASSERT_EQ(dialogs().shown.size(), 1u);
    // The question names the ports file exactly when it would be copied: present without a station
    // file, absent with one.
    EXPECT_EQ(dialogs().shown[0].text.find(portsBeside) != std::string::npos, !stationHasOwn)
        << dialogs().shown[0].text;
    EXPECT_EQ(FileBytes(portsOwn), stationHasOwn ? "COM1 = /dev/ttyS4\n" : ports);
    EXPECT_EQ(FileBytes(portsBeside), ports);
  }
  QFile::remove(QString::fromStdString(portsBeside));
  QFile::remove(QString::fromStdString(portsOwn));

  // No file beside the program, or the program's folder is the station: no question.
  dialogs().shown.clear();
  // With the station's copy gone, an existing start-up file cannot be what keeps the last call
  // silent.
  QFile::remove(QString::fromStdString(own));
  EXPECT_FALSE(OfferStartupFileBesideProgram(stationDir(), stationDir()));
  QFile::remove(QString::fromStdString(beside));
  EXPECT_FALSE(OfferStartupFileBesideProgram(programDir(), stationDir()));
  EXPECT_TRUE(dialogs().shown.empty());
}

}  // namespace
