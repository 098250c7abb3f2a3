/*
 * Applies the axis limits typed on scaleaxispanel to the graph of the correction curve. The reset
 * takes the same path, so the controls and the graph agree afterwards.
 */
#include "calib/scale_axis.h"

#include "platform/dialogs.h"
#include "platform/ui_runtime.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

namespace vemo {

void ScaleAxis() {
  double ymax = 0, ymin = 0, xmax = 0, xmin = 0;
  GetCtrlVal(scaleaxispanel, SCALEAXISPANEL_YMAX, &ymax);
  GetCtrlVal(scaleaxispanel, SCALEAXISPANEL_YMIN, &ymin);
  GetCtrlVal(scaleaxispanel, SCALEAXISPANEL_XMAX, &xmax);
  GetCtrlVal(scaleaxispanel, SCALEAXISPANEL_XMIN, &xmin);
  // Equal limits are refused too, and the axis then keeps its scaling.
  if (xmax > xmin)
    SetAxisScalingMode(calibpanel2, CALIBPANEL2_GRAPH, VAL_XAXIS, VAL_MANUAL, xmin, xmax);
  else
    MessagePopup("ATTENTION!", "X AXIS MIN must be lower than X AXIS MAX");
  if (ymax > ymin)
    SetAxisScalingMode(calibpanel2, CALIBPANEL2_GRAPH, VAL_LEFT_YAXIS, VAL_MANUAL, ymin, ymax);
  else
    MessagePopup("ATTENTION!", "Y AXIS MIN must be lower than Y AXIS MAX");
}

void ScaleAxisReset() {
  // The defaults go into the controls first because ScaleAxis reads them from there. Both ranges
  // extend past 2000.0, the largest sensor value.
  SetCtrlVal(scaleaxispanel, SCALEAXISPANEL_YMAX, 2200.0);
  SetCtrlVal(scaleaxispanel, SCALEAXISPANEL_YMIN, 0.0);
  SetCtrlVal(scaleaxispanel, SCALEAXISPANEL_XMAX, 2100.0);
  SetCtrlVal(scaleaxispanel, SCALEAXISPANEL_XMIN, 0.0);
  ScaleAxis();
}

}  // namespace vemo
