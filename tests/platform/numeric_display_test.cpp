// A numeric display written with the value it already shows is left alone: live values are
// written thirty times a second and mostly repeat what the display shows at its precision.
#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QEvent>

#include "monitor/sensor_controls.h"
#include "platform/ui_runtime.h"
#include "support/app_fixture.h"
#include "ui/panel_handles.h"

namespace {
struct PaintCount : QObject {
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};
}  // namespace

using NumericDisplay = AppFixture;

TEST_F(NumericDisplay, IsRepaintedOnlyWhenWhatItShowsChanges) {
  const vemo::SensorBlockControls b = vemo::BlockOf(1);
  DisplayPanel(vemo::mainpanel);
  DisplayPanel(b.panel);
  SetCtrlAttribute(b.panel, b.mean, ATTR_VISIBLE, 1);  // a sensor that is not configured hides it
  auto* box = qobject_cast<QDoubleSpinBox*>(widget(b.panel, b.mean));
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->decimals(), 2);
  PaintCount count;
  box->installEventFilter(&count);
  SetCtrlVal(b.panel, b.mean, 85.001);
  pump(0.1);

  const struct {
    double value;
    bool repainted;
    double shown;
  } steps[] = {{85.004, false, 85.0}, {84.996, false, 85.0}, {85.006, true, 85.01}, {85.01, false, 85.01}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.value);
    count.paints = 0;
    SetCtrlVal(b.panel, b.mean, s.value);
    pump(0.1);
    EXPECT_EQ(count.paints > 0, s.repainted);
    double shown = 0;
    GetCtrlVal(b.panel, b.mean, &shown);
    EXPECT_EQ(shown, s.shown);
  }
}
