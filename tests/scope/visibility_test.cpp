// Show, hide, dim and relabel rules of the scope panel.
#include <gtest/gtest.h>

#include <QComboBox>

#include "scope/scope_callbacks.h"
#include "scope/visibility.h"
#include "scope_helpers.h"
#include "sensor/parameter_block.h"

using namespace vemo;
using namespace scope_test;

namespace {
// Compared as a whole string, so the leading space and the spaces around the line breaks count.
const char* const kMaxVecNotice =
    " ATTENTION! \n \n MAXVEC-No. IS TOO HIGH \n DECREASE MAXVEC-No. OR SWITCH TO OUTMODE=BINARY";

class ScopeVisibility : public AppFixture {};

// What the trigger rule leaves on the panel.
struct TriggerState {
  // profileRangeDimmed stands for PROFILBEG and PROFILEND together, profileShown for PROFILE and
  // PP together.
  int extteach, extteachDimmed, averageDimmed, sttrshDimmed, profileRangeDimmed, profileShown;
  // The defaulted comparison covers each field, so one EXPECT_EQ checks the whole panel state.
  bool operator==(const TriggerState&) const = default;
};

// Writes a state straight to the controls without running a rule. The two shared fields set both
// controls of their pair, so a test starts with the pairs in agreement.
void Apply(const TriggerState& s) {
  SetCtrlVal(parapanel, PARAPANEL_EXTTEACH, s.extteach);
  SetCtrlAttribute(parapanel, PARAPANEL_EXTTEACH, ATTR_DIMMED, s.extteachDimmed);
  SetCtrlAttribute(parapanel, PARAPANEL_AVERAGE, ATTR_DIMMED, s.averageDimmed);
  SetCtrlAttribute(parapanel, PARAPANEL_STTRSH, ATTR_DIMMED, s.sttrshDimmed);
  SetCtrlAttribute(parapanel, PARAPANEL_PROFILBEG, ATTR_DIMMED, s.profileRangeDimmed);
  SetCtrlAttribute(parapanel, PARAPANEL_PROFILEND, ATTR_DIMMED, s.profileRangeDimmed);
  SetCtrlAttribute(parapanel, PARAPANEL_PROFILE, ATTR_VISIBLE, s.profileShown);
  SetCtrlAttribute(parapanel, PARAPANEL_PP, ATTR_VISIBLE, s.profileShown);
}

// The state keeps only one value for each pair, so the pairs are compared first. Otherwise a rule
// that changed PROFILBEG but forgot PROFILEND would go unnoticed.
TriggerState Read() {
  EXPECT_EQ(Dimmed(PARAPANEL_PROFILBEG), Dimmed(PARAPANEL_PROFILEND));
  EXPECT_EQ(Visible(PARAPANEL_PROFILE), Visible(PARAPANEL_PP));
  return {IntVal(PARAPANEL_EXTTEACH), Dimmed(PARAPANEL_EXTTEACH),  Dimmed(PARAPANEL_AVERAGE),
          Dimmed(PARAPANEL_STTRSH),   Dimmed(PARAPANEL_PROFILBEG), Visible(PARAPANEL_PROFILE)};
}

// Flips each field. The negation yields 0 or 1, the same values the attributes are read back as.
TriggerState Inverse(const TriggerState& s) {
  return {!s.extteach, !s.extteachDimmed, !s.averageDimmed, !s.sttrshDimmed, !s.profileRangeDimmed, !s.profileShown};
}
}  // namespace

