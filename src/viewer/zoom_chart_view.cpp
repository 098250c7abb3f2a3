/*
 * Turns wheel, key and mouse input on a chart into a new time range for the window. Wheel, keys
 * and middle drag end in Zoom, Pan or the window's ResetZoom. Zoom and Pan read the range from the
 * window, compute the new one and hand it back, so the view keeps no range of its own. Other input
 * goes on to QChartView.
 */
#include "viewer/zoom_chart_view.h"

#include <QKeyEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "viewer/viewer_window.h"

namespace vemo::viewer {

ZoomChartView::ZoomChartView(QChart* chart, ViewerWindow* window) : QChartView(chart), window_(window) {
  setRubberBand(QChartView::HorizontalRubberBand);
  setRenderHint(QPainter::Antialiasing);
  setFocusPolicy(Qt::StrongFocus);
}

void ZoomChartView::wheelEvent(QWheelEvent* e) {
  // Qt reports 120 for one notch of a common wheel; finer devices give fractions of a step.
  const double steps = e->angleDelta().y() / 120.0;
  if (steps == 0) return;
  if (e->modifiers() & Qt::ShiftModifier) return Pan(-0.1 * steps);
  const QRectF area = chart()->plotArea();
  // Beside the plot area the pointer counts as its nearer edge, which keeps the pivot within the
  // range.
  const double at = std::clamp((e->position().x() - area.left()) / area.width(), 0.0, 1.0);
  // Two notches up leave 0.64 of the range, and two down undo it exactly.
  Zoom(std::pow(0.8, steps), at);
}

void ZoomChartView::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal: Zoom(0.5, 0.5); break;
    case Qt::Key_Minus: Zoom(2, 0.5); break;
    case Qt::Key_Left: Pan(-0.2); break;
    case Qt::Key_Right: Pan(0.2); break;
    case Qt::Key_Home:
    case Qt::Key_0: window_->ResetZoom(); break;
    default: QChartView::keyPressEvent(e);
  }
}

void ZoomChartView::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::MiddleButton) {
    panFrom_ = e->position().x();
    return;
  }
  QChartView::mousePressEvent(e);
}

void ZoomChartView::mouseMoveEvent(QMouseEvent* e) {
  if (e->buttons() & Qt::MiddleButton) {
    const double dx = e->position().x() - panFrom_;
    // Moves the start along, so the next event pans by its own step and not by the whole drag
    // again.
    panFrom_ = e->position().x();
    Pan(-dx / chart()->plotArea().width());
    return;
  }
  QChartView::mouseMoveEvent(e);
}

void ZoomChartView::Zoom(double factor, double at) {
  const auto [t0, t1] = window_->Range();
  const double pivot = t0 + at * (t1 - t0);
  // The pivot stays at its place on the screen: range 0 to 10, at 0.25 and factor 0.5 give pivot
  // 2.5 and the range 1.25 to 6.25.
  window_->SetRange(pivot - (pivot - t0) * factor, pivot + (t1 - pivot) * factor);
}

void ZoomChartView::Pan(double share) {
  const auto [t0, t1] = window_->Range();
  const double d = share * (t1 - t0);
  window_->SetRange(t0 + d, t1 + d);
}

}  // namespace vemo::viewer
