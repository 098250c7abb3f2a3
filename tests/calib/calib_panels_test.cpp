// calib.cfg, the axis panel, help popups and the panels' close boxes.
#include <QFile>
#include <QWidget>
#include <string>

#include <QTest>

#include "calib/calib_callbacks.h"
#include "calib_helpers.h"
#include "platform/files.h"
#include "platform/panel_registry.h"

using namespace vemo;
using namespace calib_test;

namespace {

// Works the calibration panels through their buttons and mouse events, then checks the grid cells,
// the files on disk, the graph's axis ranges and the popups. SetUp puts calibpanel2 on display,
// and a test that needs another panel displays it itself. A path for a file dialog has to be
// queued in dialogs().fileAnswers before the click that asks for it; with none queued the dialog
// counts as cancelled. What was shown collects in dialogs().shown, so tests clear that list before
// an action whose popups they count.
class CalibPanels : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    DisplayPanel(calibpanel2);
  }
  std::string ReadText(const std::string& name) {
    QFile f(QString::fromStdString(path(name)));
    // EXPECT rather than ASSERT, because a gtest ASSERT can only stand in a function that returns
    // void.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll().toStdString();
  }
  // The message popups shown, without the file dialogs.
  std::vector<ScriptedDialogs::Shown> Messages() {
    // File dialogs are recorded in the same list as popups, so without this filter a load or save
    // would count its own file dialog as a message.
    std::vector<ScriptedDialogs::Shown> m;
    for (const auto& d : dialogs().shown)
      if (d.kind == "message") m.push_back(d);
    return m;
  }
  void WriteText(const std::string& name, const std::string& text) {
    QFile f(QString::fromStdString(path(name)));
    // A failed ASSERT leaves only this helper; the calling test runs on. WriteOnly truncates, so a
    // second call with the same name replaces the text, and the QFile destructor closes the file
    // before a panel reads it.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.c_str());
  }
};

// Saves three known rows, resets the grid and loads the file again, so the values compared at the
// end can only come from the file.
TEST_F(CalibPanels, GridFileRoundTripKeepsOneDecimal) {
  Click(calibpanel2, CALIBPANEL2_RESET);
  SetPair(2, 12.3, 45.6);
  SetPair(3, 1999.9, 3276.7);
  dialogs().fileAnswers.push_back(path("calib.cfg"));
  Click(calibpanel2, CALIBPANEL2_SAVEFILE);
  ASSERT_EQ(dialogs().fileRequests.size(), 1u);
  const FileSelectRequest& rq = dialogs().fileRequests[0];
  EXPECT_EQ(rq.title, "calib");
  EXPECT_EQ(rq.defaultFileSpec, "calib.cfg");
  EXPECT_EQ(rq.fileTypeList, "*.cfg");
  EXPECT_EQ(rq.defaultDirectory, projDir());
  EXPECT_EQ(file_name, path("calib.cfg"));
  const std::string text = ReadText("calib.cfg");
  // A row takes 22 bytes: two numbers right-aligned in 10 characters with one decimal, a tab
  // between them and a newline. Three rows make the 66 compared here, and the last 22 bytes below
  // are row 24.
  EXPECT_EQ(text.substr(0, 66), "       0.0\t       0.0\n      12.3\t      45.6\n    1999.9\t    3276.7\n");
  EXPECT_EQ(text.substr(text.size() - 22), "    2000.0\t    2000.0\n");

  Click(calibpanel2, CALIBPANEL2_RESET);
  dialogs().fileAnswers.push_back(path("calib.cfg"));
  Click(calibpanel2, CALIBPANEL2_GETFILE);
  EXPECT_EQ(Cell(1, 2), 12.3);
  EXPECT_EQ(Cell(2, 2), 45.6);
  EXPECT_EQ(Cell(1, 3), 1999.9);
  EXPECT_EQ(Cell(2, 3), 3276.7);
  // Row 4 was never set, so its -1 marker must survive the file like any other number.
  EXPECT_EQ(Cell(1, 4), -1.0);
  EXPECT_EQ(Cell(2, 24), 2000.0);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(CalibPanels, UnusableGridFilesLeaveTheGridAlone) {
  // A full grid is 24 rows of two columns, 48 numbers, so 47 is one too few.
  std::string numbers47;
  for (int i = 0; i < 47; ++i) numbers47 += "5.5 ";
  // Three numbers stand here and the loop from 3 to 47 adds 45 more, 48 in all. Comma, tab, CR LF
  // and plain newline all separate them.
  std::string numbers48 = "1,2\t3\r\n";
  for (int i = 3; i < 48; ++i) numbers48 += "4.5\n";
  WriteText("short.cfg", numbers47);
  // A full set of 48 numbers follows the stray word, so the word is what gets this file refused,
  // not a shortage of numbers.
  WriteText("text.cfg", "0.0 x " + numbers48);
  WriteText("fine.cfg", numbers48);  // any mix of separators
  struct Case {
    const char* file;
    bool refused;
  };
  for (const Case& c :
       {Case{"short.cfg", true}, Case{"text.cfg", true}, Case{"missing.cfg", true}, Case{"fine.cfg", false}}) {
    SCOPED_TRACE(c.file);
    Click(calibpanel2, CALIBPANEL2_RESET);
    // Marks row 5 with a pair that no file contains: after a refused load it must still be there,
    // after the good one it must be gone.
    SetPair(5, 33.3, 44.4);
    dialogs().shown.clear();
    dialogs().fileAnswers.push_back(path(c.file));
    Click(calibpanel2, CALIBPANEL2_GETFILE);
    if (c.refused) {
      ASSERT_EQ(Messages().size(), 1u);
      EXPECT_EQ(Messages()[0].title, "ATTENTION!");
      EXPECT_NE(Messages()[0].text.find(path(c.file)), std::string::npos);
      EXPECT_EQ(Cell(1, 5), 33.3);
      EXPECT_EQ(Cell(2, 24), 2000.0);
    } else {
      EXPECT_TRUE(Messages().empty());
      EXPECT_EQ(Cell(1, 1), 1.0);
      EXPECT_EQ(Cell(2, 1), 2.0);
      EXPECT_EQ(Cell(1, 2), 3.0);
      // Numbers fill the grid row by row, column 1 first, so this cell takes the ninth number of
      // the file, a 4.5.
      EXPECT_EQ(Cell(1, 5), 4.5);
    }
  }
  // Cancelled dialogs do nothing.
  dialogs().shown.clear();
  // No answer is queued for either click. The grid still holds fine.cfg from the last case, hence
  // the 1.0 expected in the first cell.
  Click(calibpanel2, CALIBPANEL2_GETFILE);
  Click(calibpanel2, CALIBPANEL2_SAVEFILE);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(Cell(1, 1), 1.0);
}

TEST_F(CalibPanels, AFileThatCannotBeWrittenIsReported) {
  // The folder does not exist, so the file cannot be created.
  const std::string target = path("no-such-folder/calib.cfg");
  dialogs().fileAnswers.push_back(target);
  Click(calibpanel2, CALIBPANEL2_SAVEFILE);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].title, "ATTENTION!");
  EXPECT_EQ(Messages()[0].text, "The calibration table could not be written:\n" + target);
  // A result of 0 means no such file: the failed save must not leave one behind.
  long size = 0;
  EXPECT_EQ(GetFileInfo(target, &size), 0);
}