TEST_F(ScopeVisibility, TriggerModeDimsAndShowsTheDependentControls) {
  struct Case {
    int trigger;
    TriggerState expected;  // from a panel that showed the opposite of it
  };
  // The average is dimmed for SELF and EXT3, and these two are also the triggers that show the
  // profile controls and free the profile range. STTRSH is free for SELF alone.
  const Case cases[] = {
      {0, {1, 0, 0, 1, 1, 0}},  // CONT: external teach kept as it was
      {1, {1, 0, 1, 0, 0, 1}},  // SELF
      {2, {0, 1, 0, 1, 1, 0}},  // EXT1
      {3, {0, 1, 0, 1, 1, 0}},  // EXT2
      {4, {0, 1, 1, 1, 0, 1}},  // EXT3
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trigger);
    // Starting from the opposite forces the rule to set each control itself; a control it forgets
    // keeps the wrong value.
    TriggerState before = Inverse(c.expected);
    // External teach always starts on. CONT and SELF must leave it at 1, while EXT1 to EXT3 must
    // switch it off, which a start at 0 could not show.
    before.extteach = 1;
    Apply(before);
    // A ring without that value refuses it with a non-zero result, and InitTrigger would then work
    // on the old trigger.
    ASSERT_EQ(SetCtrlVal(parapanel, PARAPANEL_TRIGGER, c.trigger), 0);
    InitTrigger();
    EXPECT_EQ(Read(), c.expected);
  }
}

TEST_F(ScopeVisibility, Ext4LeavesEverythingAsItWasButStillRelabelsTheTable) {
  // The two states are exact opposites, so each field is seen at 0 and at 1. A rule that wrote a
  // fixed value would fail on one of them.
  const TriggerState mixed[] = {{1, 0, 1, 0, 1, 0}, {0, 1, 0, 1, 0, 1}};
  for (const TriggerState& before : mixed) {
    Apply(before);
    SetCtrlVal(parapanel, PARAPANEL_EVALMODE, 1);
    SetCtrlVal(parapanel, PARAPANEL_TRIGGER, 5);
    // With GF and EXT4 the third label has to be empty, so losing this text proves that the
    // relabelling ran although the dimming did not change.
    SetTableColumnAttribute(parapanel, PARAPANEL_TEACHTABLE, 3, ATTR_LABEL_TEXT, "stale");
    InitTrigger();
    EXPECT_EQ(Read(), before);
    EXPECT_EQ(ColumnLabel(3), "");
  }
}

TEST_F(ScopeVisibility, ExternalTeachRemovesAndRestoresTheExtTriggers) {
  // The count starts at -1, so a call that fills in nothing cannot pass as a real number of items.
  auto items = [] {
    int n = -1;
    GetNumListItems(parapanel, PARAPANEL_TRIGGER, &n);
    return n;
  };
  // On while EXT4 is selected: the ring falls back to CONT and keeps CONT and SELF only;
  // the variable keeps what was read and the trigger dimming is not touched.
  SetCtrlVal(parapanel, PARAPANEL_TRIGGER, 5);
  // InitTrigger would undim AVERAGE for CONT. If it is still dimmed after the fallback to CONT,
  // that rule was not run.
  SetCtrlAttribute(parapanel, PARAPANEL_AVERAGE, ATTR_DIMMED, 1);
  SetCtrlVal(parapanel, PARAPANEL_EXTTEACH, 1);
  InitExteach();
  EXPECT_EQ(items(), 2);
  EXPECT_EQ(IntVal(PARAPANEL_TRIGGER), 0);
  EXPECT_EQ(trigger, 5);
  EXPECT_EQ(Dimmed(PARAPANEL_AVERAGE), 1);
  EXPECT_NE(SetCtrlVal(parapanel, PARAPANEL_TRIGGER, 2), 0) << "EXT1 must be gone";

  // On with SELF: SELF stays.
  SetCtrlVal(parapanel, PARAPANEL_TRIGGER, 1);
  InitExteach();
  EXPECT_EQ(IntVal(PARAPANEL_TRIGGER), 1);

  // Off: EXT1 to EXT4 come back with their values, once.
  SetCtrlVal(parapanel, PARAPANEL_EXTTEACH, 0);
  // Called twice on purpose: two items plus four restored ones make 6, while adding them again
  // would make 10.
  InitExteach();
  InitExteach();
  ASSERT_EQ(items(), 6);
  const char* const labels[] = {"CONT", "SELF", "EXT1", "EXT2", "EXT3", "EXT4"};
  // The item texts are read from the Qt widget itself. The cast gives null if the control is not a
  // combo box, hence the check before its use.
  auto* ring = qobject_cast<QComboBox*>(widget(parapanel, PARAPANEL_TRIGGER));
  ASSERT_NE(ring, nullptr);
  // Value and position must agree, so EXT3 is back at index 4 with the value 4 and not just
  // somewhere in the ring.
  for (int i = 0; i < 6; ++i) {
    int value = -1;
    GetValueFromIndex(parapanel, PARAPANEL_TRIGGER, i, &value);
    EXPECT_EQ(value, i);
    EXPECT_EQ(ring->itemText(i).toStdString(), labels[i]);
  }
  EXPECT_EQ(SetCtrlVal(parapanel, PARAPANEL_TRIGGER, 4), 0);
  EXPECT_EQ(IntVal(PARAPANEL_TRIGGER), 4);
}

