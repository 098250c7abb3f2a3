// The sixteen parameter controls and the teach table, copied to and from the working
// variables in block order.
#include "scope/panel_values.h"

#include <cstdint>

#include "platform/ui_runtime.h"
#include "sensor/parameter_block.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

namespace vemo {

namespace {
// Ties a control to its working variable, so that reading and writing the panel share one table
// and cannot differ in their pairs.
struct ParamControl {
  int control;
  std::uint16_t* variable;
};

// Block order of the parameter words.
const ParamControl kParams[16] = {
    {PARAPANEL_POWER, &power},         {PARAPANEL_PMOD, &pmod},
    {PARAPANEL_AVERAGE, &average},     {PARAPANEL_EVALMODE, &evalmode},
    {PARAPANEL_HOLD, &hold},           {PARAPANEL_INTLIM, &intlim},
    {PARAPANEL_MAXNO, &maxno},         {PARAPANEL_DIGITALOUT, &digitalout},
    {PARAPANEL_TRIGGER, &trigger},     {PARAPANEL_EXTTEACH, &extteach},
    {PARAPANEL_ANAOUTBEG, &anaoutbeg}, {PARAPANEL_ANAOUTEND, &anaoutend},
    {PARAPANEL_BIAS, &bias},           {PARAPANEL_STTRSH, &sttrsh},
    {PARAPANEL_PROFILBEG, &profilbeg}, {PARAPANEL_PROFILEND, &profilend},
};
}  // namespace

// Has to run before CopyVarsToPP when parameters are sent or saved; otherwise the block would miss
// what the operator last entered.
void GetPanelValues() {
  for (const ParamControl& p : kParams) GetCtrlVal(parapanel, p.control, p.variable);
  // Table points are column first and count from 1, the array is row first and counts from 0:
  // column 4 of row 3 goes to cttDouble[2][3].
  for (int r = 0; r < 31; ++r)
    for (int k = 0; k < 4; ++k)
      GetTableCellVal(parapanel, PARAPANEL_TEACHTABLE, MakePoint(k + 1, r + 1), &cttDouble[r][k]);
}

// Overwrites entries on the panel that have not been read back yet.
void SetPanelValues() {
  for (const ParamControl& p : kParams) SetCtrlVal(parapanel, p.control, unsigned(*p.variable));
  for (int r = 0; r < 31; ++r)
    for (int k = 0; k < 4; ++k)
      SetTableCellVal(parapanel, PARAPANEL_TEACHTABLE, MakePoint(k + 1, r + 1), cttDouble[r][k]);
}

// Changes the control alone; the variable power follows at the next GetPanelValues.
void ShowPowerValue(unsigned value) { SetCtrlVal(parapanel, PARAPANEL_POWER, value); }

void ShowScopePanel(bool shown) {
  if (shown)
    DisplayPanel(parapanel);
  else
    HidePanel(parapanel);
}

}  // namespace vemo