TEST_F(CalibPanels, AxisPanelSetsEachAxisOnItsOwn) {
  // Reads the range back from the graph itself, not from the fields of the axis panel.
  auto range = [](int axis) {
    int mode = -1;
    double lo = 0, hi = 0;
    GetAxisScalingMode(calibpanel2, CALIBPANEL2_GRAPH, axis, &mode, &lo, &hi);
    return std::pair{lo, hi};
  };
  struct Case {
    double xmin, xmax, ymin, ymax;
    std::vector<std::string> messages;
    std::pair<double, double> x, y;
  };
  // The cases build on each other, since a refused axis keeps its range from the case before. In
  // the second, 300 to 300 is refused because equal limits are not lower, so X stays at 10 to 500
  // while Y moves to 5 to 50.
  const Case cases[] = {
      {10, 500, 20, 600, {}, {10, 500}, {20, 600}},
      {300, 300, 5, 50, {"X AXIS MIN must be lower than X AXIS MAX"}, {10, 500}, {5, 50}},
      {0, 100, 70, 60, {"Y AXIS MIN must be lower than Y AXIS MAX"}, {0, 100}, {5, 50}},
      {9,
       8,
       7,
       6,
       {"X AXIS MIN must be lower than X AXIS MAX", "Y AXIS MIN must be lower than Y AXIS MAX"},
       {0, 100},
       {5, 50}},
  };
  for (const Case& c : cases) {
    SetCtrlVal(scaleaxispanel, SCALEAXISPANEL_XMIN, c.xmin);
    SetCtrlVal(scaleaxispanel, SCALEAXISPANEL_XMAX, c.xmax);
    SetCtrlVal(scaleaxispanel, SCALEAXISPANEL_YMIN, c.ymin);
    SetCtrlVal(scaleaxispanel, SCALEAXISPANEL_YMAX, c.ymax);
    dialogs().shown.clear();
    RunCallback("CBF_EditScaleAxis", {scaleaxispanel, SCALEAXISPANEL_YMAX, EVENT_COMMIT});
    std::vector<std::string> shown;
    for (const auto& d : dialogs().shown) {
      EXPECT_EQ(d.title, "ATTENTION!");
      shown.push_back(d.text);
    }
    // The order counts too: with both axes wrong, the X message comes before the Y message.
    EXPECT_EQ(shown, c.messages);
    EXPECT_EQ(range(VAL_XAXIS), c.x);
    EXPECT_EQ(range(VAL_LEFT_YAXIS), c.y);
  }
  Click(scaleaxispanel, SCALEAXISPANEL_RESET);
  EXPECT_EQ(range(VAL_XAXIS), (std::pair<double, double>{0, 2100}));
  EXPECT_EQ(range(VAL_LEFT_YAXIS), (std::pair<double, double>{0, 2200}));
}

