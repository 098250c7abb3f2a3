// The grid of value pairs on calibpanel2: the correction table it gives, the grids it
// refuses, ASSIGN and RESET; driven through the panel's buttons.
#include <cmath>
#include <string>
#include <vector>

#include "calib/calib_state.h"
#include "calib_helpers.h"
#include "sensor/parameter_block.h"

using namespace vemo;
using namespace calib_test;

namespace {

// Fills the grid on calibpanel2, presses CALC, SEND, ASSIGN or RESET and checks biasBuf, gridok,
// the popups and the graph. Both columns count in tenths: a column 1 value times ten picks the
// entry, column 2 times ten is what it holds, and entries between two pairs follow the straight
// line. biasBuf and gridok are shared with the application, so SetUp gives them a known state
// before each test. The fill value, 48879, lies above 32767, the largest entry an accepted grid
// gives, so an entry that was not written can be told apart.
constexpr std::uint16_t kUntouched = 0xBEEF;

class CalibGrid : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    DisplayPanel(calibpanel2);
    std::fill(std::begin(biasBuf), std::end(biasBuf), kUntouched);
    // Starts at 0 so that a 1 seen later was set by the calculation of this test.
    gridok = 0;
  }
};

// Entries must lie on the exact line through the pairs, or one unit below it.
void ExpectOnLine(double (*exact)(int k)) {
  // Counts every miss but prints only the first five, since one wrong slope could otherwise report
  // thousands of entries.
  int off = 0;
  for (int k = 0; k < kBiasEntries; ++k) {
    const double want = exact(k);
    const int v = biasBuf[k];
    // The 1e-9 keeps a product that lands a hair below a whole number from losing a unit in floor.
    // For a line value of 550, both 550 and 549 pass.
    if (!(v == int(std::floor(want + 1e-9)) || v == int(std::floor(want + 1e-9)) - 1)) {
      if (++off <= 5) ADD_FAILURE() << "entry " << k << " = " << v << ", line " << want;
    }
  }
  EXPECT_EQ(off, 0);
}

// The grid as the panel file brings it: both anchors, every other row unused.
TEST_F(CalibGrid, DefaultsGiveTheIdentityAndBothCurves) {
  EXPECT_EQ(Cell(1, 1), 0.0);
  EXPECT_EQ(Cell(2, 12), -1.0);
  EXPECT_EQ(Cell(1, 24), 2000.0);
  Click(calibpanel2, CALIBPANEL2_CALC);
  EXPECT_EQ(gridok, 1);
  // The anchors 0.0/0.0 and 2000.0/2000.0 alone give a line of slope 1, so each entry equals its
  // index.
  for (int k = 0; k < kBiasEntries; ++k) ASSERT_EQ(biasBuf[k], k) << "entry " << k;
  ASSERT_EQ(dialogs().shown.size(), 1u);
  EXPECT_EQ(dialogs().shown[0].title, "INFO!");
  EXPECT_EQ(dialogs().shown[0].text, "Calculation successful. \nCalibration data can be saved to EEPROM of sensor.");
  EXPECT_EQ(Graph()->plotCount(), 2);  // the table and the identity line
  Click(calibpanel2, CALIBPANEL2_CALC);
  EXPECT_EQ(Graph()->plotCount(), 2) << "a new calculation replaces the curves";
}

TEST_F(CalibGrid, OnePairBendsTheLine) {
  SetPair(5, 100.0, 110.0);
  Click(calibpanel2, CALIBPANEL2_CALC);
  ASSERT_EQ(gridok, 1);
  EXPECT_EQ(biasBuf[500], 550);
  EXPECT_EQ(biasBuf[1000], 1100);
  EXPECT_EQ(biasBuf[20000], 20000);
  // Up to entry 1000 the line climbs to 1100, a slope of 1.1. The other 19000 entries climb from
  // 1100 to 20000, which is 18900 over 19000.
  ExpectOnLine([](int k) { return k <= 1000 ? 1.1 * k : 1100.0 + (k - 1000) * 18900.0 / 19000.0; });
}

