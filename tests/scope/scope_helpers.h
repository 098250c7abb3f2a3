// Small readers of the scope panel for the scope tests.
#pragma once

#include <QTableWidget>
#include <string>

#include "platform/ui_runtime.h"
#include "support/app_fixture.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

namespace scope_test {

// Starts from -1, so a read that writes nothing cannot pass for a 0 or 1.
inline int Attr(int panel, int control, int attribute) {
  int v = -1;
  GetCtrlAttribute(panel, control, attribute, &v);
  return v;
}
inline int Dimmed(int control) { return Attr(vemo::parapanel, control, ATTR_DIMMED); }
inline int Visible(int control) { return Attr(vemo::parapanel, control, ATTR_VISIBLE); }
inline int IntVal(int control) {
  int v = -1;
  GetCtrlVal(vemo::parapanel, control, &v);
  return v;
}
inline double RealVal(int panel, int control) {
  double v = -1;
  GetCtrlVal(panel, control, &v);
  return v;
}
// Column comes first, and both count from 1: row 30 and column 3 of cttDouble are Cell(4, 31).
inline double Cell(int column, int row) {
  double v = -1;
  GetTableCellVal(vemo::parapanel, PARAPANEL_TEACHTABLE, MakePoint(column, row), &v);
  return v;
}
inline void SetCell(int column, int row, double v) {
  SetTableCellVal(vemo::parapanel, PARAPANEL_TEACHTABLE, MakePoint(column, row), v);
}
inline QTableWidget* TeachTable() {
  return qobject_cast<QTableWidget*>(AppFixture::widget(vemo::parapanel, PARAPANEL_TEACHTABLE));
}
// Qt counts header sections from 0, hence column - 1; a column without a header item gives an
// empty string.
inline std::string ColumnLabel(int column) {
  QTableWidgetItem* h = TeachTable()->horizontalHeaderItem(column - 1);
  return h ? h->text().toStdString() : std::string();
}
// QTableWidget takes the row first and counts from 0, so Cell's (4, 31) is item(30, 3) here. A
// cell without an item gives an empty string.
inline std::string CellText(int column, int row) {
  QTableWidgetItem* item = TeachTable()->item(row - 1, column - 1);
  return item ? item->text().toStdString() : std::string();
}
inline int RowLabelColour(int row) {
  int v = -1;
  GetTableRowAttribute(vemo::parapanel, PARAPANEL_TEACHTABLE, row, ATTR_LABEL_COLOR, &v);
  return v;
}

}  // namespace scope_test
