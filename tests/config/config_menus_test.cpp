// The File and Configure menus and the start-up file, as the user meets them.
#include <QAction>
#include <QDir>

#include "app/startup.h"
#include "config/config_support.h"
#include "config/disk_full.h"
#include "monitor/config/config_panels.h"
#include "platform/files.h"
#include "platform/panel_registry.h"
#include "support/app_fixture.h"
#include "ui/panel_handles.h"

namespace {

using namespace vemo;
using namespace config_test;

// The tests steer the program through its menu actions and read the outcome from the panels and
// from dialogs(), which records every message and file request. That record outlives Restart, so
// counts taken before a restart go on afterwards.
class ConfigMenus : public AppFixture {
 protected:
  // The menu item chosen as the user does.
  static void Choose(const char* item) {
    // The action is found by its object name, so a renamed menu item fails here and not as a
    // missing effect later. The ASSERTs leave only this helper: the test that called it runs on
    // and is still marked as failed.
    auto* action = PanelOf(mainpanel)->root->findChild<QAction*>(item);
    ASSERT_NE(action, nullptr) << item;
    // Qt ignores trigger() on a disabled action, so without this check a dimmed item would look
    // like a handler that did nothing.
    ASSERT_TRUE(action->isEnabled()) << item;
    action->trigger();
  }
  std::string StartupFile() const { return path("StartupFile.cfg"); }
  // The program started anew in the same folder: panels loaded and initialised again.
  void Restart() {
    // Every panel goes before the first is loaded again. No typed value can survive in an old
    // control, and whatever a test reads afterwards comes from the start-up file or from the
    // panels' own values.
    for (int* h : {&mainpanel, &sensconfpanel, &prodparaconfpanel, &outputpathconfpanel, &recordconfpanel,
                   &comconfpanel, &parapanel, &calibpanel, &calibpanel2, &gfpanel, &vecpanel, &interfacepanel,
                   &scaleaxispanel, &passwordpanel, &changepwpanel})
      DiscardPanel(*h);
    ASSERT_TRUE(LoadAllPanels());
    InitAll();
  }
};

TEST_F(ConfigMenus, SaveAsStartupFileTellsSoEachTimeAndIsLoadedAtTheNextStart) {
  SetCtrlVal(sensconfpanel, SENSCONFPANEL_NAME2, "Press");
  SetCtrlVal(sensconfpanel, SENSCONFPANEL_ENABLE2, 1);
  Choose("MENUBAR_FILE_STARTUP");
  // The name differs between the two saves, so the restart below shows which of them the file
  // holds: "Press 2" only if the second replaced the first.
  SetCtrlVal(sensconfpanel, SENSCONFPANEL_NAME2, "Press 2");
  Choose("MENUBAR_FILE_STARTUP");  // overwritten without a question
  // One message for each save. A question before overwriting would make it three.
  ASSERT_EQ(dialogs().shown.size(), 2u);
  for (const auto& shown : dialogs().shown) {
    EXPECT_EQ(shown.title, "INFO!");
    EXPECT_EQ(shown.text, "File has been saved as \nstartup configuration file.");
  }
  // The pattern ends in a star, so a leftover such as StartupFile.cfg.tmp or StartupFile.cfg.bak
  // in the project folder would be listed too and fail the comparison.
  EXPECT_EQ(QDir(QString::fromStdString(projDir())).entryList({"*.cfg*"}, QDir::Files), QStringList{"StartupFile.cfg"});

  Restart();
  EXPECT_EQ(Text(sensconfpanel, SENSCONFPANEL_NAME2), "Press 2");
  EXPECT_EQ(Text(mainpanel, MAINPANEL_NAME2), "Press 2");  // the rules ran after the load
  // Sensor 2 was switched on before the save and sensor 1 was not. The overview can differ between
  // them only if the loaded switches were applied to it.
  EXPECT_TRUE(Visible(mainpanel, MAINPANEL_GF2));
  EXPECT_FALSE(Visible(mainpanel, MAINPANEL_GF1));
  // Still the two messages of the saves: a start-up file that loads well is not announced.
  EXPECT_EQ(dialogs().shown.size(), 2u);
}

TEST_F(ConfigMenus, WithoutAStartupFileTheProgramStartsSilentlyWithThePanelsValues) {
  // The fixture has already started the program in a folder without the file, so an empty list
  // here covers the whole start.
  EXPECT_TRUE(dialogs().shown.empty());
  EXPECT_EQ(Text(sensconfpanel, SENSCONFPANEL_NAME1), "Sensor 1");
  EXPECT_FALSE(Visible(mainpanel, MAINPANEL_GF1));
}

TEST_F(ConfigMenus, AStartupFileThatCannotBeReadIsReportedAtStart) {
  // That is 4194305 bytes, one more than 4 MiB. The file is there and can be opened, so the start
  // must report it and may not treat it as absent, which would be silent.
  ASSERT_TRUE(WriteBytes(StartupFile(), std::string(4 * 1024 * 1024 + 1, ';')));
  Restart();
  ASSERT_EQ(dialogs().countTitled("ATTENTION!"), 1);
  // The message has to carry the full path, so that the user can find the file.
  EXPECT_NE(dialogs().shown.back().text.find(StartupFile()), std::string::npos);
  EXPECT_EQ(Text(sensconfpanel, SENSCONFPANEL_NAME1), "Sensor 1");
}

TEST_F(ConfigMenus, AFailedSaveAsStartupFileSaysSoAndKeepsTheOldFile) {
  Choose("MENUBAR_FILE_STARTUP");
  const std::string old = FileBytes(StartupFile());
  // The first save left its own message. Once it is cleared, the count below belongs to the
  // failing save alone.
  dialogs().shown.clear();
  // Without a changed value a save that went through would write the same bytes, and the
  // comparison at the end could not tell success from failure.
  SetCtrlVal(sensconfpanel, SENSCONFPANEL_NAME1, "Never saved");
  {
    // The limit holds for the whole process, so the block contains just the one save and ends
    // before anything is checked. The test needs a configuration longer than 1024 bytes; a shorter
    // one would be saved normally.
    DiskFull full(1024);
    Choose("MENUBAR_FILE_STARTUP");
  }
  ASSERT_EQ(dialogs().shown.size(), 1u);
  EXPECT_EQ(dialogs().shown[0].title, "ATTENTION!");
  EXPECT_NE(dialogs().shown[0].text.find(StartupFile()), std::string::npos);
  // Compared byte for byte: a save that emptied the old file before writing the new one would fail
  // here.
  EXPECT_EQ(FileBytes(StartupFile()), old);
}

TEST_F(ConfigMenus, SaveAndLoadGoThroughTheConfigDialog) {
  SetCtrlVal(recordconfpanel, RECORDCONFPANEL_MODE, 2);
  SetCtrlVal(sensconfpanel, SENSCONFPANEL_ENABLE7, 1);
  // The answer is laid down before the menu item is chosen, because the dialog takes it while
  // trigger() is still running.
  dialogs().fileAnswers = {path("line.cfg")};
  Choose("MENUBAR_FILE_SAVE");
  ASSERT_EQ(dialogs().fileRequests.size(), 1u);
  const FileSelectRequest r = dialogs().fileRequests[0];
  EXPECT_EQ(r.title, "config");
  EXPECT_EQ(r.defaultDirectory, projDir());
  EXPECT_EQ(r.defaultFileSpec, "config.cfg");
  EXPECT_EQ(r.fileTypeList, "*.cfg");
  EXPECT_TRUE(r.restrictExtension);
  EXPECT_EQ(dialogs().shown.size(), 1u);  // the dialog, no message

  SetCtrlVal(recordconfpanel, RECORDCONFPANEL_MODE, 0);
  SetCtrlVal(sensconfpanel, SENSCONFPANEL_ENABLE7, 0);
  // Applies the rules to the values just reset, so that what is visible after the load was put
  // there by the load and is not left over.
  InitConfigurationPanel();
  dialogs().fileAnswers = {""};  // cancelled: nothing changes
  Choose("MENUBAR_FILE_LOAD");
  EXPECT_EQ(Number(recordconfpanel, RECORDCONFPANEL_MODE), 0);

  dialogs().fileAnswers = {path("line.cfg")};
  Choose("MENUBAR_FILE_LOAD");
  EXPECT_EQ(Number(recordconfpanel, RECORDCONFPANEL_MODE), 2);
  EXPECT_FALSE(Visible(recordconfpanel, RECORDCONFPANEL_INTERVAL));  // the rules ran
  EXPECT_TRUE(Visible(mainpanel, MAINPANEL_GF7));
  EXPECT_EQ(dialogs().countTitled("ATTENTION!"), 0);
}

// File → Load takes the name as typed when that file exists, and adds the extension only
// to a name that does not.
TEST_F(ConfigMenus, LoadTakesAnExistingNameAsTypedAndAddsTheExtensionOtherwise) {
  // Mode 2 marks the saved file. Each case below first sets mode 0, so reading 2 again proves that
  // a file was loaded.
  SetCtrlVal(recordconfpanel, RECORDCONFPANEL_MODE, 2);
  dialogs().fileAnswers = {path("line.cfg")};
  Choose("MENUBAR_FILE_SAVE");
  ASSERT_TRUE(WriteBytes(path("line.conf"), FileBytes(path("line.cfg"))));
  ASSERT_TRUE(WriteBytes(path("LINE7.CFG"), FileBytes(path("line.cfg"))));
  // "line" does not exist and becomes line.cfg, while line.conf exists and is taken as it is.
  // "gone.txt" does not exist either, so the extension is added after the one typed and
  // gone.txt.cfg is looked for.
  const struct {
    std::string typed;
    std::string loaded;  // empty: refused
    const char* message;
  } cases[] = {
      {path("line"), path("line.cfg"), ""},
      {path("line.cfg"), path("line.cfg"), ""},
      {path("line.conf"), path("line.conf"), ""},
      {path("LINE7.CFG"), path("LINE7.CFG"), ""},
      {path("gone"), "", "The configuration file cannot be read:\n"},
      {path("gone.txt"), "", "The configuration file cannot be read:\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    SetCtrlVal(recordconfpanel, RECORDCONFPANEL_MODE, 0);
    dialogs().shown.clear();
    dialogs().fileAnswers = {c.typed};
    Choose("MENUBAR_FILE_LOAD");
    // Unlike Save, Load must leave the extension open, or line.conf could not be chosen at all.
    EXPECT_FALSE(dialogs().fileRequests.back().restrictExtension);
    if (!c.loaded.empty()) {
      EXPECT_EQ(dialogs().countTitled("ATTENTION!"), 0);
      EXPECT_EQ(Number(recordconfpanel, RECORDCONFPANEL_MODE), 2);
      // file_name holds the path that was really opened, with any extension that was added.
      EXPECT_EQ(file_name, c.loaded);
      continue;
    }
    ASSERT_EQ(dialogs().countTitled("ATTENTION!"), 1);
    // The message names the path last tried, not the one typed: for "gone" it ends in gone.cfg.
    EXPECT_EQ(dialogs().shown.back().text, c.message + c.typed + ".cfg\nThe configuration is unchanged.");
    EXPECT_EQ(Number(recordconfpanel, RECORDCONFPANEL_MODE), 0);
  }
}

TEST_F(ConfigMenus, LoadingAFileThatCannotBeReadSaysSoAndChangesNothing) {
  SetCtrlVal(sensconfpanel, SENSCONFPANEL_NAME1, "Kept");
  dialogs().fileAnswers = {path("typed-but-missing.cfg")};
  Choose("MENUBAR_FILE_LOAD");
  ASSERT_EQ(dialogs().countTitled("ATTENTION!"), 1);
  EXPECT_NE(dialogs().shown.back().text.find(path("typed-but-missing.cfg")), std::string::npos);
  EXPECT_EQ(Text(sensconfpanel, SENSCONFPANEL_NAME1), "Kept");
}

// A file in which no section of the configuration can be found is refused whole; one that
// holds some sections is loaded as it stands.
TEST_F(ConfigMenus, LoadingAFileThatIsNotAConfigurationSaysSoAndChangesNothing) {
  // The bytes are a std::string with an explicit length of 14 for binary.cfg, because it contains
  // zeros: taken as a plain C string it would stop after 7 bytes. Its literal is split after \x7f,
  // as the E that follows would be read as another hex digit.
  const struct {
    const char* name;
    std::string bytes;
  } files[] = {
      {"calib.cfg", "      0.00      0.09     50.00     50.00\r\n     60.00     60.00    100.00    100.00\r\n"},
      {"empty.cfg", ""},
      {"binary.cfg", std::string("\x7f"
                                 "ELF\x02\x01\x01\0\0\0\xff\xfe[\x01",
                                 14)},
      // A recording chosen by mistake: refused as any other file, by the name typed.
      {"_Line 1.dat",
       "\t\tData Monitoring Results \r\nSensor:\tLine 1\r\nDate\tTime\tGF\t\r\n"
       "03-15-2010\t14:02:33\t87.400000\t\r\n"},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    SetCtrlVal(sensconfpanel, SENSCONFPANEL_NAME1, "Kept");
    // Set afresh for each file, so a file that changes something is caught in its own round and
    // does not spoil the next.
    SetCtrlVal(recordconfpanel, RECORDCONFPANEL_MODE, 1);
    QFile out(QString::fromStdString(path(f.name)));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(f.bytes.data(), qint64(f.bytes.size()));
    out.close();
    dialogs().shown.clear();
    dialogs().fileAnswers = {path(f.name)};
    Choose("MENUBAR_FILE_LOAD");
    ASSERT_EQ(dialogs().countTitled("ATTENTION!"), 1);
    EXPECT_EQ(dialogs().shown.back().text,
              "The file is not a monitoring configuration:\n" + path(f.name) + "\nThe configuration is unchanged.");
    EXPECT_EQ(Text(sensconfpanel, SENSCONFPANEL_NAME1), "Kept");
    EXPECT_EQ(Number(recordconfpanel, RECORDCONFPANEL_MODE), 1);
  }

  QFile some(QString::fromStdString(path("some.cfg")));
  ASSERT_TRUE(some.open(QIODevice::WriteOnly));
  // One section with one entry is enough to be accepted. The mode was 1 after the loop, so the 2
  // below comes from this file.
  some.write("[Record Mode Configuration]\r\nSelect data recording mode = 2\r\n");
  some.close();
  dialogs().shown.clear();
  dialogs().fileAnswers = {path("some.cfg")};
  Choose("MENUBAR_FILE_LOAD");
  EXPECT_EQ(dialogs().countTitled("ATTENTION!"), 0);
  EXPECT_EQ(Number(recordconfpanel, RECORDCONFPANEL_MODE), 2);
}

TEST_F(ConfigMenus, ConfigureItemsShowTheirPanels) {
  const struct {
    const char* item;
    int* panel;
  } items[] = {{"MENUBAR_CONFIGURE_SENSORS", &sensconfpanel},
               {"MENUBAR_CONFIGURE_PRODPARA", &prodparaconfpanel},
               {"MENUBAR_CONFIGURE_OUTPUTPATH", &outputpathconfpanel},
               {"MENUBAR_CONFIGURE_RECORD", &recordconfpanel}};
  for (const auto& i : items) {
    SCOPED_TRACE(i.item);
    EXPECT_FALSE(IsPanelVisible(*i.panel));
    Choose(i.item);
    EXPECT_TRUE(IsPanelVisible(*i.panel));
    // Taken down before the next item, so that each panel is seen to go from hidden to shown by
    // its own menu item.
    RemovePopup(*i.panel);
  }
  EXPECT_TRUE(dialogs().shown.empty());
}

}  // namespace
