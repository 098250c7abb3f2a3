// Recording runs against eight simulated TCP sensors, the program measured on its own
// thread (the simulator runs on another):
//  1. triggered: every sensor sends 200 frames/s. Frames sent against lines written, how
//     late a 10 ms timer fires (p99), the program's CPU in % of a core and per frame.
//  2. triggered, fast: every sensor sends 1000 frames/s. The same figures, and how long a
//     menu item waits to be handled: one is posted every 100 ms, as a click would queue it.
//  3. interval: one request a second. The program's CPU.
// After the three runs the floor (bench/floor_loop.h) runs at the rates of the triggered ones
// on the same machine, and the program's CPU per frame is printed as a multiple of it.
// Arguments: seconds of runs 1, 3 and 2 (default 30 60 30).

#include <vemo_sim/simulator.h>
#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "floor_loop.h"
#include "monitor/record_state.h"
#include "monitor/recording_run.h"
#include "monitor/sensor_controls.h"
#include "platform/dialogs.h"
#include "platform/panel_registry.h"
#include "platform/timeutil.h"
#include "platform/ui_runtime.h"
#include "sensor/link.h"
#include "station_bench.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

using namespace vemo;

namespace {
struct Delays {
  std::vector<double> seconds;
  double Percentile(int p) {
    if (seconds.empty()) return 0;
    std::sort(seconds.begin(), seconds.end());
    return seconds[std::min(seconds.size() - 1, seconds.size() * std::size_t(p) / 100)];
  }
};

struct RunFigures {
  double wall = 0, cpu = 0;
  long sent = 0, written = 0, dropped = 0;
  Delays timerLate, menuWait;
};

long AnswersSent(const std::vector<vemo_sim::Sensor*>& sensors) {
  long sent = 0;
  for (auto* s : sensors) sent += long(s->answersSent());
  return sent;
}

// Starts a run from the menu handler with eight fresh sensors sending `rateHz` frames/s
// when asked (a sensor of an earlier run would still be sending when the next run connects,
// and its frames before the run's orders would count as lost), and stops it after `seconds`
// (first silencing the sensors and giving the program a second to catch up when
// `silenceFirst`). With `menuAction`, that item is posted every 100 ms and the wait until it
// runs is measured.
RunFigures Run(vemo_sim::Simulator& sim, const QTemporaryDir& dir, double rateHz, double seconds, bool silenceFirst,
               QAction* menuAction = nullptr) {
  std::vector<vemo_sim::Sensor*> sensors = AddEightTcpSensors(sim, dir, rateHz);
  static_cast<ScriptedDialogs&>(Dialogs()).confirmAnswers = {1};  // overwrite the last run's files
  RunFigures f;
  double last = Timer();
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const double now = Timer();
    f.timerLate.seconds.push_back(std::max(0.0, now - last - 0.010));
    last = now;
  });
  double posted = -1;
  QTimer menu;
  QMetaObject::Connection handled;
  if (menuAction) {
    QObject::connect(&menu, &QTimer::timeout, [&] {
      if (posted >= 0) return;  // the last one is still waiting
      posted = Timer();
      QMetaObject::invokeMethod(
          menuAction, [menuAction] { menuAction->trigger(); }, Qt::QueuedConnection);
    });
    handled = QObject::connect(menuAction, &QAction::triggered, [&] {
      if (posted < 0) return;
      f.menuWait.seconds.push_back(Timer() - posted);
      posted = -1;
    });
  }
  if (silenceFirst)
    QTimer::singleShot(int(seconds * 1000), [&] {
      for (auto* s : sensors) {
        vemo_sim::Faults faults = s->faults();
        faults.silenceAfterAnswers = 0;
        s->setFaults(faults);
      }
    });
  QTimer::singleShot(int((seconds + (silenceFirst ? 1.0 : 0.0)) * 1000),
                     [] { RunMenuItem("CBF_MenuBarRunDataRec", mainpanelmenubar, MENUBAR_DATAREC_STOP, mainpanel); });
  QTimer::singleShot(0, [&] {
    tick.start(10);
    if (menuAction) menu.start(100);
    last = Timer();
  });
  // From the moment the run records: connecting the sensors at its start (with the waits of
  // the connection checks) happens once a shift and is no part of a value's cost.
  RunMenuItem("CBF_MenuBarRunDataRec", mainpanelmenubar, MENUBAR_DATAREC_START, mainpanel);
  const double cpu0 = ThreadCpuSeconds();
  const double t0 = Timer();
  AwaitRunEnd();
  f.wall = Timer() - t0;
  f.cpu = ThreadCpuSeconds() - cpu0;
  tick.stop();
  menu.stop();
  QObject::disconnect(handled);
  f.sent = AnswersSent(sensors) - long(sensors.size());  // less the version answers
  for (int n = 1; n <= kSensors; ++n) {
    f.written += CountLines(rec[n].recordFileName);
    f.dropped += rec[n].framesDropped;
  }
  return f;
}

