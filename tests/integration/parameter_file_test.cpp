// Parameter files through the scope's FILE target.
#include <QAbstractButton>
#include <QFile>

#include "sensor/frame_codec.h"
#include "sensor/parameter_block.h"
#include "scope/exchanges.h"
#include "support/app_fixture.h"
#include "scope/panel_values.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"
#include "platform/ui_runtime.h"

using namespace vemo;

namespace {

class ParameterFiles : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    Click(PARAPANEL_FILE);
    ASSERT_EQ(target, DATFILE);
  }
  static void Click(int control) { ClickButton(parapanel, control); }
  static void ClickButton(int panel, int control) {
    auto* b = qobject_cast<QAbstractButton*>(widget(panel, control));
    ASSERT_NE(b, nullptr);
    b->click();
  }
  void WriteFile(const std::string& name, const QByteArray& text) {
    QFile f(QString::fromStdString(path(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  static double Cell(int column, int row) {
    double v = 0;
    GetTableCellVal(parapanel, PARAPANEL_TEACHTABLE, MakePoint(column, row), &v);
    return v;
  }
};

TEST_F(ParameterFiles, RoundTripInBothEvaluationModes) {
  for (int mode : {0, 1}) {
    SetCtrlVal(parapanel, PARAPANEL_EVALMODE, mode);
    SetCtrlVal(parapanel, PARAPANEL_POWER, 321);
    SetCtrlVal(parapanel, PARAPANEL_MAXNO, 9);
    SetCtrlVal(parapanel, PARAPANEL_TRIGGER, 4);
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
    EXPECT_DOUBLE_EQ(Cell(2, 31), mode ? 12.3 : 25);
    int ev = -1;
    GetCtrlVal(parapanel, PARAPANEL_EVALMODE, &ev);
    EXPECT_EQ(ev, mode);
  }
}

TEST_F(ParameterFiles, AnyBlanksCommasAndLineEndsSeparateTheNumbers) {
  QByteArray text;
  for (int k = 0; k < 140; ++k) text += QByteArray::number(k == 6 ? 45 : k == 3 ? 0 : 7) + (k % 3 ? ", " : "\r\n\t");
  WriteFile("hand.ini", text);
  dialogs().fileAnswers.push_back(path("hand.ini"));
  ClickButton(parapanel, PARAPANEL_GET);
  EXPECT_EQ(maxno, 31);
  EXPECT_EQ(power, 7);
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
    double v = 0;
    GetCtrlVal(parapanel, PARAPANEL_POWER, &v);
    EXPECT_EQ(v, 444) << c.what;
  }
}

TEST_F(ParameterFiles, UnwritableFileIsReportedAndCancelWritesNothing) {
  dialogs().fileAnswers.push_back(path("no-such-folder/p.ini"));
  ClickButton(parapanel, PARAPANEL_SEND);
  EXPECT_EQ(dialogs().countTitled("ATTENTION!"), 1);

  dialogs().fileAnswers.push_back("");  // cancelled
  ClickButton(parapanel, PARAPANEL_SEND);
  dialogs().fileAnswers.push_back("");
  SetCtrlVal(parapanel, PARAPANEL_POWER, 123);
  GetPanelValues();
  ClickButton(parapanel, PARAPANEL_GET);
  EXPECT_EQ(power, 123);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path("Parameter.ini"))));
}

}  // namespace
