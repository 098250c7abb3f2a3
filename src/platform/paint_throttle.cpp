#include "platform/paint_throttle.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {
constexpr qint64 kFrameMs = 33;

// Holds back a window's update request that comes sooner than one frame after the last
// drawing and posts it again when the frame is due. Qt collects the dirty regions
// meanwhile and sends no further request until this one is handled.
class PaintThrottle : public QObject {
 public:
  explicit PaintThrottle(QWidget* window) : QObject(window), window_(window) { clock_.start(); }

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::UpdateRequest) return false;
    const qint64 since = clock_.elapsed() - lastPaint_;
    if (since >= kFrameMs) {
      lastPaint_ = clock_.elapsed();
      return false;
    }
    if (!pending_) {
      pending_ = true;
      QPointer<QWidget> w = window_;
      QTimer::singleShot(int(kFrameMs - since), this, [this, w] {
        pending_ = false;
        if (w) QCoreApplication::postEvent(w, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
      });
    }
    return true;
  }

 private:
  QWidget* window_;
  QElapsedTimer clock_;
  qint64 lastPaint_ = -kFrameMs;
  bool pending_ = false;
};
}  // namespace

void ThrottlePainting(QWidget* window) { window->installEventFilter(new PaintThrottle(window)); }
