// Parameter files through the scope's FILE target.
#include <QAbstractButton>
#include <QFile>
#include <string>

#include "platform/ui_runtime.h"
#include "scope/exchanges.h"
#include "scope/panel_values.h"
#include "sensor/frame_codec.h"
#include "sensor/parameter_block.h"
#include "support/app_fixture.h"
#include "support/special_files.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

using namespace vemo;

namespace {

// SetUp chooses the FILE target, so SEND and GET in these tests open a file dialog, which is
// answered from the queue in dialogs().fileAnswers. An answer must be pushed before the click that
// uses it.
class ParameterFiles : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    Click(PARAPANEL_FILE);
    ASSERT_EQ(target, DATFILE);
  }
  static void Click(int control) { ClickButton(parapanel, control); }
  static void ClickButton(int panel, int control) {
    // The real button is clicked, so the panel's own wiring is tested too. ASSERT_NE needs a void
    // function and leaves only this helper: the test goes on after a failure.
    auto* b = qobject_cast<QAbstractButton*>(widget(panel, control));
    ASSERT_NE(b, nullptr);
    b->click();
  }
  void WriteFile(const std::string& name, const QByteArray& text) {
    // The file is closed when f goes out of scope, so the bytes are written out before a test
    // loads it.
    QFile f(QString::fromStdString(path(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  static double Cell(int column, int row) {
    double v = 0;
    GetTableCellVal(parapanel, PARAPANEL_TEACHTABLE, MakePoint(column, row), &v);
    return v;
  }
  // 140 numbers that every control takes: POWER 640, NORM table of 7s; `word` set to `value`.
  static QByteArray GoodFile(int word = -1, long value = 0) {
    const long params[16] = {640, 0, 32, 0, 10, 100, 5, 1, 0, 0, 0, 1000, 0, 100, 20, 80};
    QByteArray t;
    // The replaced word wins over the defaults, then come the 16 parameters, then 7 for the 124
    // table cells. GoodFile(8, 5), for example, changes only TRIGGER. Lines hold eight numbers,
    // and the last one holds four.
    for (int k = 0; k < 140; ++k)
      t += QByteArray::number(k == word ? value : k < 16 ? params[k] : 7) + (k % 8 == 7 ? "\n" : " ");
    return t;
  }
  // GET from the file; the ATTENTION text shown, or "" when the file was taken.
  std::string Load(const std::string& file) {
    // 444 differs from the 640 in GoodFile, so it shows whether a file was taken. GetPanelValues
    // carries it from the control into power, which is compared below.
    SetCtrlVal(parapanel, PARAPANEL_POWER, 444);
    GetPanelValues();
    // Messages of earlier loads are dropped, so that the text returned belongs to this file.
    dialogs().shown.clear();
    dialogs().fileAnswers.push_back(file);
    ClickButton(parapanel, PARAPANEL_GET);
    for (const auto& shown : dialogs().shown)
      if (shown.title == "ATTENTION!") {
        EXPECT_EQ(power, 444) << "a refused file changed the parameters";
        return shown.text;
      }
    return "";
  }
};

TEST_F(ParameterFiles, RoundTripInBothEvaluationModes) {
  for (int mode : {0, 1}) {
    SetCtrlVal(parapanel, PARAPANEL_EVALMODE, mode);
    SetCtrlVal(parapanel, PARAPANEL_POWER, 321);
    SetCtrlVal(parapanel, PARAPANEL_MAXNO, 9);
    SetCtrlVal(parapanel, PARAPANEL_TRIGGER, 4);
    // Mode 1 keeps tenths and mode 0 whole numbers, so the cells get values that suit the mode.
    SetTableCellVal(parapanel, PARAPANEL_TEACHTABLE, MakePoint(1, 1), mode ? 55.5 : 812);
    SetTableCellVal(parapanel, PARAPANEL_TEACHTABLE, MakePoint(2, 31), mode ? 12.36 : 25);
    const std::string file = path("mode" + std::to_string(mode) + ".ini");
    dialogs().fileAnswers.push_back(file);
    ClickButton(parapanel, PARAPANEL_SEND);
    ASSERT_EQ(file_name, file);
    ASSERT_EQ(dialogs().fileRequests.back().title, "Parameter");
    EXPECT_EQ(dialogs().fileRequests.back().defaultFileSpec, "Parameter.ini");

    // Other values on the panel, then the file back.
    SetCtrlVal(parapanel, PARAPANEL_EVALMODE, 1 - mode);
    SetCtrlVal(parapanel, PARAPANEL_POWER, 1);
    SetCtrlVal(parapanel, PARAPANEL_MAXNO, 0);
    SetTableCellVal(parapanel, PARAPANEL_TEACHTABLE, MakePoint(1, 1), 0);
    dialogs().fileAnswers.push_back(file);
    ClickButton(parapanel, PARAPANEL_GET);
    EXPECT_EQ(dialogs().fileRequests.back().title, "iParameter");
    EXPECT_EQ(evalmode, mode);
    EXPECT_EQ(power, 321);
    EXPECT_EQ(maxno, 9);
    EXPECT_EQ(trigger, 4);
    EXPECT_DOUBLE_EQ(Cell(1, 1), mode ? 55.5 : 812);
    // 12.36 is stored as 123 tenths and comes back as 12.3: the second decimal is lost in the
    // file, as it is on the way to the sensor.
    EXPECT_DOUBLE_EQ(Cell(2, 31), mode ? 12.3 : 25);
    int ev = -1;
    GetCtrlVal(parapanel, PARAPANEL_EVALMODE, &ev);
    EXPECT_EQ(ev, mode);
  }
}

TEST_F(ParameterFiles, AnyBlanksCommasAndLineEndsSeparateTheNumbers) {
  QByteArray text;
  // Separators alternate between a comma with a blank and a line end with a tab. Number 6 is
  // MAXNO: its 45 does not refuse the file but is brought down to 31.
  for (int k = 0; k < 140; ++k) text += QByteArray::number(k == 6 ? 45 : k == 3 ? 0 : 1) + (k % 3 ? ", " : "\r\n\t");
  WriteFile("hand.ini", text);
  dialogs().fileAnswers.push_back(path("hand.ini"));
  ClickButton(parapanel, PARAPANEL_GET);
  EXPECT_EQ(maxno, 31);
  EXPECT_EQ(power, 1);
  EXPECT_EQ(dialogs().countTitled("ATTENTION!"), 0);
}

TEST_F(ParameterFiles, DamagedFilesAreRefusedAndChangeNothing) {
  const QByteArray full = [] {
    QByteArray t;
    for (int k = 0; k < 140; ++k) t += "900\n";
    return t;
  }();
  struct Case {
    const char* what;
    QByteArray text;
  };
  const Case cases[] = {
      {"short", QByteArray("1 2 3 4 5")},
      {"too big", QByteArray(full).replace(0, 3, "70000")},
      {"not a number", QByteArray(full).replace(0, 3, "abc")},
      {"negative", QByteArray(full).replace(0, 3, "-5")},
      {"fraction", QByteArray(full).replace(0, 3, "1.5")},
      {"empty", QByteArray()},
  };
  for (const Case& c : cases) {
    SetCtrlVal(parapanel, PARAPANEL_POWER, 444);
    GetPanelValues();
    WriteFile("bad.ini", c.text);
    dialogs().shown.clear();
    dialogs().fileAnswers.push_back(path("bad.ini"));
    ClickButton(parapanel, PARAPANEL_GET);
    EXPECT_EQ(dialogs().countTitled("ATTENTION!"), 1) << c.what;
    EXPECT_EQ(power, 444) << c.what;
    // The variable and the control are both checked, since a refused file must change neither.
    double v = 0;
    GetCtrlVal(parapanel, PARAPANEL_POWER, &v);
    EXPECT_EQ(v, 444) << c.what;
  }
}

TEST_F(ParameterFiles, SpecialFilesAreRefusedWithoutWaitingOrReading) {
  {
    // Opening a fifo for reading normally blocks until a writer comes, so the kind of file has to
    // be found out without such a wait.
    Fifo fifo(path("fifo.ini"), false);
    EXPECT_NE(Load(path("fifo.ini")).find("not a regular file"), std::string::npos);
  }
  // The link leads to a device that never reaches an end of file. What counts is the target of the
  // link, not the link itself.
  ASSERT_EQ(::symlink("/dev/zero", path("zero.ini").c_str()), 0);
  EXPECT_NE(Load(path("zero.ini")).find("not a regular file"), std::string::npos);
  // The numbers are good and blanks are allowed, so only the size can refuse this file: 70 * 1024
  // is 71680 bytes of padding, above 64 * 1024 = 65536.
  WriteFile("huge.ini", GoodFile() + QByteArray(70 * 1024, ' '));
  EXPECT_NE(Load(path("huge.ini")).find("larger than 64 kB"), std::string::npos);
  EXPECT_NE(Load(path("missing.ini")).find("cannot be opened"), std::string::npos);
}

// Each of the sixteen words is checked against its control; one outside refuses the file.
TEST_F(ParameterFiles, ParametersOutsideTheirControlsRangeRefuseTheWholeFile) {
  struct Case {
    int word;
    long value;
    const char* named;
  };
  // The message must name the parameter and the value found. 65535 still fits a 16-bit word, so it
  // is the range of the POWER control that refuses it.
  const Case cases[] = {
      {3, 2, "EVALMODE = 2"}, {3, 7, "EVALMODE = 7"}, {0, 65535, "POWER = 65535"},  {8, 99, "TRIGGER = 99"},
      {7, 0, "OUTMODE = 0"},  {9, 2, "EXTTEACH = 2"}, {15, 101, "PROFILEND = 101"}, {5, 4096, "INTLIM = 4096"},
  };
  for (const Case& c : cases) {
    WriteFile("range.ini", GoodFile(c.word, c.value));
    EXPECT_NE(Load(path("range.ini")).find(c.named), std::string::npos) << c.named;
  }
  // 70000 does not fit a 16-bit word and is reported by its place instead of a parameter name.
  // Places count from 1, so word 11 is position 12.
  WriteFile("range.ini", GoodFile(11, 70000));
  EXPECT_NE(Load(path("range.ini")).find("value 70000 at position 12"), std::string::npos);
  WriteFile("range.ini", GoodFile(8, 5));  // EXT4 is a trigger mode
  EXPECT_EQ(Load(path("range.ini")), "");
  EXPECT_EQ(trigger, 5);
}

// Only the first 140 numbers count: a byte-order mark before them, a word or an end-of-file
// byte after them change nothing; fewer numbers or a damaged one among them still refuse.
TEST_F(ParameterFiles, WhatFollowsTheFirst140NumbersIsNotLookedAt) {
  const QByteArray good = GoodFile();
  const std::pair<const char*, QByteArray> taken[] = {
      {"byte-order mark", "\xEF\xBB\xBF" + good},
      {"trailing word", good + "END\n"},
      {"end-of-file byte", good + "\x1A"},
      {"one number more", good + "12\n"},
  };
  for (const auto& [what, text] : taken) {
    WriteFile("extra.ini", text);
    // Load has set POWER to 444 before, so the 640 below shows that the file was really read and
    // not just passed over without a message.
    EXPECT_EQ(Load(path("extra.ini")), "") << what;
    EXPECT_EQ(power, 640) << what;
  }
  // Trimming removes the blank after the last number, and the cut at the last blank left then
  // removes that number: 139 of 140 remain.
  WriteFile("extra.ini", good.trimmed().left(good.trimmed().lastIndexOf(' ')));
  EXPECT_NE(Load(path("extra.ini")).find("139 numbers"), std::string::npos);
  WriteFile("extra.ini", QByteArray(good).replace(0, 3, "x40"));
  EXPECT_NE(Load(path("extra.ini")).find("Number 1 is not a number"), std::string::npos);
}

// Only .ini files: another typed extension gets .ini appended, on saving and on loading.
TEST_F(ParameterFiles, AnotherExtensionGetsIniAppended) {
  dialogs().fileAnswers.push_back(path("p.txt"));
  ClickButton(parapanel, PARAPANEL_SEND);
  EXPECT_EQ(file_name, path("p.txt.ini"));
  EXPECT_TRUE(QFile::exists(QString::fromStdString(path("p.txt.ini"))));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path("p.txt"))));
  // A good file lies under the typed name, yet loading looks for other.txt.ini, which does not
  // exist. file_name keeps the name with .ini even though the load fails.
  WriteFile("other.txt", GoodFile());
  EXPECT_NE(Load(path("other.txt")).find("cannot be opened"), std::string::npos);
  EXPECT_EQ(file_name, path("other.txt.ini"));
}

