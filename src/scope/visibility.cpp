// Show, hide, dim and relabel rules of the scope panel. Each rule reads the controls it
// depends on afresh; the panel's attributes are the only state.
#include "scope/visibility.h"

#include "platform/dialogs.h"
#include "platform/ui_runtime.h"
#include "scope/exchanges.h"
#include "scope/scope_state.h"
#include "sensor/command_exchanges.h"
#include "sensor/parameter_block.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

namespace vemo {

namespace {
constexpr int kRowActive = VAL_DK_GREEN;
constexpr int kRowInactive = VAL_RED;

const char* const kMaxVecNotice =
    " ATTENTION! \n \n MAXVEC-No. IS TOO HIGH \n DECREASE MAXVEC-No. OR SWITCH TO OUTMODE=BINARY";

const int kParameterArea[] = {
    PARAPANEL_PARABOX,   PARAPANEL_PARADECO1,  PARAPANEL_PARADECO2, PARAPANEL_PARADECO3, PARAPANEL_POWER,
    PARAPANEL_PMOD,      PARAPANEL_AVERAGE,    PARAPANEL_EVALMODE,  PARAPANEL_HOLD,      PARAPANEL_INTLIM,
    PARAPANEL_MAXNO,     PARAPANEL_DIGITALOUT, PARAPANEL_TRIGGER,   PARAPANEL_EXTTEACH,  PARAPANEL_ANAOUTBEG,
    PARAPANEL_ANAOUTEND, PARAPANEL_BIAS,       PARAPANEL_STTRSH,    PARAPANEL_PROFILBEG, PARAPANEL_PROFILEND,
};
const int kTeachArea[] = {
    PARAPANEL_TEACHBOX, PARAPANEL_TEACHDECO, PARAPANEL_TEACHTABLE, PARAPANEL_NO, PARAPANEL_INC,
};

struct PanelButton {
  const int* panel;
  int control;
};
// Buttons that start an exchange; STOP stays operable so that it can end the live loop.
const PanelButton kExchangeButtons[] = {
    {&parapanel, PARAPANEL_SEND},
    {&parapanel, PARAPANEL_GET},
    {&parapanel, PARAPANEL_GO},
    {&parapanel, PARAPANEL_PROFILE},
    {&parapanel, PARAPANEL_CALIBRATE},
    {&interfacepanel, INTERFACEPANEL_TRY},
    {&interfacepanel, INTERFACEPANEL_ACCEPT},
    {&interfacepanel, INTERFACEPANEL_DISCARD},
};

void Dim(int control, int on) { SetCtrlAttribute(parapanel, control, ATTR_DIMMED, on); }
void Show(int control, int on) { SetCtrlAttribute(parapanel, control, ATTR_VISIBLE, on); }

// What a teach-table cell holds in each evaluation mode: its decimal places and the range
// its column's editor accepts. The words travel as 16-bit values (GF in tenths), so
// nothing outside these ranges can reach the sensor unchanged.
struct ColumnRange {
  double min, max;
};
constexpr ColumnRange kNormColumns[4] = {{0, 1000}, {0, 1000}, {0, 4095}, {0, 4095}};
// One range serves all four columns. The upper end is the largest 16-bit word in tenths: 65535 /
// 10 = 6553.5.
constexpr ColumnRange kGfColumn = {0.0, 6553.5};

void SetTableModeRules(int gfMode) {
  for (int r = 1; r <= 31; ++r)
    for (int c = 1; c <= 4; ++c)
      SetTableCellAttribute(parapanel, PARAPANEL_TEACHTABLE, MakePoint(c, r), ATTR_PRECISION, gfMode ? 1 : 0);
  for (int c = 1; c <= 4; ++c) {
    const ColumnRange range = gfMode ? kGfColumn : kNormColumns[c - 1];
    SetTableColumnAttribute(parapanel, PARAPANEL_TEACHTABLE, c, ATTR_MIN_VALUE, range.min);
    SetTableColumnAttribute(parapanel, PARAPANEL_TEACHTABLE, c, ATTR_MAX_VALUE, range.max);
  }
}

void SetColumnLabels(const char* c1, const char* c2, const char* c3, const char* c4) {
  const char* labels[4] = {c1, c2, c3, c4};
  for (int c = 0; c < 4; ++c)
    SetTableColumnAttribute(parapanel, PARAPANEL_TEACHTABLE, c + 1, ATTR_LABEL_TEXT, labels[c]);
}
}  // namespace

void InitPowerMode() {
  GetCtrlVal(parapanel, PARAPANEL_PMOD, &pmod);
  Dim(PARAPANEL_POWER, pmod != 0);
}

void InitEval() {
  GetCtrlVal(parapanel, PARAPANEL_EVALMODE, &evalmode);
  if (evalmode == 0) {
    SetCtrlVal(parapanel, PARAPANEL_SOURCE, 0);
    Dim(PARAPANEL_INTLIM, 0);
    Dim(PARAPANEL_BIAS, 1);
    Show(PARAPANEL_GFDECO, 0);
    for (int c : {PARAPANEL_CHREF, PARAPANEL_CHDIR, PARAPANEL_CHDIF, PARAPANEL_BARCHREF, PARAPANEL_BARCHDIR,
                  PARAPANEL_BARCHDIF})
      Show(c, 1);
    SetTableModeRules(0);
  } else if (evalmode == 1) {
    SetCtrlVal(parapanel, PARAPANEL_SOURCE, 2);
    Dim(PARAPANEL_INTLIM, 1);
    Dim(PARAPANEL_BIAS, 0);
    Show(PARAPANEL_GFDECO, 1);
    SetTableModeRules(1);
  }
  InitPowerMode();
  InitExteach();
  InitTrigger();
  DispVis();
}

// Fits the trigger ring to the external teach setting: with it on, only CONT and SELF remain; with
// it off, EXT1 to EXT4 are offered as well. The item counts make repeated calls harmless, so items
// are neither removed twice nor inserted twice.
void InitExteach() {
  GetCtrlVal(parapanel, PARAPANEL_EXTTEACH, &extteach);
  int items = 0;
  if (extteach == 1) {
    GetCtrlVal(parapanel, PARAPANEL_TRIGGER, &trigger);
    // A selected EXT item is left before the items are deleted, so the ring does not stand on an
    // entry that disappears.
    if (trigger > 1) SetCtrlVal(parapanel, PARAPANEL_TRIGGER, 0);
    GetNumListItems(parapanel, PARAPANEL_TRIGGER, &items);
    // The count of -1 deletes from index 2 to the end of the list.
    if (items >= 3) DeleteListItem(parapanel, PARAPANEL_TRIGGER, 2, -1);
  } else if (extteach == 0) {
    GetNumListItems(parapanel, PARAPANEL_TRIGGER, &items);
    if (items <= 2) {
      InsertListItem(parapanel, PARAPANEL_TRIGGER, 2, "EXT1", 2);
      InsertListItem(parapanel, PARAPANEL_TRIGGER, 3, "EXT2", 3);
      InsertListItem(parapanel, PARAPANEL_TRIGGER, 4, "EXT3", 4);
      InsertListItem(parapanel, PARAPANEL_TRIGGER, 5, "EXT4", 5);
    }
  }
}

void InitTrigger() {
  GetCtrlVal(parapanel, PARAPANEL_EVALMODE, &evalmode);
  GetCtrlVal(parapanel, PARAPANEL_TRIGGER, &trigger);
  // Per trigger mode: external teach (-1 = set to 0 and dim), average dimmed, threshold
  // dimmed, profile range dimmed, profile button and PP shown.
  struct Rule {
    int extteach, average, sttrsh, profile, showProfile;
  };
  static const Rule kRules[5] = {
      {0, 0, 1, 1, 0},   // CONT
      {0, 1, 0, 0, 1},   // SELF
      {-1, 0, 1, 1, 0},  // EXT1
      {-1, 0, 1, 1, 0},  // EXT2
      {-1, 1, 1, 0, 1},  // EXT3
  };
  // The bound keeps a trigger of 5 from indexing past the five rules; the dimming then stays as it
  // was and only the table labels are renewed.
  if (trigger < 5) {
    const Rule& r = kRules[trigger];
    // An EXT trigger and external teach exclude each other. InitExteach resolves this from the
    // teach side, this line from the trigger side, and dimming the control keeps it at 0.
    if (r.extteach < 0) SetCtrlVal(parapanel, PARAPANEL_EXTTEACH, 0);
    Dim(PARAPANEL_EXTTEACH, r.extteach < 0);
    Dim(PARAPANEL_AVERAGE, r.average);
    Dim(PARAPANEL_STTRSH, r.sttrsh);
    Dim(PARAPANEL_PROFILBEG, r.profile);
    Dim(PARAPANEL_PROFILEND, r.profile);
    Show(PARAPANEL_PROFILE, r.showProfile);
    Show(PARAPANEL_PP, r.showProfile);
  }
  InitTableLabel();
}

void InitTableLabel() {
  GetCtrlVal(parapanel, PARAPANEL_TRIGGER, &trigger);
  GetCtrlVal(parapanel, PARAPANEL_EVALMODE, &evalmode);
  if (evalmode == 0) {
    SetColumnLabels("NORM", "N TOL", "INT", "I TOL");
  } else if (evalmode == 1) {
    // Triggers 1 and 4 are also the ones for which TeachDataTo fills column 3 and the rules above
    // show the profile button; the three places must agree.
    SetColumnLabels("GF", "GF TOL", trigger == 1 || trigger == 4 ? "PP TOL" : "", "");
  }
  GetCtrlVal(parapanel, PARAPANEL_MAXNO, &maxno);
  MaxVecNotice(maxno, digitalout);
  ColourTableRows(maxno);
}

// Warns without changing either value. A maxno of 5 passes with any output mode; 6 brings the
// popup unless digitalout is 1.
void MaxVecNotice(int maxnoValue, int digitaloutValue) {
  if (maxnoValue > 5 && digitaloutValue != 1) MessagePopup("INFO!", kMaxVecNotice);
}

// With a maxno of 5, rows 1 to 5 turn green and 6 to 31 red; 0 makes all rows red. Row 1 belongs
// to NO 0, so the last green row is then NO 4.
void ColourTableRows(int maxnoValue) {
  for (int row = 1; row <= 31; ++row)
    SetTableRowAttribute(parapanel, PARAPANEL_TEACHTABLE, row, ATTR_LABEL_COLOR,
                         row <= maxnoValue ? kRowActive : kRowInactive);
}

// NORM and INT are shown together for sources 0 and 1, but each has its own chart. A source above
// 3 leaves the panel as it is.
void DispVis() {
  GetCtrlVal(parapanel, PARAPANEL_SOURCE, &source);
  if (source > 3) return;
  const int s = source;
  Show(PARAPANEL_NORM, s <= 1);
  Show(PARAPANEL_INT, s <= 1);
  Show(PARAPANEL_GF, s == 2);
  Show(PARAPANEL_CHREF, s >= 2);
  Show(PARAPANEL_BARCHREF, s >= 2);
  Show(PARAPANEL_CHDIF, s != 2);
  Show(PARAPANEL_BARCHDIF, s != 2);
  Show(PARAPANEL_GRAPHNORM, s == 0);
  Show(PARAPANEL_GRAPHINT, s == 1);
  Show(PARAPANEL_GRAPHGF, s == 2);
  Show(PARAPANEL_GRAPHRAW, s == 3);
}

void ParaVis() {
  // The other area is hidden first, so that the two are not visible together.
  for (int c : kTeachArea) Show(c, 0);
  for (int c : kParameterArea) Show(c, 1);
}

void ParaInVis() {
  for (int c : kParameterArea) Show(c, 0);
  for (int c : kTeachArea) Show(c, 1);
}

// Calls are not counted: a single restore enables the buttons again, however many dim calls came
// before it. An operation that calls another one using this pair must expect its buttons back
// early.
void SetButtonsDimmed(int on) {
  for (const PanelButton& b : kExchangeButtons) {
    // After a time-out, ACCEPT stays dimmed until a connection check succeeds: the
    // settings that just failed are not offered for acceptance.
    if (!on && acceptHeldByTimeout && b.control == INTERFACEPANEL_ACCEPT) continue;
    SetCtrlAttribute(*b.panel, b.control, ATTR_DIMMED, on);
  }
  // Lets the change be drawn before the caller starts an exchange that may keep the program busy.
  // Pending events are handled here too, after the dimming is in place.
  ProcessSystemEvents();
  NotifyExchangeButtons(on);
}

}  // namespace vemo
