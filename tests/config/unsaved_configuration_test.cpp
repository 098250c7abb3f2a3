// A configuration the operator did not save is not lost by closing the program, and the
// panels remind of saving only when something on them changed.
#include <QAction>
#include <QCoreApplication>
#include <QTimer>
#include <functional>

#include "app/menu_bar.h"
#include "app/startup.h"
#include "config/config_support.h"
#include "config/disk_full.h"
#include "monitor/config/config_file.h"
#include "platform/callback_table.h"
#include "platform/files.h"
#include "platform/panel_registry.h"
#include "support/app_fixture.h"
#include "ui/panel_handles.h"

namespace {

using namespace vemo;
using namespace config_test;

const char* const kSaveQuestion =
    "The configuration differs from the one last loaded or saved.\n"
    "Save it as the start-up file, so that the station starts with it next time?";
const char* const kReminder =
    "Configuration datas have been recognised. \nDo not forget to save the configurations to file.";

class UnsavedConfiguration : public AppFixture {
 protected:
  static void Choose(const char* item) {
    auto* action = PanelOf(mainpanel)->root->findChild<QAction*>(item);
    ASSERT_NE(action, nullptr) << item;
    action->trigger();
  }
  std::string StartupFile() const { return path("StartupFile.cfg"); }
  bool StartupFileExists() const { return GetFileInfo(StartupFile(), nullptr) == 1; }
  // Whether the program ends when `close` runs inside its event loop.
  static bool ProgramEnds(std::function<void()> close) {
    QTimer keepsRunning;
    keepsRunning.setSingleShot(true);
    QObject::connect(&keepsRunning, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    keepsRunning.start(300);
    QTimer::singleShot(0, std::move(close));
    return QCoreApplication::exec() == 0;
  }
  static void CloseWindow() { RunCallback("CBF_P", {mainpanel, 0, EVENT_CLOSE}); }
  static void ChangeSomething() {
    SetCtrlVal(sensconfpanel, SENSCONFPANEL_NAME2, "Press");
    SetCtrlVal(sensconfpanel, SENSCONFPANEL_ENABLE2, 1);
  }
};

TEST_F(UnsavedConfiguration, ClosingAfterAChangeAsksAndEachAnswerDoesWhatItSays) {
  const struct {
    const char* answer;
    int chosen;  // -1: the question closed with Escape
    bool ends, saved;
  } cases[] = {{"Save", 0, true, true},
               {"Don't save", 1, true, false},
               {"Cancel", 2, false, false},
               {"Escape", -1, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    DeleteFile(StartupFile());
    ChangeSomething();
    SetCtrlVal(sensconfpanel, SENSCONFPANEL_NAME2, std::string("Press ") + c.answer);
    dialogs().shown.clear();
    dialogs().chooseAnswers = {c.chosen};
    EXPECT_EQ(ProgramEnds(CloseWindow), c.ends);
    ASSERT_EQ(dialogs().shown.size(), 1u);
    EXPECT_EQ(dialogs().shown[0].kind, "choose");
    EXPECT_EQ(dialogs().shown[0].text, kSaveQuestion);
    EXPECT_EQ(StartupFileExists(), c.saved);
    if (c.saved) {
      EXPECT_EQ(FileBytes(StartupFile()), ConfigurationText());
    }
  }
  // Saved at the close: the next close has nothing to ask.
  dialogs().shown.clear();
  dialogs().chooseAnswers = {0};
  ASSERT_TRUE(ProgramEnds(CloseWindow));
  ASSERT_TRUE(ProgramEnds(CloseWindow));
  EXPECT_EQ(dialogs().shown.size(), 1u);
}

TEST_F(UnsavedConfiguration, WhatWasLastLoadedOrSavedClosesWithoutAQuestion) {
  EXPECT_TRUE(ProgramEnds(CloseWindow)) << "a new station";
  ChangeSomething();
  Choose("MENUBAR_FILE_STARTUP");
  EXPECT_TRUE(ProgramEnds(CloseWindow)) << "saved as the start-up file";
  ChangeSomething();
  SetCtrlVal(sensconfpanel, SENSCONFPANEL_NAME2, "Press 9");
  dialogs().fileAnswers = {path("line.cfg")};
  Choose("MENUBAR_FILE_SAVE");
  EXPECT_TRUE(ProgramEnds(CloseWindow)) << "saved to a file";
  SetCtrlVal(sensconfpanel, SENSCONFPANEL_NAME2, "not kept");
  dialogs().fileAnswers = {path("line.cfg")};
  Choose("MENUBAR_FILE_LOAD");
  EXPECT_EQ(Text(sensconfpanel, SENSCONFPANEL_NAME2), "Press 9");
  EXPECT_TRUE(ProgramEnds(CloseWindow)) << "loaded from a file";
  // The start-up file as loaded at the next start (the panels' rules applied after it).
  for (int* h : {&mainpanel, &sensconfpanel, &prodparaconfpanel, &outputpathconfpanel, &recordconfpanel, &comconfpanel,
                 &parapanel, &calibpanel, &calibpanel2, &gfpanel, &vecpanel, &interfacepanel, &scaleaxispanel,
                 &passwordpanel, &changepwpanel, &publishpanel})
    DiscardPanel(*h);
  ASSERT_TRUE(LoadAllPanels());
  InitAll();
  EXPECT_TRUE(ProgramEnds(CloseWindow)) << "loaded at the start";
  for (const auto& d : dialogs().shown) EXPECT_NE(d.text, kSaveQuestion);
}

TEST_F(UnsavedConfiguration, AFailedSaveSaysSoAndTheProgramStaysOpen) {
  ChangeSomething();
  dialogs().chooseAnswers = {0};
  bool ends = true;
  {
    DiskFull full(1024);
    ends = ProgramEnds(CloseWindow);
  }
  EXPECT_FALSE(ends);
  ASSERT_EQ(dialogs().shown.size(), 2u);
  EXPECT_EQ(dialogs().shown[1].title, "ATTENTION!");
  EXPECT_NE(dialogs().shown[1].text.find("could not be written:\n" + StartupFile()), std::string::npos);
  EXPECT_FALSE(StartupFileExists());
}

TEST_F(UnsavedConfiguration, AShutdownOrLogoutNeverAsks) {
  ChangeSomething();
  EXPECT_TRUE(ProgramEnds(CloseProgram));
  EXPECT_TRUE(dialogs().shown.empty());
  EXPECT_FALSE(StartupFileExists());
}

TEST_F(UnsavedConfiguration, APanelRemindsOfSavingOnlyWhenSomethingOnItChanged) {
  const struct {
    const char* item;
    int panel;
    std::function<void()> change;
  } panels[] = {
      {"MENUBAR_CONFIGURE_SENSORS", sensconfpanel, [] { SetCtrlVal(sensconfpanel, SENSCONFPANEL_TOLERANCE3, 7.5); }},
      {"MENUBAR_CONFIGURE_PRODPARA", prodparaconfpanel,
       [] { SetCtrlVal(prodparaconfpanel, PRODPARACONFPANEL_PARAMETER2, "Paper"); }},
      {"MENUBAR_CONFIGURE_OUTPUTPATH", outputpathconfpanel,
       [] { SetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_EXTENSION, "txt"); }},
      {"MENUBAR_CONFIGURE_RECORD", recordconfpanel, [] { SetCtrlVal(recordconfpanel, RECORDCONFPANEL_SAVE_PP, 1); }},
  };
  for (const auto& p : panels) {
    SCOPED_TRACE(p.item);
    for (bool changed : {false, true, false}) {
      dialogs().shown.clear();
      Choose(p.item);
      if (changed) p.change();
      ASSERT_EQ(
          RunCallback(PanelOf(p.panel)->root->property("callback").toString().toStdString(), {p.panel, 0, EVENT_CLOSE}),
          0);
      EXPECT_EQ(dialogs().sawText(kReminder), changed);
      EXPECT_FALSE(IsPanelVisible(p.panel));
    }
  }
}

}  // namespace