TEST_F(CalibGrid, LaterRowWinsForTheSameSensorValueAndLowRowsAreOff) {
  SetPair(3, 50.0, 40.0);
  // Rows 3 and 7 both mean entry 500; the result is 600 from row 7, not 400 from row 3.
  SetPair(7, 50.0, 60.0);
  SetPair(9, -5.0, 77.0);  // below -1: off, whatever column 2 holds
  SetPair(10, -1.0, -3.0);
  Click(calibpanel2, CALIBPANEL2_CALC);
  ASSERT_EQ(gridok, 1);
  EXPECT_EQ(biasBuf[500], 600);
  ExpectOnLine([](int k) { return k <= 500 ? 1.2 * k : 600.0 + (k - 500) * 19400.0 / 19500.0; });
}

TEST_F(CalibGrid, TheRangesEdgesAreAccepted) {
  // 0.05 times ten is 0.5, which is still taken as entry 0, so the row passes as the lower anchor.
  SetPair(1, 0.05, 0.0);     // still entry 0
  SetPair(6, 50.0, 3276.7);  // the largest value an entry holds
  SetPair(24, 2000.0, 0.0);
  Click(calibpanel2, CALIBPANEL2_CALC);
  ASSERT_EQ(gridok, 1);
  EXPECT_EQ(biasBuf[500], 32767);
  EXPECT_EQ(biasBuf[20000], 0);
}

TEST_F(CalibGrid, UpperAnchorBelowTheEndLeavesTheEntriesAboveIt) {
  SetPair(24, 1500.0, 1500.0);
  Click(calibpanel2, CALIBPANEL2_CALC);
  ASSERT_EQ(gridok, 1);
  EXPECT_EQ(biasBuf[15000], 15000);
  // Entry 15000 is the last one written for an anchor at 1500.0. Above it the table keeps whatever
  // it held before the calculation.
  EXPECT_EQ(biasBuf[15001], kUntouched);
  EXPECT_EQ(biasBuf[20000], kUntouched);
}

