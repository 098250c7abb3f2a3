#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>
#include <QSocketNotifier>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/command_args.h"
#include "platform/display_check.h"
#include "platform/timeutil.h"
#include "platform/ui_runtime.h"

namespace {
// Every window and dialog without an icon of its own shows the program's (window lists,
// task bars); it is built into the program, so a copy run from a USB stick has it too.
void SetProgramIcon() { QApplication::setWindowIcon(QIcon(QStringLiteral(":/vemo/vemo-monitoring.png"))); }
}  // namespace

int InitUserInterface(int argc, char** argv) {
  if (QApplication::instance()) {
    SetProgramIcon();
    return 0;
  }
  // Qt aborts the process when it cannot reach the display; check first, so that the
  // program ends with its own code and names the display.
  if (const std::string problem = DisplayProblem(argc, argv); !problem.empty()) {
    std::fprintf(stderr, "vemo-monitoring: %s\n", problem.c_str());
    return -1;
  }
  static int s_argc = argc;
  // QApplication keeps the reference; it must outlive the call.
  static QApplication* const app = new QApplication(s_argc, argv);
  (void)app;
  SetProgramIcon();
  return 0;
}

std::vector<std::string> UnusedCommandLineArguments() {
  std::vector<std::string> unused;
  const QStringList args = QCoreApplication::arguments();
  for (qsizetype i = 1; i < args.size(); ++i) unused.push_back(args[i].toStdString());
  return unused;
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

void ProcessSystemEventsUntil(double deadline) {
  static QTimer* alarm = [] {
    auto* t = new QTimer(QCoreApplication::instance());
    t->setSingleShot(true);
    t->setTimerType(Qt::PreciseTimer);
    return t;
  }();
  const double left = deadline - Timer();
  if (left <= 0) {
    ProcessSystemEvents();
    return;
  }
  alarm->start(int(left * 1000) + 1);
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void DelayWithEventProcessing(double seconds) {
  const double start = Timer();
  while (Timer() - start < seconds) ProcessSystemEventsWaiting();
}

void PostDelayedCall(void (*fn)(void* data), void* data, double seconds) {
  PostDelayedCall([fn, data] { fn(data); }, seconds);
}

void PostDelayedCall(std::function<void()> fn, double seconds) {
  // Precise: a run's interval ticks come from here, and a coarse timer may be 5 % late.
  QTimer::singleShot(std::max(0, int(seconds * 1000)), Qt::PreciseTimer, QCoreApplication::instance(), std::move(fn));
}

namespace {
int g_signalPipe[2] = {-1, -1};
void (*g_terminationHandler)() = nullptr;

void OnSignal(int) {
  const char c = 1;
  [[maybe_unused]] const auto n = ::write(g_signalPipe[1], &c, 1);
}
}  // namespace

void SetTerminationHandler(void (*handler)()) {
  g_terminationHandler = handler;
  if (g_signalPipe[0] >= 0) return;
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
    char c;
    [[maybe_unused]] const auto n = ::read(g_signalPipe[0], &c, 1);
    if (g_terminationHandler) g_terminationHandler();
  });
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);
}
