// The password lock as an operator meets it: the menus, the unlock and change panels, the
// password file and the next start.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "app/startup.h"
#include "platform/files.h"
#include "platform/panel_registry.h"
#include "platform/ui_runtime.h"
#include "security/installation.h"
#include "security/password_file.h"
#include "security/password_panels.h"
#include "security/password_state.h"
#include "support/app_fixture.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

namespace {

using namespace vemo;

// The lock dims these menus and no others; ExpectLocked looks at exactly this list.
const int kGuarded[] = {MENUBAR_FILE, MENUBAR_CONFIGURE, MENUBAR_TOOLS};
// MENUBAR_PASSWORD has to stay open because the way to unlock leads through it.
const int kNeverLocked[] = {MENUBAR_PASSWORD, MENUBAR_DATAREC, MENUBAR_PRINT, MENUBAR_VIEW, MENUBAR_PASSWORD_CHANGE};

// The -1 cannot be mistaken for an answer, since a menu that was read gives 0 or 1.
int MenuDimmed(int menu) {
  int v = -1;
  GetMenuBarAttribute(mainpanelmenubar, menu, ATTR_DIMMED, &v);
  return v;
}

// Splits at line feeds only and keeps the raw bytes of each line. The text "a\nb\nc\n" gives four
// pieces, the last one empty and dropped, so three lines remain. A file that cannot be opened
// gives no lines, so callers that need a certain line should check the size first.
std::vector<std::string> Lines(const std::string& path) {
  QFile f(QString::fromStdString(path));
  std::vector<std::string> lines;
  if (!f.open(QIODevice::ReadOnly)) return lines;
  for (const QByteArray& l : f.readAll().split('\n')) lines.emplace_back(l.constData(), size_t(l.size()));
  if (!lines.empty() && lines.back().empty()) lines.pop_back();  // after the last line end
  return lines;
}

// Opened without text translation, so line ends and UTF-8 bytes reach the file exactly as given,
// and earlier contents are replaced. A failed ASSERT leaves only this helper; the calling test
// runs on.
void WriteBytes(const std::string& path, const std::string& bytes) {
  QFile f(QString::fromStdString(path));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes.data(), qint64(bytes.size()));
}

// Works the panels through real key and mouse events and reads the result from the menus, the
// dialogs, passWord and the file. Two states are kept apart: locked means that the guarded menus
// are dimmed, protection means that the lock is switched on at all.
class Password : public AppFixture {
 protected:
  // The program ends and starts again in the same folder.
  void Restart() {
    // The panels go before new ones are loaded, so no entry or dimming from the last run can carry
    // over.
    for (int* h : {&mainpanel, &sensconfpanel, &prodparaconfpanel, &outputpathconfpanel, &recordconfpanel,
                   &comconfpanel, &parapanel, &calibpanel, &calibpanel2, &gfpanel, &vecpanel, &interfacepanel,
                   &scaleaxispanel, &passwordpanel, &changepwpanel})
      DiscardPanel(*h);
    // Emptied so that the password found after the restart must come from the file or the
    // installation setting, not from memory.
    passWord.clear();
    ASSERT_TRUE(LoadAllPanels());
    InitAll();
  }

  // Gives null for a control that is not a line edit. The helpers below use the result unchecked,
  // so pass them text fields only.
  static QLineEdit* Field(int panel, int control) { return qobject_cast<QLineEdit*>(widget(panel, control)); }

  // Types into a field and presses Enter, as the operator does.
  static void Enter(int panel, int control, const std::string& text) {
    // Clearing comes first because typed keys are added to what the field already holds.
    QLineEdit* e = Field(panel, control);
    e->clear();
    QTest::keyClicks(e, QString::fromStdString(text));
    QTest::keyClick(e, Qt::Key_Return);
  }
  // Fills a field without pressing Enter, so nothing is submitted yet. The new password and its
  // confirmation are judged only on SAVE.
  static void Type(int panel, int control, const std::string& text) {
    QLineEdit* e = Field(panel, control);
    e->clear();
    const QString t = QString::fromStdString(text);
    // The test library types ASCII only; other characters arrive as an input method would.
    if (std::all_of(text.begin(), text.end(), [](char c) { return c > 0; }))
      QTest::keyClicks(e, t);
    else
      e->insert(t);
  }
  static void Click(int panel, int control) { QTest::mouseClick(widget(panel, control), Qt::LeftButton); }
  static std::string Text(int panel, int control) {
    std::string s;
    GetCtrlVal(panel, control, &s);
    return s;
  }
  // Looks at the change panel only; -1 means that nothing was read.
  static int Dimmed(int control) {
    int v = -1;
    GetCtrlAttribute(changepwpanel, control, ATTR_DIMMED, &v);
    return v;
  }