TEST_F(ScopeVisibility, TableLabelsRowColoursAndMaxVecNotice) {
  struct Case {
    // digitaloutVar goes into the variable digitalout; the control gets a different value.
    int evalmode, trigger, maxno, digitaloutVar;
    const char* labels[4];
    bool notice;
  };
  // In GF mode the third label is PP TOL for triggers 1 and 4 and empty for 0, 2, 3 and 5. The
  // notice starts at MAXNO 6 unless OUTMODE is 1, which allows even 31.
  const Case cases[] = {
      {0, 0, 0, 2, {"NORM", "N TOL", "INT", "I TOL"}, false}, {0, 1, 5, 2, {"NORM", "N TOL", "INT", "I TOL"}, false},
      {0, 0, 6, 2, {"NORM", "N TOL", "INT", "I TOL"}, true},  {0, 0, 6, 1, {"NORM", "N TOL", "INT", "I TOL"}, false},
      {1, 0, 31, 1, {"GF", "GF TOL", "", ""}, false},         {1, 1, 31, 3, {"GF", "GF TOL", "PP TOL", ""}, true},
      {1, 2, 1, 2, {"GF", "GF TOL", "", ""}, false},          {1, 3, 1, 2, {"GF", "GF TOL", "", ""}, false},
      {1, 4, 1, 2, {"GF", "GF TOL", "PP TOL", ""}, false},    {1, 5, 1, 2, {"GF", "GF TOL", "", ""}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "evalmode " << c.evalmode << " trigger " << c.trigger << " maxno " << c.maxno
                                    << " outmode " << c.digitaloutVar);
    // Cleared in each pass, because a notice from an earlier case would otherwise be counted in
    // this one.
    dialogs().shown.clear();
    SetCtrlVal(parapanel, PARAPANEL_EVALMODE, c.evalmode);
    SetCtrlVal(parapanel, PARAPANEL_TRIGGER, c.trigger);
    SetCtrlVal(parapanel, PARAPANEL_MAXNO, c.maxno);
    // The rule takes OUTMODE from the variable, not from the control.
    SetCtrlVal(parapanel, PARAPANEL_DIGITALOUT, c.digitaloutVar == 1 ? 2 : 1);
    digitalout = c.digitaloutVar;
    InitTableLabel();
    for (int col = 1; col <= 4; ++col) EXPECT_EQ(ColumnLabel(col), c.labels[col - 1]) << col;
    // The limit belongs to the first colour: MAXNO 5 paints rows 1 to 5 in 0x008000. MAXNO 0
    // leaves no row in it and MAXNO 31 paints them all.
    for (int row = 1; row <= 31; ++row)
      ASSERT_EQ(RowLabelColour(row), row <= c.maxno ? 0x008000 : 0xFF0000) << "row " << row;
    EXPECT_EQ(maxno, c.maxno);
    if (c.notice) {
      // The size is asserted first, since the next lines index the first dialog.
      ASSERT_EQ(dialogs().shown.size(), 1u);
      EXPECT_EQ(dialogs().shown[0].title, "INFO!");
      EXPECT_EQ(dialogs().shown[0].text, kMaxVecNotice);
    } else {
      EXPECT_TRUE(dialogs().shown.empty());
    }
  }
}

