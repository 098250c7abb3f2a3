// The main window's status bar during a run, closing the window while recording, the
// passing success messages, the lock and the Help menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

#include "app/menu_bar.h"
#include "app/startup.h"
#include "app/status_bar.h"
#include "monitor/record_state.h"
#include "monitor/recording_session.h"
#include "monitor/sensor_controls.h"
#include "platform/panel_registry.h"
#include "platform/ui_runtime.h"
#include "security/password_file.h"
#include "security/password_panels.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

using namespace vemo;

namespace {

std::string Field(const char* name) { return GetStatusBarField(mainpanel, name); }

void CloseMainWindow() { PanelOf(mainpanel)->root->close(); }

TEST_F(RecordingSession, TheStatusBarShowsTheRunAndClosingDuringItAsksFirst) {
  Configure(1, "Line1");
  Configure(5, "Line5");
  SetRecordMode(1, 1, 0);
  SetColumns({0, 0, 0, 0, 0, 1});
  UpdateStatusBar();
  EXPECT_EQ(Field("status_run"), "Stopped");
  EXPECT_EQ(Field("status_folder"), "Data: " + DataDir());

  std::string during, mode, lines, tip;
  After(1.5, [&] {
    UpdateStatusBar();
    during = Field("status_run");
    mode = Field("status_mode");
    lines = Field("status_lines");
    const SensorBlockControls b = BlockOf(5);
    tip = widget(b.panel, b.name)->toolTip().toStdString();
    dialogs().confirmAnswers = {0};  // Cancel: the run goes on
    CloseMainWindow();
  });
  After(3.5, [&] {
    dialogs().confirmAnswers = {1};  // Stop and close
    dialogs().chooseAnswers = {1};   // the configuration is not saved
    CloseMainWindow();
  });
  Menu(MENUBAR_DATAREC_START);  // returns when the run has stopped
  // Closing asked the application to quit; a short main loop takes that request back so
  // that the tests after this one can still wait on events.
  QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();

  EXPECT_EQ(during.rfind("Recording 00:00:0", 0), 0u) << during;
  EXPECT_EQ(mode, "Mode 1: every 1 s until Stop");
  EXPECT_NE(lines.find("Line1: "), std::string::npos) << lines;
  EXPECT_NE(lines.find("Line5: "), std::string::npos) << lines;
  EXPECT_EQ(tip, "Data file: " + FileOf("Line5"));
  ASSERT_EQ(dialogs().countTitled("ATTENTION!"), 3);
  EXPECT_TRUE(dialogs().sawText("A data recording is running.\nStop it and close the program?"));
  // Stopped by closing: every line counted is in the files, which are complete and closed.
  EXPECT_GE(rec[1].linesWritten, 3);
  for (const char* name : {"Line1", "Line5"}) {
    const int n = name == std::string("Line1") ? 1 : 5;
    EXPECT_EQ(Lines(ReadFile(FileOf(name))).size(), std::size_t(3 + rec[n].linesWritten)) << name;
  }
  UpdateStatusBar();
  EXPECT_EQ(Field("status_run"), "Stopped");
  EXPECT_NE(Field("status_lines").find("Line1: " + std::to_string(rec[1].linesWritten)), std::string::npos);
}

// Through a pause the recorded time stands still and the pause is timed; the overview
// says "OK" for a sensor in use that answers and FAILURE once it stops answering.
TEST_F(RecordingSession, ThePausedRunShowsItsRecordedTimeAndTheOverviewSaysOk) {
  Configure(1, "Line1");
  Configure(5, "Line5");
  SetRecordMode(1, 1, 0);
  std::string paused, pausedLater, continued;
  bool okDuringRun[9] = {}, failureAfterSilence = false, okAfterSilence = true;
  After(1.3, [] { Menu(MENUBAR_DATAREC_PAUSE); });
  After(1.5, [&] {
    UpdateStatusBar();
    paused = Field("status_run");
  });
  After(3.6, [&] {
    UpdateStatusBar();
    pausedLater = Field("status_run");
    for (int n : {1, 2, 5}) okDuringRun[n] = Visible(mainpanel, BlockOf(n).mainState);
    Menu(MENUBAR_DATAREC_CONTINUE);
  });
  After(4.2, [&] {
    UpdateStatusBar();
    continued = Field("status_run");
  });
  SilenceAt(4.3, {5});
  After(6.4, [&] {
    failureAfterSilence = Visible(mainpanel, BlockOf(5).mainFailure);
    okAfterSilence = Visible(mainpanel, BlockOf(5).mainState);
    Menu(MENUBAR_DATAREC_STOP);
  });
  Menu(MENUBAR_DATAREC_START);
  // Connected, recording for about a second, then paused for 2.3 s: the pause is timed
  // and the recorded time stands still until Continue.
  const std::string prefix = "Paused 00:00:00 (recorded ";
  ASSERT_EQ(paused.rfind(prefix, 0), 0u) << paused;
  const std::string recorded = paused.substr(prefix.size(), 8);
  EXPECT_EQ(pausedLater, "Paused 00:00:02 (recorded " + recorded + ")");
  EXPECT_GE(continued, "Recording " + recorded);
  EXPECT_LE(continued, "Recording 00:00:03");
  EXPECT_TRUE(okDuringRun[1]);
  EXPECT_TRUE(okDuringRun[5]);
  EXPECT_FALSE(okDuringRun[2]) << "sensor 2 is not in use";
  EXPECT_TRUE(failureAfterSilence);
  EXPECT_FALSE(okAfterSilence);
  UpdateStatusBar();
  EXPECT_EQ(Field("status_run"), "Stopped");
}

class StatusBar : public AppFixture {};

TEST_F(StatusBar, LockedIsShownWhileTheMenusAreLocked) {
  ASSERT_EQ(WritePasswordFile(path("pwprt.zip"), "Gloss-42", "ON"), 0);
  for (int* h : {&mainpanel, &sens1234panel, &sens5678panel, &sensconfpanel, &prodparaconfpanel, &outputpathconfpanel,
                 &recordconfpanel, &comconfpanel, &parapanel, &calibpanel, &calibpanel2, &gfpanel, &vecpanel,
                 &interfacepanel, &scaleaxispanel, &passwordpanel, &changepwpanel, &publishpanel})
    DiscardPanel(*h);
  ASSERT_TRUE(LoadAllPanels());
  InitAll();  // protection on: the program starts locked
  UpdateStatusBar();
  EXPECT_EQ(Field("status_lock"), "locked");
  SetCtrlVal(passwordpanel, PASSWORDPANEL_PASSWORD, "Gloss-42");
  RunCallback("CBF_StringEnterPW", {passwordpanel, PASSWORDPANEL_PASSWORD, EVENT_COMMIT});
  UpdateStatusBar();
  EXPECT_EQ(Field("status_lock"), "");
}

TEST_F(StatusBar, SavingAndLoadingTheConfigurationSaySoInPassing) {
  auto choose = [](const char* item) { PanelOf(mainpanel)->root->findChild<QAction*>(item)->trigger(); };
  dialogs().fileAnswers = {path("line.cfg")};
  choose("MENUBAR_FILE_SAVE");
  EXPECT_EQ(CurrentStatusMessage(mainpanel), "Configuration saved to " + path("line.cfg"));
  dialogs().fileAnswers = {path("line.cfg")};
  choose("MENUBAR_FILE_LOAD");
  EXPECT_EQ(CurrentStatusMessage(mainpanel), "Configuration loaded from " + path("line.cfg"));
  dialogs().fileAnswers = {""};  // cancelled: nothing to tell
  ShowStatusMessage(mainpanel, "", 0);
  choose("MENUBAR_FILE_SAVE");
  EXPECT_EQ(CurrentStatusMessage(mainpanel), "");
  EXPECT_TRUE(dialogs().shown.size() >= 3u);
}

// The guide window closes with its Close button and with Escape, and opens again.
TEST_F(StatusBar, HelpShowsTheGuideInAWindowAndAboutNamesVersionAndQtLicence) {
  auto openGuide = []() -> QWidget* {
    RunMenuItem("CBF_MenuBarHelp", mainpanelmenubar, MENUBAR_HELP_GUIDE, mainpanel);
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->findChild<QTextBrowser*>()) return w;
    return nullptr;
  };
  QWidget* guide = openGuide();
  ASSERT_NE(guide, nullptr);
  EXPECT_TRUE(guide->findChild<QTextBrowser*>()->toPlainText().contains("Data recording"));
  EXPECT_TRUE(dialogs().shown.empty());
  QPushButton* close = nullptr;
  for (QPushButton* b : guide->findChildren<QPushButton*>())
    if (b->text().remove('&') == "Close") close = b;
  ASSERT_NE(close, nullptr);
  close->click();
  EXPECT_FALSE(guide->isVisible());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  guide = openGuide();
  ASSERT_NE(guide, nullptr);
  guide->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(guide));
  QTest::keyClick(guide->findChild<QTextBrowser*>(), Qt::Key_Escape);
  EXPECT_FALSE(guide->isVisible());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  RunMenuItem("CBF_MenuBarHelp", mainpanelmenubar, MENUBAR_HELP_ABOUT, mainpanel);
  ASSERT_EQ(dialogs().shown.size(), 1u);
  const std::string about = dialogs().shown[0].text;
  EXPECT_NE(about.find("VEMO Monitoring 4.3"), std::string::npos);
  EXPECT_NE(about.find("Qt " + QtVersionText()), std::string::npos);
  EXPECT_NE(about.find("LGPL"), std::string::npos);
}

}  // namespace

namespace {
// On a 1024 x 768 line PC the window with both sensor pages, the publishing line and the
// status bar fits (less a title bar and a task bar), and it opens no larger.
TEST_F(StatusBar, TheMainWindowFitsA1024By768Screen) {
  QWidget* root = PanelOf(mainpanel)->root;
  UpdateStatusBar();
  for (int page : {sens1234panel, sens5678panel}) {
    SCOPED_TRACE(page);
    QWidget* sensors = PanelOf(page)->root;
    const QSize pageNeeds = sensors->minimumSizeHint().expandedTo(sensors->minimumSize());
    const QSize windowNeeds = root->minimumSizeHint().expandedTo(root->minimumSize());
    EXPECT_LE(windowNeeds.width(), 1024);
    EXPECT_LE(windowNeeds.height(), 768 - 40);
    // The page covers the central area: it must fit there too.
    EXPECT_LE(pageNeeds.width(), 1024);
    EXPECT_LE(pageNeeds.height() + 22 + 60, 768 - 40) << "menu, publishing line and status bar below";
  }
  EXPECT_LE(root->width(), 1024);
  EXPECT_LE(root->height(), 768 - 40);
}
}  // namespace