TEST_F(ParameterFiles, UnwritableFileIsReportedAndCancelWritesNothing) {
  dialogs().fileAnswers.push_back(path("no-such-folder/p.ini"));
  ClickButton(parapanel, PARAPANEL_SEND);
  EXPECT_EQ(dialogs().countTitled("ATTENTION!"), 1);

  // An empty answer stands for a cancelled dialog. One is queued for the SEND and another for the
  // GET further down.
  dialogs().fileAnswers.push_back("");  // cancelled
  ClickButton(parapanel, PARAPANEL_SEND);
  dialogs().fileAnswers.push_back("");
  SetCtrlVal(parapanel, PARAPANEL_POWER, 123);
  GetPanelValues();
  ClickButton(parapanel, PARAPANEL_GET);
  EXPECT_EQ(power, 123);
  // Parameter.ini is the name the dialog proposes; a cancelled SEND must not fall back on it.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path("Parameter.ini"))));
}

// SEND to FILE writes a parameter file: the program's own settings next to it are neither
// offered nor overwritten.
TEST_F(ParameterFiles, TheProgramsSettingsFilesAreNotSavedOver) {
  for (const char* name : {"ComPorts.ini", "Publish.ini"}) {
    SCOPED_TRACE(name);
    WriteFile(name, "[Publish]\r\n");
    dialogs().shown.clear();
    dialogs().fileAnswers.push_back(path(name));
    Click(PARAPANEL_SEND);
    // The dialog did open for saving, so the refusal comes after the name was chosen and before
    // the file is touched, as the unchanged bytes below show.
    EXPECT_TRUE(dialogs().fileRequests.back().saving);
    ASSERT_EQ(dialogs().countTitled("ATTENTION!"), 1);
    EXPECT_NE(dialogs().shown.back().text.find("holds the program's own settings"), std::string::npos);
    QFile f(QString::fromStdString(path(name)));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "[Publish]\r\n");
  }
}

// SEND and GET with the file target tell their success in passing; a cancelled dialog or a
// refused file tells nothing of the kind.
TEST_F(ParameterFiles, SendAndGetToAFileSaySoInTheStatusBar) {
  const std::string file = path("told.ini");
  dialogs().fileAnswers.push_back(file);
  Click(PARAPANEL_SEND);
  EXPECT_EQ(CurrentStatusMessage(parapanel), "Parameters written to " + file);
  dialogs().fileAnswers.push_back(file);
  Click(PARAPANEL_GET);
  EXPECT_EQ(CurrentStatusMessage(parapanel), "Parameters read from " + file);

  // The message of the GET before is cleared first; otherwise it would still stand there and the
  // last check could not tell an old message from a new one.
  ShowStatusMessage(parapanel, "", 0);
  dialogs().fileAnswers.push_back("");  // cancelled
  Click(PARAPANEL_SEND);
  WriteFile("short.ini", "1 2 3");
  dialogs().fileAnswers.push_back(path("short.ini"));
  Click(PARAPANEL_GET);
  EXPECT_EQ(CurrentStatusMessage(parapanel), "");
}

}  // namespace