  // Runs the callback for one menu item directly, so it works even while that item is dimmed.
  void Menu(int item) { RunMenuItem("CBF_MenuBarPassword", mainpanelmenubar, item, mainpanel); }

  // The change panel: current password, new password twice, the switch, SAVE.
  void Change(const std::string& current, const std::string& fresh, const std::string& confirm, bool on) {
    Menu(MENUBAR_PASSWORD_CHANGE);
    // This has to come first: the other fields, the switch and SAVE stay dimmed until the current
    // password has been accepted.
    Enter(changepwpanel, CHANGEPWPANEL_OLDPW, current);
    Type(changepwpanel, CHANGEPWPANEL_NEWPW, fresh);
    Type(changepwpanel, CHANGEPWPANEL_CONFIRMPW, confirm);
    auto* box = qobject_cast<QCheckBox*>(widget(changepwpanel, CHANGEPWPANEL_ENABLE));
    // A click toggles the box and acts on the menus at once, so it is clicked only when it differs
    // from the wanted state. After a start with protection on, an unconditional click would switch
    // it off.
    if (box->isChecked() != on) Click(changepwpanel, CHANGEPWPANEL_ENABLE);
    Click(changepwpanel, CHANGEPWPANEL_SAVE);
  }

  void ExpectLocked(bool locked) {
    for (int m : kGuarded) EXPECT_EQ(MenuDimmed(m), locked ? 1 : 0) << CtrlInfoOf(m)->name;
  }
  // Without protection there is nothing to lock or unlock, so both items are dimmed. Changing the
  // password stays possible either way, as this is also where protection is switched on.
  void ExpectProtection(bool on) {
    EXPECT_EQ(MenuDimmed(MENUBAR_PASSWORD_LOCK), on ? 0 : 1);
    EXPECT_EQ(MenuDimmed(MENUBAR_PASSWORD_UNLOCK), on ? 0 : 1);
    EXPECT_EQ(MenuDimmed(MENUBAR_PASSWORD_CHANGE), 0);
  }
  // Despite its ending, the tests read and write this file as plain lines.
  std::string FilePath() { return path("pwprt.zip"); }
};

TEST_F(Password, FirstStartWithoutFileOpensEverythingAndTakesTheInitialPassword) {
  ExpectLocked(false);
  ExpectProtection(false);
  EXPECT_EQ(passWordFileName, FilePath());
  // All four password fields must hide the entry behind asterisks and stop at 20 characters, the
  // longest password the file keeps.
  for (auto [panel, control] : {std::pair{passwordpanel, int(PASSWORDPANEL_PASSWORD)},
                                {changepwpanel, int(CHANGEPWPANEL_OLDPW)},
                                {changepwpanel, int(CHANGEPWPANEL_NEWPW)},
                                {changepwpanel, int(CHANGEPWPANEL_CONFIRMPW)}}) {
    QLineEdit* e = Field(panel, control);
    EXPECT_EQ(e->echoMode(), QLineEdit::Password);
    EXPECT_EQ(e->maxLength(), 20);
    EXPECT_EQ(e->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, e), int('*'));
  }

  Menu(MENUBAR_PASSWORD_CHANGE);
  EXPECT_TRUE(IsPanelVisible(changepwpanel));
  // Nothing but the current password can be entered until that one is right.
  for (int c : {CHANGEPWPANEL_NEWPW, CHANGEPWPANEL_CONFIRMPW, CHANGEPWPANEL_ENABLE, CHANGEPWPANEL_SAVE})
    EXPECT_EQ(Dimmed(c), 1);
  Enter(changepwpanel, CHANGEPWPANEL_OLDPW, "4817263951");
  for (int c : {CHANGEPWPANEL_NEWPW, CHANGEPWPANEL_CONFIRMPW, CHANGEPWPANEL_ENABLE, CHANGEPWPANEL_SAVE})
    EXPECT_EQ(Dimmed(c), 0);
  EXPECT_TRUE(dialogs().shown.empty());
  EXPECT_EQ(GetFileInfo(FilePath(), nullptr), 0);  // nothing is written before a save
}

