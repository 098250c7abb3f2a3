// Teaching live values into the table, resetting it, MAXVEC-No. and OUTMODE edits.
#include <gtest/gtest.h>

#include "scope/scope_callbacks.h"
#include "scope/teach_table.h"
#include "scope_helpers.h"
#include "sensor/parameter_block.h"

using namespace vemo;
using namespace scope_test;

namespace {
// The three measured values all differ, so a table cell filled from the wrong one cannot pass by
// chance.
class ScopeTeachTable : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    dataNorm = 612;
    dataInt = 2345;
    dataGfDouble = 87.6;
    SetCtrlVal(parapanel, PARAPANEL_EXTTEACH, 0);
  }
};

// Sends the commit event to a callback found by name, as if the operator had just finished with
// that control on parapanel.
void Commit(const char* callback, int control) { RunCallback(callback, {parapanel, control, EVENT_COMMIT}); }
}  // namespace

TEST_F(ScopeTeachTable, TeachWritesTheSelectedRowByModeAndAdvancesNo) {
  struct Case {
    int evalmode, pmod, trigger, no, inc;
    double expected[4];  // -1 = the cell keeps its earlier content (9.9)
    // NO plus INC, except at the end of the table: 3 with INC 1 gives 4, but 30 with INC 1 stays
    // 30.
    int noAfter;
  };
  const Case cases[] = {
      {0, 1, 0, 3, 0, {612, 25, 2345, 20}, 3},     // NORM, DYN
      {0, 0, 2, 3, 1, {612, 25, 2345, 100}, 4},    // NORM, STAT
      {1, 0, 0, 29, 1, {87.6, 2.0, -1, -1}, 30},   // GF, CONT: columns 3 and 4 untouched
      {1, 1, 1, 30, 1, {87.6, 2.0, 3.0, -1}, 30},  // GF, SELF; row 30 does not advance
      {1, 0, 4, 0, 0, {87.6, 2.0, 3.0, -1}, 0},    // GF, EXT3
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "evalmode " << c.evalmode << " trigger " << c.trigger << " no " << c.no);
    // NO counts from 0 and table rows from 1, so NO 29 is row 30 and NO 30 is the last row, 31.
    // The 9.9 matches no expected value, so a cell that was left alone can be told from one that
    // was written.
    for (int col = 1; col <= 4; ++col) SetCell(col, c.no + 1, 9.9);
    SetCtrlVal(parapanel, PARAPANEL_EVALMODE, c.evalmode);
    SetCtrlVal(parapanel, PARAPANEL_PMOD, c.pmod);
    SetCtrlVal(parapanel, PARAPANEL_TRIGGER, c.trigger);
    SetCtrlVal(parapanel, PARAPANEL_NO, c.no);
    SetCtrlVal(parapanel, PARAPANEL_INC, c.inc);
    Commit("CBF_ButtonTeachDataTo", PARAPANEL_TEACHDATATO);
    for (int col = 1; col <= 4; ++col)
      EXPECT_DOUBLE_EQ(Cell(col, c.no + 1), c.expected[col - 1] < 0 ? 9.9 : c.expected[col - 1]) << "column " << col;
    EXPECT_EQ(IntVal(PARAPANEL_NO), c.noAfter);
  }
}

TEST_F(ScopeTeachTable, TeachWritesTheTableOnlyNotTheWorkingCopy) {
  // The 1 differs from the 612 taught below, so a write through to cttDouble would show.
  cttDouble[2][0] = 1;
  SetCtrlVal(parapanel, PARAPANEL_EVALMODE, 0);
  SetCtrlVal(parapanel, PARAPANEL_NO, 2);
  TeachDataTo();
  EXPECT_DOUBLE_EQ(Cell(1, 3), 612);
  EXPECT_DOUBLE_EQ(cttDouble[2][0], 1);
}

TEST_F(ScopeTeachTable, ResetClearsEveryCellToZeroAndNoToZero) {
  // The fill runs from 2 to 35 and holds no zero, so each cell has to be cleared by the callback.
  for (int row = 1; row <= 31; ++row)
    for (int col = 1; col <= 4; ++col) SetCell(col, row, row + col);
  SetCtrlVal(parapanel, PARAPANEL_NO, 17);
  Commit("CBF_ButtonResetTable", PARAPANEL_RESETTABLE);
  for (int row = 1; row <= 31; ++row)
    for (int col = 1; col <= 4; ++col) ASSERT_EQ(Cell(col, row), 0.0) << row << "," << col;
  EXPECT_EQ(IntVal(PARAPANEL_NO), 0);
}

TEST_F(ScopeTeachTable, MaxNoAndOutmodeEditsGiveTheNoticeFromTheControls) {
  struct Case {
    const char* callback;
    int maxno, outmode;
    bool notice, recoloured;
  };
  // The notice needs an OUTMODE other than 1 and more than 5 vectors: 6 with OUTMODE 2 gives it, 6
  // with 1 and 5 with 3 do not. Only the MAXNO edit repaints the row labels.
  const Case cases[] = {
      {"CBF_EditMaxNo", 6, 1, false, true},
      {"CBF_EditMaxNo", 6, 2, true, true},
      {"CBF_EditMaxNo", 5, 3, false, true},
      {"CBF_EditDigitalOutmode", 10, 3, true, false},
      {"CBF_EditDigitalOutmode", 10, 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "maxno " << c.maxno << " outmode " << c.outmode);
    dialogs().shown.clear();
    // Blue is neither of the rule's two colours, so rows still blue afterwards prove that the edit
    // did not repaint them.
    for (int row = 1; row <= 31; ++row)
      SetTableRowAttribute(parapanel, PARAPANEL_TEACHTABLE, row, ATTR_LABEL_COLOR, VAL_BLUE);
    digitalout = c.outmode == 1 ? 2 : 1;  // stale; the edits read the control afresh
    SetCtrlVal(parapanel, PARAPANEL_MAXNO, c.maxno);
    SetCtrlVal(parapanel, PARAPANEL_DIGITALOUT, c.outmode);
    RunCallback(c.callback, {parapanel, PARAPANEL_MAXNO, EVENT_COMMIT});
    EXPECT_EQ(dialogs().countTitled("INFO!"), c.notice ? 1 : 0);
    EXPECT_EQ(maxno, c.maxno);
    EXPECT_EQ(digitalout, c.outmode);
    for (int row = 1; row <= 31; ++row) {
      // With MAXNO 6, rows 1 to 6 turn 0x008000 and rows 7 to 31 turn 0xFF0000.
      const int expected = !c.recoloured ? VAL_BLUE : row <= c.maxno ? 0x008000 : 0xFF0000;
      ASSERT_EQ(RowLabelColour(row), expected) << "row " << row;
    }
  }
}
