// Recording runs against eight simulated TCP sensors, the program measured on its own
// thread (the simulator runs on another):
//  1. triggered: every sensor sends 200 frames/s for 30 s. Frames sent against lines
//     written, how late a 10 ms timer fires (p99), the program's CPU.
//  2. interval: one request a second for 60 s. The program's CPU.
// Arguments: triggered seconds and interval seconds (default 30 60).

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>
#include <vemo_sim/simulator.h>

#include "station_bench.h"
#include "monitor/record_state.h"
#include "monitor/recording_run.h"
#include "monitor/sensor_controls.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/timeutil.h"
#include "platform/ui_runtime.h"
#include "sensor/link.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

using namespace vemo;

namespace {
struct RunFigures {
  double wall = 0, cpu = 0, latencyP99 = 0, latencyMax = 0;
};

// Starts a run from the menu handler, stops it after `seconds` (first silencing the
// sensors and giving the program a second to catch up when `silenceFirst`).
RunFigures Run(double seconds, std::vector<vemo_sim::Sensor*>& sensors, bool silenceFirst) {
  std::vector<double> late;
  double last = Timer();
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const double now = Timer();
    late.push_back(std::max(0.0, now - last - 0.010));
    if (getenv("VEMO_BENCH_TRACE") && late.back() > 0.05)
      std::fprintf(stderr, "late %.0f ms at %.2f s, recordPoll %d\n", 1e3 * late.back(), now, recordPoll);
    last = now;
  });
  if (silenceFirst)
    QTimer::singleShot(int(seconds * 1000), [&] {
      for (auto* s : sensors) {
        vemo_sim::Faults f = s->faults();
        f.silenceAfterAnswers = 0;
        s->setFaults(f);
      }
    });
  QTimer::singleShot(int((seconds + (silenceFirst ? 1.0 : 0.0)) * 1000),
                     [] { CBF_MenuBarRunDataRec(mainpanelmenubar, MENUBAR_DATAREC_STOP, nullptr, mainpanel); });
  RunFigures f;
  QTimer::singleShot(0, [&] {
    tick.start(10);
    last = Timer();
  });
  const double cpu0 = ThreadCpuSeconds();
  const double t0 = Timer();
  CBF_MenuBarRunDataRec(mainpanelmenubar, MENUBAR_DATAREC_START, nullptr, mainpanel);
  AwaitRunEnd();
  f.wall = Timer() - t0;
  f.cpu = ThreadCpuSeconds() - cpu0;
  tick.stop();
  std::sort(late.begin(), late.end());
  if (!late.empty()) {
    f.latencyP99 = late[std::min(late.size() - 1, late.size() * 99 / 100)];
    f.latencyMax = late.back();
  }
  return f;
}
}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  const double triggeredSeconds = argc > 1 ? std::atof(argv[1]) : 30;
  const double intervalSeconds = argc > 2 ? std::atof(argv[2]) : 60;
  QTemporaryDir dir;
  if (!StartStation(dir)) return 1;
  vemo_sim::Simulator sim;
  std::vector<vemo_sim::Sensor*> sensors = AddEightTcpSensors(sim, dir, 200);

  // 1. Triggered.
  SetCtrlVal(recordconfpanel, RECORDCONFPANEL_MODE, 2);
  RunFigures t = Run(triggeredSeconds, sensors, true);
  long sent = 0, written = 0;
  for (int n = 1; n <= kSensors; ++n) {
    sent += long(sensors[n - 1]->answersSent()) - 1;  // less the version answer
    written += CountLines(rec[n].recordFileName);
  }
  std::printf("triggered, 8 TCP sensors x 200 frames/s, %.0f s:\n", triggeredSeconds);
  std::printf("  frames sent %ld, lines written %ld, lost %ld\n", sent, written, sent - written);
  std::printf("  10 ms timer late by p99 %.1f ms, max %.1f ms (target p99 <= 50 ms)\n",
              1e3 * t.latencyP99, 1e3 * t.latencyMax);
  std::printf("  program CPU %.1f %% of a core (target <= 60 %%)\n", 100 * t.cpu / t.wall);

  // 2. Interval, one request a second.
  for (auto* s : sensors) s->setFaults(vemo_sim::Faults{});
  SetCtrlVal(recordconfpanel, RECORDCONFPANEL_MODE, 1);
  SetCtrlVal(recordconfpanel, RECORDCONFPANEL_INTERVAL, 1);
  static_cast<ScriptedDialogs&>(Dialogs()).confirmAnswers = {1};  // overwrite the files
  RunFigures i = Run(intervalSeconds, sensors, false);
  long lines = 0;
  for (int n = 1; n <= kSensors; ++n) lines += CountLines(rec[n].recordFileName);
  std::printf("interval 1 s, 8 TCP sensors, %.0f s: %ld lines\n", intervalSeconds, lines);
  std::printf("  program CPU %.2f %% of a core (target <= 3 %%)\n", 100 * i.cpu / i.wall);
  DisconnectTcpIp();
  return 0;
}