TEST_F(Password, InitialPasswordIsAnInstallationSetting) {
  // A missing key falls back to the default without a word, while a key that is there but unusable
  // also brings a message: empty, 21 characters long or with a letter outside ASCII. Blanks around
  // the equals sign are dropped, those inside the password stay, and the section heading is
  // optional.
  const struct {
    const char* file;
    const char* expected;
    bool reported;
  } cases[] = {
      {"[Password]\r\n; set by the installer\r\nInitialPassword = 1234567890\r\n", "1234567890", false},
      {"InitialPassword=Line 4 Gloss\n", "Line 4 Gloss", false},
      {"Other = 5\n", "4817263951", false},
      {"InitialPassword =\n", "4817263951", true},
      {"InitialPassword = 123456789012345678901\n", "4817263951", true},
      {"InitialPassword = Gl\xc3\xa4nzend\n", "4817263951", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    WriteBytes(path("Installation.ini"), c.file);
    dialogs().shown.clear();
    // Each call reads the setting afresh, because no password file exists yet to take its place.
    InitPasswordPanel();
    EXPECT_EQ(passWord, c.expected);
    EXPECT_EQ(dialogs().countTitled("ATTENTION!"), c.reported ? 1 : 0);
  }
  // With a password file the installation setting no longer counts.
  ASSERT_EQ(WritePasswordFile(FilePath(), "FromTheFile", "OFF"), 0);
  InitPasswordPanel();
  EXPECT_EQ(passWord, "FromTheFile");
}

TEST_F(Password, LockDimsOnlyTheThreeGuardedMenusAndUnlockNeedsThePassword) {
  // At a first start this item is dimmed, but Menu runs its callback all the same, so the lock can
  // be tried without a password file.
  Menu(MENUBAR_PASSWORD_LOCK);
  ExpectLocked(true);
  for (int m : kNeverLocked) EXPECT_EQ(MenuDimmed(m), 0) << CtrlInfoOf(m)->name;

  Menu(MENUBAR_PASSWORD_UNLOCK);
  EXPECT_TRUE(IsPanelVisible(passwordpanel));
  EXPECT_EQ(Text(passwordpanel, PASSWORDPANEL_PASSWORD), "");
  Enter(passwordpanel, PASSWORDPANEL_PASSWORD, "4817263951");
  ExpectLocked(false);
  EXPECT_FALSE(IsPanelVisible(passwordpanel));
}

TEST_F(Password, WrongPasswordsAreRefusedAndTheCaseCounts) {
  ASSERT_EQ(WritePasswordFile(FilePath(), "Gloss-42", "ON"), 0);
  Restart();
  ExpectLocked(true);
  // The comparison is exact: other case, one character too few, a blank too many and an empty
  // entry all fail.
  for (const char* wrong : {"gloss-42", "GLOSS-42", "Gloss-4", "Gloss-42 ", "x", ""}) {
    SCOPED_TRACE(wrong);
    Menu(MENUBAR_PASSWORD_UNLOCK);
    // Cleared after the panel is opened, so the single dialog counted below belongs to the entry
    // itself.
    dialogs().shown.clear();
    Enter(passwordpanel, PASSWORDPANEL_PASSWORD, wrong);
    ASSERT_EQ(dialogs().shown.size(), 1u);
    EXPECT_EQ(dialogs().shown[0].title, "ATTENTION!");
    EXPECT_EQ(dialogs().shown[0].text, "Wrong password. \nPlease try again.");
    EXPECT_TRUE(IsPanelVisible(passwordpanel));
    EXPECT_EQ(Text(passwordpanel, PASSWORDPANEL_PASSWORD), wrong);  // the entry stays
    ExpectLocked(true);
  }
  // The panel is still open from the last refused try, so the right password works without going
  // through the menu again.
  Enter(passwordpanel, PASSWORDPANEL_PASSWORD, "Gloss-42");
  ExpectLocked(false);
}

TEST_F(Password, ChangeToANewPasswordLocksTheNextStart) {
  Change("4817263951", "Gl0ss Line 7", "Gl0ss Line 7", true);
  ExpectLocked(true);  // the switch acts on the menus at once
  EXPECT_FALSE(IsPanelVisible(changepwpanel));
  EXPECT_TRUE(dialogs().shown.empty());
  EXPECT_EQ(passWord, "Gl0ss Line 7");
  EXPECT_EQ(CurrentStatusMessage(mainpanel), "Password settings saved (protection on).");

  Restart();
  ExpectLocked(true);
  ExpectProtection(true);
  int box = -1;
  // The box on the newly loaded panel has to show the switch as saved in the file.
  GetCtrlVal(changepwpanel, CHANGEPWPANEL_ENABLE, &box);
  EXPECT_EQ(box, 1);
  Menu(MENUBAR_PASSWORD_UNLOCK);
  // The initial password stops working once a saved one exists.
  Enter(passwordpanel, PASSWORDPANEL_PASSWORD, "4817263951");
  ExpectLocked(true);
  Enter(passwordpanel, PASSWORDPANEL_PASSWORD, "Gl0ss Line 7");
  ExpectLocked(false);
}

TEST_F(Password, SaveWithoutANewPasswordKeepsTheOldOne) {
  // Two empty fields mean that only the switch is to be saved.
  Change("4817263951", "", "", true);
  EXPECT_FALSE(IsPanelVisible(changepwpanel));
  const std::vector<std::string> lines = Lines(FilePath());
  ASSERT_EQ(lines.size(), 101u);
  EXPECT_EQ(Unscramble(lines[36], ScrambledLine::Password), "4817263951");
  EXPECT_EQ(Unscramble(lines[79], ScrambledLine::Switch), "ON");

  Restart();
  ExpectLocked(true);
  EXPECT_EQ(passWord, "4817263951");
}

TEST_F(Password, WrongCurrentPasswordEmptiesAndDimsTheChangePanel) {
  Menu(MENUBAR_PASSWORD_CHANGE);
  Enter(changepwpanel, CHANGEPWPANEL_OLDPW, "4817263951");
  Type(changepwpanel, CHANGEPWPANEL_NEWPW, "abc");
  Type(changepwpanel, CHANGEPWPANEL_CONFIRMPW, "abc");
  // Only the last digit differs. The wrong answer takes back the approval given above, so the new
  // entries are emptied and everything but the current password is dimmed again.
  Enter(changepwpanel, CHANGEPWPANEL_OLDPW, "4817263950");
  EXPECT_TRUE(dialogs().sawText("Wrong password. \nPlease try again."));
  for (int c : {CHANGEPWPANEL_OLDPW, CHANGEPWPANEL_NEWPW, CHANGEPWPANEL_CONFIRMPW})
    EXPECT_EQ(Text(changepwpanel, c), "");
  for (int c : {CHANGEPWPANEL_NEWPW, CHANGEPWPANEL_CONFIRMPW, CHANGEPWPANEL_ENABLE, CHANGEPWPANEL_SAVE})
    EXPECT_EQ(Dimmed(c), 1);
  EXPECT_TRUE(IsPanelVisible(changepwpanel));

  // Enter on the emptied field is a wrong answer too, not nothing.
  dialogs().shown.clear();
  Enter(changepwpanel, CHANGEPWPANEL_OLDPW, "");
  EXPECT_TRUE(dialogs().sawText("Wrong password. \nPlease try again."));
}

TEST_F(Password, RefusedSavesWriteNothingAndKeepThePassword) {
  const struct {
    const char* name;
    const char* fresh;
    const char* confirm;
    const char* message;  // nullptr: stops without a word
    bool changeCurrentAfterCheck;
  } cases[] = {
      {"confirm differs", "NewOne", "NewOnE", "Confirm password failed. \nPlease try again.", false},
      {"confirm empty", "NewOne", "", "Confirm password failed. \nPlease try again.", false},
      {"characters the file cannot keep", "Gl\xc3\xa4nzend", "Gl\xc3\xa4nzend", "", false},
      {"current password edited after the check", "NewOne", "NewOne", nullptr, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs().shown.clear();
    Menu(MENUBAR_PASSWORD_CHANGE);
    Enter(changepwpanel, CHANGEPWPANEL_OLDPW, "4817263951");
    Type(changepwpanel, CHANGEPWPANEL_NEWPW, c.fresh);
    Type(changepwpanel, CHANGEPWPANEL_CONFIRMPW, c.confirm);
    // Changes the field without Enter, so the check made earlier is not repeated. SAVE must
    // therefore compare the current password again and may not rely on the fields being enabled.
    if (c.changeCurrentAfterCheck) SetCtrlVal(changepwpanel, CHANGEPWPANEL_OLDPW, "4817263950");
    Click(changepwpanel, CHANGEPWPANEL_SAVE);
    if (!c.message) {
      EXPECT_TRUE(dialogs().shown.empty());
    } else {
      ASSERT_EQ(dialogs().shown.size(), 1u);
      EXPECT_EQ(dialogs().shown[0].title, "ATTENTION!");
      // An empty message in the table means that a dialog must appear but its wording is left
      // open.
      if (*c.message) {
        EXPECT_EQ(dialogs().shown[0].text, c.message);
      }
      EXPECT_EQ(Text(changepwpanel, CHANGEPWPANEL_NEWPW), "");
      EXPECT_EQ(Text(changepwpanel, CHANGEPWPANEL_CONFIRMPW), "");
    }
    EXPECT_TRUE(IsPanelVisible(changepwpanel));
    // Both places are checked, since a refused save may change neither the password in memory nor
    // the file; 0 means that no file is there.
    EXPECT_EQ(passWord, "4817263951");
    EXPECT_EQ(GetFileInfo(FilePath(), nullptr), 0);
  }
}

TEST_F(Password, AFileThatCannotBeWrittenIsReportedAndChangesNothing) {
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(FilePath())));  // a folder in its place
  Change("4817263951", "NewOne", "NewOne", false);
  ASSERT_EQ(dialogs().countTitled("ATTENTION!"), 1);
  EXPECT_NE(dialogs().shown[0].text.find("could not be written"), std::string::npos);
  EXPECT_TRUE(IsPanelVisible(changepwpanel));
  // The new password may take effect only once it is on disk, otherwise the running program and
  // the next start would expect different ones.
  EXPECT_EQ(passWord, "4817263951");
}

