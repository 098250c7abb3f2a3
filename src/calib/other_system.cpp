/*
 * Runs the calibration to another measuring system, from the grid on calibpanel2 to the block
 * transfer to the sensor. A calculation reads the grid, builds biasBuf from it, draws the curve
 * and leaves its outcome in gridok. The transfer starts only with gridok at 1; it thins biasBuf
 * into biasBuf1001 and sends that block by block, with comecho telling whether the echoes came. A
 * refused grid is shown to the user with the offending cell or row selected.
 */
#include "calib/other_system.h"

#include <cstdio>
#include <string>

#include "calib/calib_grid.h"
#include "calib/calib_hooks.h"
#include "calib/calib_state.h"
#include "calib/calib_table.h"
#include "platform/dialogs.h"
#include "platform/number_text.h"
#include "platform/ui_runtime.h"
#include "sensor/command_exchanges.h"
#include "sensor/frame_codec.h"
#include "sensor/link.h"
#include "sensor/parameter_block.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

namespace vemo {

namespace {
constexpr std::uint16_t kAverage = 4096;

std::string OneDecimal(double v) { return FixedText(v, 1); }

// The popup of a refused grid; the offending cell or row becomes the selection.
void ShowGridFault(const GridCheck& c, const GridPair (&grid)[kGridRows]) {
  const std::string where = "Row " + std::to_string(c.row) + (c.column == 1 ? ", column VEMO-VALUE" : ", column 2");
  // Rows count from 1, so the caller must pass a real fault: the row of None is 0.
  const GridPair& p = grid[c.row - 1];
  switch (c.fault) {
    case GridFault::AnchorUnset:
      MessagePopup("ATTENTION!",
                   "Cells GF=0.0 and GF=2000.0 must be set! \r\nDefault for row 0 is 0.0! "
                   "\r\nDefault for row 2000.0 is 2000.0!");
      break;
    case GridFault::HalfRow: MessagePopup("ATTENTION!", "Both cells in a row must be set or disabled (-1)."); break;
    case GridFault::LowerAnchor:
      MessagePopup("ATTENTION!",
                   where + " holds " + OneDecimal(p.x) + ". \r\nThe first row is the anchor GF=0.0: it must be 0.0!");
      break;
    case GridFault::SensorRange:
      MessagePopup("ATTENTION!", where + " holds " + OneDecimal(p.x) +
                                     ". \r\nA VEMO-VALUE must be -1 (row not used) or lie "
                                     "within 0.0 and 2000.0!");
      break;
    case GridFault::OtherRange:
      MessagePopup("ATTENTION!", where + " holds " + OneDecimal(p.y) +
                                     ". \r\nThe value of the other system must lie within 0.0 "
                                     "and 3276.7!");
      break;
    case GridFault::None: return;
  }
  SetActiveCtrl(calibpanel2, CALIBPANEL2_GRID);
  // Column 0 means both cells are at fault, so the selection spans the row's two columns. In a
  // Point, x is the column and y the row.
  if (c.column == 0) {
    SetActiveTableCell(calibpanel2, CALIBPANEL2_GRID, MakePoint(1, c.row));
    SetTableSelection(calibpanel2, CALIBPANEL2_GRID, c.row, 1, 1, 2);
  } else {
    SetActiveTableCell(calibpanel2, CALIBPANEL2_GRID, MakePoint(c.column, c.row));
  }
}

void DrawCurve() {
  // Static, because the two arrays take about 320 KB, a lot for a stack.
  static double x[kBiasEntries], y[kBiasEntries];
  for (int k = 0; k < kBiasEntries; ++k) {
    x[k] = k / 10.0;
    y[k] = biasBuf[k] / 10.0;
  }
  // Without this, each calculation would draw over the curves of the one before.
  DeleteGraphPlot(calibpanel2, CALIBPANEL2_GRAPH, -1);
  PlotXY(calibpanel2, CALIBPANEL2_GRAPH, x, y, kBiasEntries, VAL_BLUE);
  // The diagonal, where both systems agree; the distance of the blue curve from it is the
  // correction.
  PlotXY(calibpanel2, CALIBPANEL2_GRAPH, x, x, kBiasEntries, VAL_GREEN);
}
}  // namespace

void OpenOtherSystemCalibration() {
  if (!ConfirmPopup("CONFIRM!", "Was CALIBRATION WITH REF=100 OK?")) return;
  HidePanel(calibpanel);
  DisplayPanel(calibpanel2);
  // Overwrites the working modes. OpenCalibration has saved the scope's own, and ChangePanelCalib
  // brings them back. The power is left as the reference calibration found it.
  pmod = 1;
  average = kAverage;
  evalmode = 1;
  trigger = 0;
  CalibScope().showParameters();
  SendCalibPara();
  if (comecho == 1) gridok = 0;
}

void AssignGfRaw() {
  Point cell{0, 0};
  GetActiveTableCell(calibpanel2, CALIBPANEL2_GRID, &cell);
  // The anchor rows are left out: BuildBiasTable needs both of them set, and row 1 at entry 0. The
  // start value 0, 0 fails this test too.
  if (cell.x == 1 && cell.y >= 2 && cell.y <= kGridRows - 1) {
    SetTableCellVal(calibpanel2, CALIBPANEL2_GRID, cell, dataGfRawDouble);
    return;
  }
  MessagePopup("INFO!",
               "Wrong cell selected! \r\nOnly cells in columne VEMO-VALUE can be selected! "
               "\r\nBut without cell 0 and cell 2000.0! ");
}

void CalculateCalibrationData() {
  GridPair grid[kGridRows];
  ReadGrid(grid);
  const GridCheck check = BuildBiasTable(grid, biasBuf);
  if (check.fault != GridFault::None) {
    ShowGridFault(check, grid);
    // biasBuf and the graph still hold the last accepted calculation here; gridok at 0 is what
    // keeps SendCalibrationTable from sending it.
    gridok = 0;
    return;
  }
  DrawCurve();
  gridok = 1;
}

void CalculateAndReport() {
  CalculateCalibrationData();
  // A refused grid needs no notice here, since ShowGridFault has already told the user why.
  if (gridok == 1)
    MessagePopup("INFO!", "Calculation successful. \nCalibration data can be saved to EEPROM of sensor.");
}

void SaveCalibData() {
  ReduceBiasTable(biasBuf, biasBuf1001);
  WriteFrameAndCheckEcho(ORD_CALIB_TABLE_BEGIN, 0, 2);
  if (comecho == 0) return;
  // The first missing echo ends the transfer without a retry, after earlier blocks have already
  // gone out. comecho stays 0, and SendCalibrationTable reads the outcome from it.
  for (std::uint16_t block = 0; block < kCalibBlocks; ++block) {
    WriteFrameAndCheckEcho(ORD_CALIB_TABLE_BLOCK, block, 16);
    if (comecho == 0) return;
  }
}

void SendCalibrationTable() {
  SetCtrlAttribute(calibpanel2, CALIBPANEL2_SEND, ATTR_CMD_BUTTON_COLOR, VAL_RED);
  CalibScope().dimExchangeButtons(1);
  // Calculated afresh, so that cells edited since the last CALCULATE are part of what is sent.
  // There is no early return below, so the button colour and the dimmed buttons are restored on
  // each path.
  CalculateCalibrationData();
  if (gridok == 1) {
    SaveCalibData();
    if (comecho == 1)
      MessagePopup("INFO!", "Calibration data were saved to EE.");
    else
      MessagePopup("ATTENTION!", "Calibration failed.");
  } else {
    MessagePopup("ATTENTION!", "Data can not be saved. \nCheck grid and repeat calculation.");
  }
  SetCtrlAttribute(calibpanel2, CALIBPANEL2_SEND, ATTR_CMD_BUTTON_COLOR, VAL_LT_GRAY);
  CalibScope().dimExchangeButtons(0);
}

// Changes only the grid; biasBuf, gridok and the graph wait for the next calculation. That one
// would give the slope 20000 / 20000 = 1, so entry k holds k and nothing is corrected.
void ResetCalibTable() {
  GridPair grid[kGridRows];
  for (GridPair& p : grid) p = {kGridUnused, kGridUnused};
  grid[0] = {0.0, 0.0};
  grid[kGridRows - 1] = {kSensorMax, kSensorMax};
  WriteGrid(grid);
}

}  // namespace vemo
