/*
 * Passes plotting calls, addressed by panel and control number, on to the chart or graph widget
 * behind that pair. The widget is looked up anew on each call, and kUiBadControl is the answer
 * when none of the expected type is found. The plotting functions take one widget type each; the
 * two axis functions serve both, trying StripChart before XYGraph.
 */
#include "platform/panel_registry.h"
#include "platform/widgets.h"

int PlotStripChart(int panel, int control, const double* values, int count) {
  auto* chart = ControlAs<StripChart>(panel, control);
  if (!chart) return kUiBadControl;
  chart->append(values, count);
  return 0;
}

int SetStripChartPoints(int panel, int control, const double* values, int count, const double* times) {
  auto* chart = ControlAs<StripChart>(panel, control);
  if (!chart) return kUiBadControl;
  chart->setPoints(values, count, times);
  return 0;
}

int ClearStripChart(int panel, int control) {
  auto* chart = ControlAs<StripChart>(panel, control);
  if (!chart) return kUiBadControl;
  chart->clear();
  return 0;
}

int SetAxisScalingMode(int panel, int control, int axis, int mode, double min, double max) {
  QWidget* w = ControlWidget(panel, control);
  if (auto* chart = qobject_cast<StripChart*>(w)) {
    // Refused before anything changes, so the chart keeps its range.
    if (axis != VAL_LEFT_YAXIS) return kUiBadValue;
    chart->setYRange(min, max, mode == VAL_AUTOSCALE);
    return 0;
  }
  if (auto* graph = qobject_cast<XYGraph*>(w)) {
    // Here any axis other than VAL_XAXIS means the y axis.
    if (axis == VAL_XAXIS)
      graph->setXRange(min, max, mode == VAL_AUTOSCALE);
    else
      graph->setYRange(min, max, mode == VAL_AUTOSCALE);
    return 0;
  }
  return kUiBadControl;
}

// The three results are written without a null check, so pass valid pointers; they stay untouched
// when kUiBadControl is returned.
int GetAxisScalingMode(int panel, int control, int axis, int* mode, double* min, double* max) {
  QWidget* w = ControlWidget(panel, control);
  if (auto* chart = qobject_cast<StripChart*>(w)) {
    *mode = chart->autoscale() ? VAL_AUTOSCALE : VAL_MANUAL;
    *min = chart->yMin();
    *max = chart->yMax();
    return 0;
  }
  if (auto* graph = qobject_cast<XYGraph*>(w)) {
    bool autoscale = false;
    if (axis == VAL_XAXIS)
      graph->xRange(min, max, &autoscale);
    else
      graph->yRange(min, max, &autoscale);
    *mode = autoscale ? VAL_AUTOSCALE : VAL_MANUAL;
    return 0;
  }
  return kUiBadControl;
}

int PlotXY(int panel, int control, const double* x, const double* y, int count, int color) {
  auto* graph = ControlAs<XYGraph>(panel, control);
  if (!graph) return kUiBadControl;
  // fromRgb ignores the alpha byte, so 0x00FF00 draws opaque green.
  return graph->addPlot(x, y, count, QColor::fromRgb(QRgb(color)));
}

int DeleteGraphPlot(int panel, int control, int plot) {
  auto* graph = ControlAs<XYGraph>(panel, control);
  if (!graph) return kUiBadControl;
  graph->deletePlot(plot);
  return 0;
}