TEST_F(Password, SwitchLinesOtherThanOffStartLocked) {
  // Only a line whose first three characters unscramble to OFF in capitals starts unlocked;
  // anything else counts as on, so a damaged switch locks. OFFX passes because only three
  // characters are kept. Plain OFF fails because it is unscrambled as well and then reads
  // differently.
  const struct {
    const char* name;
    std::string switchLine;  // as it stands in line 80
    bool locked;
  } cases[] = {
      {"OFF", Scramble("OFF", ScrambledLine::Switch), false},
      {"ON", Scramble("ON", ScrambledLine::Switch), true},
      {"lower case off", Scramble("off", ScrambledLine::Switch), true},
      {"OF", Scramble("OF", ScrambledLine::Switch), true},
      {"empty", "", true},
      {"hand-edited to plain OFF", "OFF", true},
      {"longer line starting with OFF", Scramble("OFFX", ScrambledLine::Switch), false},  // 3 kept
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(WritePasswordFile(FilePath(), "Gloss-42", "OFF"), 0);
    std::vector<std::string> lines = Lines(FilePath());
    lines[79] = c.switchLine;
    std::string text;
    // Each line gets its line end back, so the lines keep their numbers.
    for (const auto& l : lines) text += l + "\n";
    WriteBytes(FilePath(), text);
    InitPasswordPanel();
    ExpectLocked(c.locked);
    ExpectProtection(c.locked);
    EXPECT_EQ(passWord, "Gloss-42");
  }
}

