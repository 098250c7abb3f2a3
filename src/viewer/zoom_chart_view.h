// A chart view over the viewer's time axis: wheel and keys zoom and pan it, a drag with the
// left button zooms to the range it covers (the chart's rubber band), the right button
// zooms out, the middle button pans. The time chart and the control charts share it.
#pragma once

#include <QChartView>

namespace vemo::viewer {

class ViewerWindow;

class ZoomChartView : public QChartView {
 public:
  ZoomChartView(QChart* chart, ViewerWindow* window);

 protected:
  void wheelEvent(QWheelEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;

 private:
  void Zoom(double factor, double at);
  void Pan(double share);
  ViewerWindow* window_;
  double panFrom_ = 0;
};

}  // namespace vemo::viewer