// The graph opens the axis panel, whose close box hides it; the calibration panels' close
// boxes do nothing.
TEST_F(CalibPanels, ClickingAndClosingThePanels) {
  QTest::mouseDClick(widget(calibpanel2, CALIBPANEL2_GRAPH), Qt::LeftButton);
  EXPECT_TRUE(IsPanelVisible(scaleaxispanel));
  // Closing the root widget stands for the window's own close box; the CLOSE button is tried
  // separately below.
  PanelOf(scaleaxispanel)->root->close();
  EXPECT_FALSE(IsPanelVisible(scaleaxispanel));
  QTest::mouseDClick(widget(calibpanel2, CALIBPANEL2_GRAPH), Qt::LeftButton);
  Click(scaleaxispanel, SCALEAXISPANEL_CLOSE);
  EXPECT_FALSE(IsPanelVisible(scaleaxispanel));

  DisplayPanel(calibpanel);
  PanelOf(calibpanel)->root->close();
  PanelOf(calibpanel2)->root->close();
  EXPECT_TRUE(IsPanelVisible(calibpanel));
  EXPECT_TRUE(IsPanelVisible(calibpanel2));
  EXPECT_TRUE(dialogs().shown.empty());
}

// A right click only shows the help, also on the buttons that start exchanges.
TEST_F(CalibPanels, RightClickShowsHelpOnly) {
  struct Case {
    int panel, control;
    std::string text;
  };
  // Each text is compared in full, so spaces, line breaks and spelling must match the popup
  // exactly.
  const Case cases[] = {
      {calibpanel, CALIBPANEL_START, " Starts calibration with Reference 100 units. "},
      {calibpanel, CALIBPANEL_POWER,
       " Select the intensity of the transmitter LED. \n 0 = no intensity,  1000 = full "
       "intensity."},
      {calibpanel, CALIBPANEL_TOOTHERSYSTEM,
       " When calibration with REF=100 was OK, \n a calibration to another system can be "
       "done. \n ATTENTION! BIAS only works within GF=0 and GF=100."},
      {calibpanel2, CALIBPANEL2_SEND, " Calibration Datas are send to the EEPROM of the senor."},
      {calibpanel2, CALIBPANEL2_RESET, " Set all Cells to -1 (not selected) "},
      {calibpanel2, CALIBPANEL2_GRID,
       " Insert measured values in thousandth. \n ATTENTION!!! Fill not used cells with -1."},
      {calibpanel2, CALIBPANEL2_GRAPH,
       " Displays line of best fit. \n Left double click enables to scale X and Y axis."},
      {parapanel, PARAPANEL_CALIBRATE, " Button to calibrate the sensor "},
  };
  DisplayPanel(calibpanel);
  DisplayPanel(parapanel);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Cleared per control, so the single entry expected below belongs to this click.
    dialogs().shown.clear();
    QWidget* w = widget(c.panel, c.control);
    QTest::mouseClick(w, Qt::RightButton, {}, w->rect().center());
    ASSERT_EQ(dialogs().shown.size(), 1u);
    EXPECT_EQ(dialogs().shown[0].kind, "message");
    EXPECT_EQ(dialogs().shown[0].title, "INFO!");
    EXPECT_EQ(dialogs().shown[0].text, c.text);
  }
  EXPECT_TRUE(IsPanelVisible(parapanel)) << "CALIBRATE was not pressed";
  EXPECT_FALSE(IsPanelVisible(scaleaxispanel));
}

}  // namespace

namespace {
// SAVE FILE over an existing file (here a monitoring configuration) replaces it only on a yes.
TEST_F(CalibPanels, SaveFileAsksBeforeReplacingAFile) {
  WriteText("victim.cfg", "[Monitoring]\n");
  // The no has to come first: after a yes the original text is gone and the comparison for 0 would
  // fail.
  for (int answer : {0, 1}) {
    SCOPED_TRACE(answer);
    dialogs().shown.clear();
    dialogs().confirmAnswers = {answer};
    dialogs().fileAnswers.push_back(path("victim.cfg"));
    Click(calibpanel2, CALIBPANEL2_SAVEFILE);
    EXPECT_TRUE(dialogs().fileRequests.back().saving);
    EXPECT_TRUE(dialogs().sawText(ReplaceFileQuestion(path("victim.cfg"))));
    // One check serves both answers: the old text must be there after 0 and must be gone after 1.
    EXPECT_EQ(ReadText("victim.cfg") == "[Monitoring]\n", answer == 0);
  }
}
}  // namespace