TEST_F(Password, AFileCutShortStartsLockedAndOpensWithTheInitialPassword) {
  WriteBytes(FilePath(), "a\nb\nc\n");
  Restart();
  ExpectLocked(true);
  Menu(MENUBAR_PASSWORD_UNLOCK);
  Enter(passwordpanel, PASSWORDPANEL_PASSWORD, "4817263951");
  ExpectLocked(false);
}

TEST_F(Password, TwentyCharactersAreKeptAndNoMoreCanBeTyped) {
  const std::string twenty = "AbCdEfGhIj0123456789";
  Menu(MENUBAR_PASSWORD_CHANGE);
  Enter(changepwpanel, CHANGEPWPANEL_OLDPW, "4817263951");
  // The two endings differ on purpose. Confirmation can succeed only if both fields stop at 20
  // characters and drop XYZ and UVW.
  Type(changepwpanel, CHANGEPWPANEL_NEWPW, twenty + "XYZ");
  Type(changepwpanel, CHANGEPWPANEL_CONFIRMPW, twenty + "UVW");
  EXPECT_EQ(Text(changepwpanel, CHANGEPWPANEL_NEWPW), twenty);
  Click(changepwpanel, CHANGEPWPANEL_SAVE);
  EXPECT_FALSE(IsPanelVisible(changepwpanel));
  Restart();
  EXPECT_EQ(passWord, twenty);

  // A hand-made line 37 longer than the field is cut to 20 characters.
  std::vector<std::string> lines = Lines(FilePath());
  lines[36] = Scramble(twenty + "++++", ScrambledLine::Password);
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  WriteBytes(FilePath(), text);
  InitPasswordPanel();
  EXPECT_EQ(passWord, twenty);
}

