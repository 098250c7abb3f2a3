// Small drivers and readers of the calibration panels for the calibration tests.
#pragma once

#include <gtest/gtest.h>
#include <QAbstractButton>

#include "platform/ui_runtime.h"
#include "platform/widgets.h"
#include "support/app_fixture.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

namespace calib_test {

// A button pressed as the user does; it must be operable.
inline void Click(int panel, int control) {
  auto* b = qobject_cast<QAbstractButton*>(AppFixture::widget(panel, control));
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(b->isEnabled());
  b->click();
}
inline void SetPair(int row, double x, double y) {
  SetTableCellVal(vemo::calibpanel2, CALIBPANEL2_GRID, MakePoint(1, row), x);
  SetTableCellVal(vemo::calibpanel2, CALIBPANEL2_GRID, MakePoint(2, row), y);
}
inline double Cell(int column, int row) {
  double v = -99;
  GetTableCellVal(vemo::calibpanel2, CALIBPANEL2_GRID, MakePoint(column, row), &v);
  return v;
}
inline Point ActiveCell() {
  Point p{0, 0};
  GetActiveTableCell(vemo::calibpanel2, CALIBPANEL2_GRID, &p);
  return p;
}
inline XYGraph* Graph() { return qobject_cast<XYGraph*>(AppFixture::widget(vemo::calibpanel2, CALIBPANEL2_GRAPH)); }
inline int Attr(int panel, int control, int attribute) {
  int v = -1;
  GetCtrlAttribute(panel, control, attribute, &v);
  return v;
}

}  // namespace calib_test