TEST_F(ScopeVisibility, SourceShowsItsDisplaysAndExactlyOneChart) {
  // The order matters: position i here is column i of the table below, and the last four entries
  // are the charts.
  const int controls[] = {PARAPANEL_NORM,     PARAPANEL_INT,     PARAPANEL_GF,       PARAPANEL_CHREF,
                          PARAPANEL_BARCHREF, PARAPANEL_CHDIF,   PARAPANEL_BARCHDIF, PARAPANEL_GRAPHNORM,
                          PARAPANEL_GRAPHINT, PARAPANEL_GRAPHGF, PARAPANEL_GRAPHRAW};
  // Each row holds a single 1 among its last four columns, which is the one chart allowed for that
  // source.
  const int expected[4][11] = {
      {1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0},  // NORM
      {1, 1, 0, 0, 0, 1, 1, 0, 1, 0, 0},  // INT
      {0, 0, 1, 1, 1, 0, 0, 0, 0, 1, 0},  // GF
      {0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 1},  // RAW
  };
  for (int source = 0; source < 4; ++source) {
    SCOPED_TRACE(source);
    // Each control starts the wrong way round, so DispVis has to change all 11 of them.
    for (int i = 0; i < 11; ++i) SetCtrlAttribute(parapanel, controls[i], ATTR_VISIBLE, !expected[source][i]);
    // Hidden beforehand, so a rule that showed it would be caught.
    SetCtrlAttribute(parapanel, PARAPANEL_CHDIR, ATTR_VISIBLE, 0);
    SetCtrlVal(parapanel, PARAPANEL_SOURCE, source);
    DispVis();
    for (int i = 0; i < 11; ++i) EXPECT_EQ(Visible(controls[i]), expected[source][i]) << i;
    EXPECT_EQ(Visible(PARAPANEL_CHDIR), 0) << "CH_DIR is not the rule's";
  }
}

TEST_F(ScopeVisibility, EvalModeSetsSourceDimmingAndTablePrecision) {
  // One decimal place tells the two precisions apart: GF shows 12.3, NORM shows 12, and the stored
  // value stays 12.3 in both.
  SetCell(1, 1, 12.3);
  SetCtrlVal(parapanel, PARAPANEL_TRIGGER, 0);
  // With 3 vectors the MAXVEC notice stays away whatever OUTMODE holds.
  SetCtrlVal(parapanel, PARAPANEL_MAXNO, 3);

  SetCtrlVal(parapanel, PARAPANEL_EVALMODE, 1);
  SetCtrlVal(parapanel, PARAPANEL_PMOD, 1);
  // InitEval picks the source that fits the mode, here 2 for GF, and the chart and the column
  // labels follow from it without further calls.
  InitEval();
  EXPECT_EQ(IntVal(PARAPANEL_SOURCE), 2);
  EXPECT_EQ(Dimmed(PARAPANEL_INTLIM), 1);
  EXPECT_EQ(Dimmed(PARAPANEL_BIAS), 0);
  EXPECT_EQ(Visible(PARAPANEL_GFDECO), 1);
  EXPECT_EQ(Dimmed(PARAPANEL_POWER), 1);
  EXPECT_EQ(CellText(1, 1), "12.3");
  EXPECT_EQ(Visible(PARAPANEL_GRAPHGF), 1);
  EXPECT_EQ(ColumnLabel(1), "GF");

  SetCtrlVal(parapanel, PARAPANEL_EVALMODE, 0);
  SetCtrlVal(parapanel, PARAPANEL_PMOD, 0);
  // DispVis leaves CHDIR alone, so finding it visible below shows that InitEval itself brought it
  // back.
  SetCtrlAttribute(parapanel, PARAPANEL_CHDIR, ATTR_VISIBLE, 0);
  // The order within this call counts: if the source rule ran before the channel displays were
  // shown, CHREF and BARCHREF would remain on screen in NORM mode.
  InitEval();
  EXPECT_EQ(IntVal(PARAPANEL_SOURCE), 0);
  EXPECT_EQ(Dimmed(PARAPANEL_INTLIM), 0);
  EXPECT_EQ(Dimmed(PARAPANEL_BIAS), 1);
  EXPECT_EQ(Visible(PARAPANEL_GFDECO), 0);
  EXPECT_EQ(Dimmed(PARAPANEL_POWER), 0);
  EXPECT_EQ(CellText(1, 1), "12");
  EXPECT_DOUBLE_EQ(Cell(1, 1), 12.3) << "precision changes the display only";
  // All channel displays shown first, then the NORM source hides CH_REF again.
  EXPECT_EQ(Visible(PARAPANEL_CHDIR), 1);
  EXPECT_EQ(Visible(PARAPANEL_BARCHDIR), 1);
  EXPECT_EQ(Visible(PARAPANEL_CHREF), 0);
  EXPECT_EQ(Visible(PARAPANEL_BARCHREF), 0);
  EXPECT_EQ(Visible(PARAPANEL_GRAPHNORM), 1);
  EXPECT_EQ(ColumnLabel(1), "NORM");
}

