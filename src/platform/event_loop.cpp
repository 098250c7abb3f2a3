#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include "platform/timeutil.h"
#include "platform/ui_runtime.h"

int InitUserInterface(int argc, char** argv) {
  if (QApplication::instance()) return 0;
  static int s_argc = argc;
  // QApplication keeps the reference; it must outlive the call.
  static QApplication* app = new QApplication(s_argc, argv);
  return app ? 0 : -1;
}

int RunUserInterface() { return QApplication::exec(); }

void QuitUserInterface(int code) { QCoreApplication::exit(code); }

void ProcessSystemEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

namespace {
// While waits are going on, a 1 ms precise timer bounds how long the loop sleeps when no
// event arrives; it stops by itself shortly after the last wait.
QTimer* WaitTick() {
  static QTimer* tick = [] {
    auto* t = new QTimer(QCoreApplication::instance());
    t->setTimerType(Qt::PreciseTimer);
    t->setInterval(1);
    return t;
  }();
  return tick;
}
double lastWait = -1;
}  // namespace

void ProcessSystemEventsWaiting() {
  QTimer* tick = WaitTick();
  lastWait = Timer();
  if (!tick->isActive()) {
    QObject::connect(tick, &QTimer::timeout, tick, [tick] {
      if (Timer() - lastWait > 0.05) {
        tick->stop();
        tick->disconnect();
      }
    });
    tick->start();
  }
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void DelayWithEventProcessing(double seconds) {
  const double start = Timer();
  while (Timer() - start < seconds) ProcessSystemEventsWaiting();
}