// Every refused grid: its popup, the cell or row shown, and neither table nor curve
// touched. SEND with the same grid adds its own refusal and sends nothing.
TEST_F(CalibGrid, RefusedGridsNameTheCellAndChangeNothing) {
  const std::string anchors =
      "Cells GF=0.0 and GF=2000.0 must be set! \r\nDefault for row 0 is 0.0! \r\nDefault for "
      "row 2000.0 is 2000.0!";
  const std::string half = "Both cells in a row must be set or disabled (-1).";
  struct Case {
    int row;
    double x, y;
    std::string text;  // the popup's text, or its beginning
    Point cell;
  };
  // Each case spoils one row of an otherwise default grid. A half-filled row points to column 1
  // whichever cell is missing. 3276.8 is refused because it would need 32768, one more than an
  // entry may hold.
  const Case cases[] = {
      {1, 0.0, -1.0, anchors, {2, 1}},
      {24, -1.0, 2000.0, anchors, {1, 24}},
      {24, 2000.0, -1.0, anchors, {2, 24}},
      {5, -1.0, 55.0, half, {1, 5}},
      {5, 55.0, -1.0, half, {1, 5}},
      {6, -0.5, 10.0, "Row 6, column VEMO-VALUE holds -0.5.", {1, 6}},
      {6, 2000.1, 10.0, "Row 6, column VEMO-VALUE holds 2000.1.", {1, 6}},
      {24, 2500.0, 2500.0, "Row 24, column VEMO-VALUE holds 2500.0.", {1, 24}},
      {6, 50.0, 3276.8, "Row 6, column 2 holds 3276.8.", {2, 6}},
      {6, 50.0, -5.0, "Row 6, column 2 holds -5.0.", {2, 6}},
      {1, 5.0, 0.0, "Row 1, column VEMO-VALUE holds 5.0.", {1, 1}},
      {1, -5.0, 0.0, "Row 1, column VEMO-VALUE holds -5.0.", {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " in row " + std::to_string(c.row));
    // Removes the pair of the case before, so that each grid has just one bad row.
    Click(calibpanel2, CALIBPANEL2_RESET);
    SetPair(c.row, c.x, c.y);
    // No case expects cell (2, 20), so a match below shows that the refusal moved the selection.
    SetActiveTableCell(calibpanel2, CALIBPANEL2_GRID, MakePoint(2, 20));
    // Set to 1 as if an earlier calculation had succeeded; the refusal must take that back.
    gridok = 1;
    dialogs().shown.clear();
    Click(calibpanel2, CALIBPANEL2_CALC);
    ASSERT_EQ(dialogs().shown.size(), 1u);
    EXPECT_EQ(dialogs().shown[0].title, "ATTENTION!");
    EXPECT_EQ(dialogs().shown[0].text.substr(0, c.text.size()), c.text);
    EXPECT_EQ(ActiveCell().x, c.cell.x);
    EXPECT_EQ(ActiveCell().y, c.cell.y);
    EXPECT_EQ(gridok, 0);
    EXPECT_EQ(Graph()->plotCount(), 0);
    // The fill from SetUp is never renewed in this loop, so a write by any earlier case would show
    // here too.
    for (int k = 0; k < kBiasEntries; ++k) ASSERT_EQ(biasBuf[k], kUntouched) << "entry " << k;

    dialogs().shown.clear();
    Click(calibpanel2, CALIBPANEL2_SEND);
    // SEND checks the grid again: the first popup is the same refusal, the second its own.
    ASSERT_EQ(dialogs().shown.size(), 2u);
    EXPECT_EQ(dialogs().shown[1].text, "Data can not be saved. \nCheck grid and repeat calculation.");
    // The button must be back in its idle colour and operable, ready for another try.
    EXPECT_EQ(Attr(calibpanel2, CALIBPANEL2_SEND, ATTR_CMD_BUTTON_COLOR), VAL_LT_GRAY);
    EXPECT_EQ(Attr(calibpanel2, CALIBPANEL2_SEND, ATTR_DIMMED), 0);
  }
}

TEST_F(CalibGrid, AssignOnlyIntoTheFreeVemoValueCells) {
  dataGfRawDouble = 97.2;
  struct Case {
    Point cell;
    bool written;
  };
  // Rows 2 and 23 are the first and last free ones. Rows 1 and 24 hold the anchors, and the last
  // case picks the wrong column.
  for (const Case& c :
       {Case{{1, 2}, true}, Case{{1, 23}, true}, Case{{1, 1}, false}, Case{{1, 24}, false}, Case{{2, 5}, false}}) {
    SCOPED_TRACE(std::to_string(c.cell.x) + "," + std::to_string(c.cell.y));
    Click(calibpanel2, CALIBPANEL2_RESET);
    const double before = Cell(c.cell.x, c.cell.y);
    SetActiveTableCell(calibpanel2, CALIBPANEL2_GRID, c.cell);
    dialogs().shown.clear();
    Click(calibpanel2, CALIBPANEL2_ASSIGN);
    EXPECT_EQ(Cell(c.cell.x, c.cell.y), c.written ? 97.2 : before);
    if (c.written) {
      EXPECT_TRUE(dialogs().shown.empty());
    } else {
      ASSERT_EQ(dialogs().shown.size(), 1u);
      EXPECT_EQ(dialogs().shown[0].title, "INFO!");
      EXPECT_EQ(dialogs().shown[0].text,
                "Wrong cell selected! \r\nOnly cells in columne VEMO-VALUE can be selected! "
                "\r\nBut without cell 0 and cell 2000.0! ");
    }
  }
}

TEST_F(CalibGrid, ResetKeepsTheAnchorsSet) {
  // Overwrites the anchors as well, row 24 with 168.0 and 216.0, so RESET has to restore them and
  // not merely skip them.
  for (int r = 1; r <= 24; ++r) SetPair(r, 7.0 * r, 9.0 * r);
  Click(calibpanel2, CALIBPANEL2_RESET);
  EXPECT_EQ(Cell(1, 1), 0.0);
  EXPECT_EQ(Cell(2, 1), 0.0);
  for (int r = 2; r <= 23; ++r) {
    EXPECT_EQ(Cell(1, r), -1.0) << r;
    EXPECT_EQ(Cell(2, r), -1.0) << r;
  }
  EXPECT_EQ(Cell(1, 24), 2000.0);
  EXPECT_EQ(Cell(2, 24), 2000.0);
}

}  // namespace
