#include "calib/calib_grid.h"

#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/ui_runtime.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

namespace vemo {

namespace {
constexpr int kFieldWidth = 10;
constexpr int kDecimals = 1;  // the grid shows one decimal
constexpr int kPerLine = 2;   // one grid row per line

// The dialog both buttons use; false when the user cancels.
bool ChooseGridFile(int button) {
  std::string chosen;
  const int r = FileSelectPopup(proj_dir, "calib.cfg", "*.cfg", "calib", button, true, true, true, &chosen);
  if (r == VAL_NO_FILE_SELECTED) return false;
  file_name = chosen;
  return true;
}

int WriteGridFile(const std::vector<double>& values) {
  return ArrayToFile(file_name, values, kFieldWidth, kDecimals, kPerLine);
}
}  // namespace

void ReadGrid(GridPair (&grid)[kGridRows]) {
  for (int r = 0; r < kGridRows; ++r) {
    GetTableCellVal(calibpanel2, CALIBPANEL2_GRID, MakePoint(1, r + 1), &grid[r].x);
    GetTableCellVal(calibpanel2, CALIBPANEL2_GRID, MakePoint(2, r + 1), &grid[r].y);
  }
}

void WriteGrid(const GridPair (&grid)[kGridRows]) {
  for (int r = 0; r < kGridRows; ++r) {
    SetTableCellVal(calibpanel2, CALIBPANEL2_GRID, MakePoint(1, r + 1), grid[r].x);
    SetTableCellVal(calibpanel2, CALIBPANEL2_GRID, MakePoint(2, r + 1), grid[r].y);
  }
}

void SaveGridToFile() {
  if (!ChooseGridFile(VAL_SAVE_BUTTON)) return;
  GridPair grid[kGridRows];
  ReadGrid(grid);
  std::vector<double> values;
  for (const GridPair& p : grid) values.insert(values.end(), {p.x, p.y});
  if (WriteGridFile(values) != 0)
    MessagePopup("ATTENTION!", "The calibration table could not be written:\n" + file_name);
}

void LoadGridFromFile() {
  if (!ChooseGridFile(VAL_LOAD_BUTTON)) return;
  std::vector<double> values;
  bool bad = false, decimalCommas = false;
  const int n = FileToArray(file_name, &values, kGridCells, &bad, kArrayFileMaxBytes, &decimalCommas);
  // A short or damaged file would leave a mix of old and new cells: refuse it whole.
  if (n < kGridCells || bad) {
    MessagePopup("ATTENTION!", "The calibration table cannot be read:\n" + file_name +
                                   "\nIt must hold 48 numbers, two for each of the 24 rows."
                                   "\nThe grid is unchanged.");
    return;
  }
  GridPair grid[kGridRows];
  for (int r = 0; r < kGridRows; ++r) grid[r] = {values[2 * r], values[2 * r + 1]};
  WriteGrid(grid);
  // Written by an earlier build with decimal commas: saved again with points, so that it
  // reads the same everywhere.
  if (decimalCommas && WriteGridFile(values) != 0)
    MessagePopup("ATTENTION!",
                 "The calibration table was read, but could not be saved again with "
                 "decimal points:\n" +
                     file_name);
}

}  // namespace vemo