TEST_F(ScopeVisibility, AreaSwitchShowsParametersOrTeachTable) {
  // A sample of controls from each area. At every step one list must be fully visible and the
  // other fully hidden.
  const int teach[] = {PARAPANEL_TEACHBOX, PARAPANEL_TEACHDECO, PARAPANEL_TEACHTABLE, PARAPANEL_NO, PARAPANEL_INC};
  const int params[] = {PARAPANEL_PARABOX, PARAPANEL_PARADECO1, PARAPANEL_PARADECO3,
                        PARAPANEL_POWER,   PARAPANEL_TRIGGER,   PARAPANEL_PROFILEND};
  // After start: the parameter area.
  for (int c : teach) EXPECT_EQ(Visible(c), 0) << c;
  for (int c : params) EXPECT_EQ(Visible(c), 1) << c;

  // Called directly here, whereas the way back below goes through the callback and the value 1 of
  // its control.
  ParaInVis();
  for (int c : teach) EXPECT_EQ(Visible(c), 1) << c;
  for (int c : params) EXPECT_EQ(Visible(c), 0) << c;

  SetCtrlVal(parapanel, PARAPANEL_PARAVISIBLE, 1);
  RunCallback("CBF_ParaVisible", {parapanel, PARAPANEL_PARAVISIBLE, EVENT_COMMIT});
  for (int c : teach) EXPECT_EQ(Visible(c), 0) << c;
  for (int c : params) EXPECT_EQ(Visible(c), 1) << c;
}

TEST_F(ScopeVisibility, ButtonsDimmedDuringExchangesNeverIncludeStop) {
  // The pairs hold the addresses of the panel handles, and each handle is read only when its
  // button is checked.
  const std::pair<int*, int> set[] = {
      {&parapanel, PARAPANEL_SEND},
      {&parapanel, PARAPANEL_GET},
      {&parapanel, PARAPANEL_GO},
      {&parapanel, PARAPANEL_PROFILE},
      {&parapanel, PARAPANEL_CALIBRATE},
      {&calibpanel, CALIBPANEL_START},
      {&calibpanel, CALIBPANEL_CLOSE},
      {&calibpanel, CALIBPANEL_TOOTHERSYSTEM},
      {&calibpanel2, CALIBPANEL2_SEND},
      {&calibpanel2, CALIBPANEL2_CALC},
      {&calibpanel2, CALIBPANEL2_CLOSE},
      {&interfacepanel, INTERFACEPANEL_TRY},
      {&interfacepanel, INTERFACEPANEL_ACCEPT},
      {&interfacepanel, INTERFACEPANEL_DISCARD},
  };
  // Dimming and undimming are both tried, so a button that is dimmed but never released again
  // fails.
  for (int on : {1, 0}) {
    SetButtonsDimmed(on);
    for (auto [panel, control] : set) EXPECT_EQ(Attr(*panel, control, ATTR_DIMMED), on) << control;
    // STOP has to stay usable while the other buttons are dimmed, otherwise a running exchange
    // could not be ended from the panel.
    EXPECT_EQ(Dimmed(PARAPANEL_STOP), 0);
  }
}