void PrintTriggered(const char* title, double seconds, RunFigures& f) {
  std::printf("%s, %.0f s:\n", title, seconds);
  std::printf("  frames sent %ld, lines written %ld, lost %ld (dropped by a full link %ld)\n", f.sent, f.written,
              f.sent - f.written, f.dropped);
  std::printf("  10 ms timer late by p99 %.1f ms, max %.1f ms (target p99 <= 50 ms)\n",
              1e3 * f.timerLate.Percentile(99), 1e3 * f.timerLate.Percentile(100));
  std::printf("  program CPU %.1f %% of a core, %.1f us per frame\n", 100 * f.cpu / f.wall,
              f.written > 0 ? 1e6 * f.cpu / double(f.written) : 0.0);
}

// The floor at the same rate, both ways of writing, and the program's multiple of each.
void PrintAgainstFloor(double rateHz, double seconds, const RunFigures& f) {
  if (f.written <= 0 || std::getenv("VEMO_BENCH_NO_FLOOR")) return;  // (a profile of the program alone)
  const double program = 1e6 * f.cpu / double(f.written);
  for (FloorWrites writes : {FloorWrites::PerLine, FloorWrites::PerTurn}) {
    const FloorFigures floor = RunFloor(8, rateHz, seconds, writes);
    std::printf("  floor, %s: %.1f us per frame (%ld lost); the program costs %.2f x the floor\n",
                writes == FloorWrites::PerLine ? "a write per line" : "a write per turn", floor.CpuMicrosPerFrame(),
                floor.Lost(), program / floor.CpuMicrosPerFrame());
  }
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  const double triggeredSeconds = argc > 1 ? std::atof(argv[1]) : 30;
  const double intervalSeconds = argc > 2 ? std::atof(argv[2]) : 60;
  const double fastSeconds = argc > 3 ? std::atof(argv[3]) : 30;
  QTemporaryDir dir;
  if (!StartStation(dir)) return 1;
  vemo_sim::Simulator sim;

  // 1. Triggered, 200 frames/s.
  SetCtrlVal(recordconfpanel, RECORDCONFPANEL_MODE, 2);
  RunFigures t = Run(sim, dir, 200, triggeredSeconds, true);
  PrintTriggered("triggered, 8 TCP sensors x 200 frames/s", triggeredSeconds, t);
  std::printf("  (target <= 50 us per frame, 0 lost)\n");

  RunFigures fast;
  // 2. Triggered, 1000 frames/s, a menu item posted meanwhile (showing sensors 1 to 4,
  // which are shown already: nothing changes on the screen).
  if (fastSeconds > 0) {
    auto* view = PanelOf(mainpanel)->root->findChild<QAction*>(CtrlInfoOf(MENUBAR_VIEW_SENSORS1TO4)->name);
    fast = Run(sim, dir, 1000, fastSeconds, true, view);
    PrintTriggered("triggered, 8 TCP sensors x 1000 frames/s", fastSeconds, fast);
    std::printf("  (target <= 30 us per frame, 0 lost)\n");
    std::printf("  a menu item waits p50 %.1f ms, p99 %.1f ms, max %.1f ms (%zu posted)\n",
                1e3 * fast.menuWait.Percentile(50), 1e3 * fast.menuWait.Percentile(99),
                1e3 * fast.menuWait.Percentile(100), fast.menuWait.seconds.size());
  }

  // 3. Interval, one request a second.
  SetCtrlVal(recordconfpanel, RECORDCONFPANEL_MODE, 1);
  SetCtrlVal(recordconfpanel, RECORDCONFPANEL_INTERVAL, 1);
  RunFigures i = Run(sim, dir, 200, intervalSeconds, false);
  std::printf("interval 1 s, 8 TCP sensors, %.0f s: %ld lines\n", intervalSeconds, i.written);
  std::printf("  program CPU %.2f %% of a core (target <= 3 %%)\n", 100 * i.cpu / i.wall);
  DisconnectTcpIp();

  // 4. The floor at the rates of runs 1 and 2 (once the station's runs are over: nothing of
  // the floor's sensors or files is around while the station records).
  std::printf("the floor, 8 TCP sensors x 200 frames/s (target: the program <= 2 x the floor):\n");
  PrintAgainstFloor(200, triggeredSeconds, t);
  if (fastSeconds > 0) {
    std::printf("the floor, 8 TCP sensors x 1000 frames/s (target: the program <= 1.5 x the floor):\n");
    PrintAgainstFloor(1000, fastSeconds, fast);
  }
  return 0;
}