TEST_F(Password, EverySaveWritesNewFillerAndTwoEqualPasswordLines) {
  const std::string copy = path("first.zip");
  ASSERT_EQ(WritePasswordFile(FilePath(), "Gloss-42", "ON"), 0);
  ASSERT_TRUE(QFile::copy(QString::fromStdString(FilePath()), QString::fromStdString(copy)));
  Change("Gloss-42", "", "", true);  // the same contents saved again
  passWord = "Gloss-42";
  InitPasswordPanel();
  Change("Gloss-42", "", "", true);

  const std::vector<std::string> first = Lines(copy), second = Lines(FilePath());
  ASSERT_EQ(first.size(), 101u);
  ASSERT_EQ(second.size(), 101u);
  std::string fillerFirst, fillerSecond;
  for (size_t i = 0; i < 101; ++i) {
    if (i == 36 || i == 79 || i == 80) continue;
    for (const auto* lines : {&first, &second}) {
      const std::string& l = (*lines)[i];
      // Filler has at most 18 characters with codes 33 to 125, so it holds no line break that
      // would push the password and the switch off their lines.
      EXPECT_LE(l.size(), 18u) << "line " << i + 1;
      for (char ch : l) EXPECT_TRUE(ch >= 33 && ch <= 125) << "line " << i + 1;
    }
    // The separator keeps the line borders in the comparison; without it "ab", "c" and "a", "bc"
    // would look the same.
    fillerFirst += first[i] + "|";
    fillerSecond += second[i] + "|";
  }
  // All the filler is compared at once, because a single short line could repeat by chance.
  EXPECT_NE(fillerFirst, fillerSecond);
  for (const auto* lines : {&first, &second}) {
    EXPECT_EQ((*lines)[36], (*lines)[80]);
    EXPECT_EQ(Unscramble((*lines)[36], ScrambledLine::Password), "Gloss-42");
  }
}

TEST_F(Password, ScramblingKeepsEveryPrintableCharacterOnItsLine) {
  const struct {
    ScrambledLine kind;
    int length;
  } lines[] = {{ScrambledLine::Password, 20}, {ScrambledLine::Switch, 3}};
  for (const auto& line : lines) {
    // Codes 32 to 126 are the 95 printable ASCII characters.
    for (int c = 32; c <= 126; ++c) {
      // Filling the whole length with one character tries it at each position of the line, 20 for
      // the password and 3 for the switch.
      const std::string plain(size_t(line.length), char(c));
      const std::string scrambled = Scramble(plain, line.kind);
      // A line end inside a scrambled line would split it, and the lines after it would no longer
      // be found by their number.
      for (char s : scrambled) EXPECT_TRUE(s != '\0' && s != '\n' && s != '\r') << "code " << c;
      EXPECT_EQ(Unscramble(scrambled, line.kind), plain);
    }
  }
  EXPECT_NE(Scramble("OFF", ScrambledLine::Switch), "OFF");
  // The same text gives different bytes for the two kinds of line, so a line must be unscrambled
  // with the kind it was written with.
  EXPECT_NE(Scramble("OFF", ScrambledLine::Switch), Scramble("OFF", ScrambledLine::Password));
}

TEST_F(Password, SwitchingOffWithoutSavingOpensTheMenusUntilTheNextStart) {
  ASSERT_EQ(WritePasswordFile(FilePath(), "Gloss-42", "ON"), 0);
  Restart();
  ExpectLocked(true);
  Menu(MENUBAR_PASSWORD_CHANGE);
  Enter(changepwpanel, CHANGEPWPANEL_OLDPW, "Gloss-42");
  // The box is ticked after a start with protection on, so one click switches it off, and the
  // menus follow without SAVE.
  Click(changepwpanel, CHANGEPWPANEL_ENABLE);
  ExpectLocked(false);
  ExpectProtection(false);
  // Closes the window itself rather than using SAVE, so the file still says ON and the restart
  // below locks again.
  PanelOf(changepwpanel)->root->close();
  EXPECT_FALSE(IsPanelVisible(changepwpanel));
  ExpectLocked(false);

  Restart();
  ExpectLocked(true);
  ExpectProtection(true);
}

}  // namespace
