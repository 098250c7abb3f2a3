// Teaching the last live values into a row of the teach table, and clearing the table.
#include "scope/teach_table.h"

#include "platform/ui_runtime.h"
#include "sensor/parameter_block.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

namespace vemo {

namespace {
void SetCell(int column, int row, double v) {
  SetTableCellVal(parapanel, PARAPANEL_TEACHTABLE, MakePoint(column, row), v);
}
}  // namespace

void TeachDataTo() {
  int n = 0;
  GetCtrlVal(parapanel, PARAPANEL_PMOD, &pmod);
  GetCtrlVal(parapanel, PARAPANEL_NO, &n);
  GetCtrlVal(parapanel, PARAPANEL_TRIGGER, &trigger);
  GetCtrlVal(parapanel, PARAPANEL_EVALMODE, &evalmode);
  const int row = n + 1;
  if (evalmode == 0) {
    SetCell(1, row, dataNorm);
    SetCell(2, row, 25);
    SetCell(3, row, dataInt);
    SetCell(4, row, pmod != 0 ? 20 : 100);
  } else if (evalmode == 1) {
    SetCell(1, row, dataGfDouble);
    SetCell(2, row, 2.0);
    // The profile tolerance only means something where the sensor measures a profile.
    if (trigger == 1 || trigger == 4) SetCell(3, row, 3.0);
  } else {
    return;
  }
  int inc = 0;
  GetCtrlVal(parapanel, PARAPANEL_INC, &inc);
  if (inc == 1 && n < 30) SetCtrlVal(parapanel, PARAPANEL_NO, n + 1);
}

void ResetTable() {
  for (int row = 1; row <= 31; ++row)
    for (int column = 1; column <= 4; ++column) SetCell(column, row, 0);
  SetCtrlVal(parapanel, PARAPANEL_NO, 0);
}

}  // namespace vemo
