// A shift unattended: the station records eight simulated TCP sensors, each sending 200
// frames/s, through the real event loop (the run started from the Data recording menu) for
// the time given, and resident memory is sampled every 10 s while it runs.
// Prints the slope of resident memory in MB per hour over the second half of the run (a
// least-squares line through the samples), frames sent against lines written (every file
// checked for whole lines), and the program's CPU on its own thread (the simulator runs
// on another thread of this process; its memory counts in the resident figure too).
// Usage: soak_run [minutes, default 10]. Targets: slope <= 1 MB/h, 0 lost.

#include <vemo_sim/simulator.h>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "cpu_time.h"
#include "monitor/record_state.h"
#include "monitor/recording_run.h"
#include "monitor/sensor_controls.h"
#include "platform/panel_registry.h"
#include "platform/timeutil.h"
#include "platform/ui_runtime.h"
#include "sensor/link.h"
#include "station_bench.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

using namespace vemo;

namespace {
constexpr double kSampleSeconds = 10;

double ResidentMb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return -1;
}

// Triggers an item of the main window's menu bar as a click does.
void MenuItem(int item) {
  auto* action = PanelOf(mainpanel)->root->findChild<QAction*>(CtrlInfoOf(item)->name);
  if (action) action->trigger();
}

struct MemorySample {
  double t, mb;
};

// Least-squares slope of the samples from `from` seconds on, in MB per hour.
double SlopeMbPerHour(const std::vector<MemorySample>& samples, double from) {
  double n = 0, st = 0, sm = 0, stt = 0, stm = 0;
  for (const MemorySample& s : samples) {
    if (s.t < from) continue;
    n += 1;
    st += s.t;
    sm += s.mb;
    stt += s.t * s.t;
    stm += s.t * s.mb;
  }
  const double d = n * stt - st * st;
  return n < 2 || d == 0 ? 0 : (n * stm - st * sm) / d * 3600.0;
}

struct FileCheck {
  long lines = 0;   // data lines (after the three header lines)
  long broken = 0;  // lines without their line end or with another field count
};

// Streams a data file: counts its data lines and those that are not whole (a line cut off
// or two lines glued together have another number of tab-separated fields).
FileCheck CheckFile(const std::string& path) {
  FileCheck c;
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly)) {
    c.broken = -1;
    return c;
  }
  long lineNo = 0;
  qsizetype fields = -1;
  while (!f.atEnd()) {
    const QByteArray line = f.readLine();
    if (++lineNo <= 3) continue;
    ++c.lines;
    const qsizetype n = line.count('\t');
    if (fields < 0) fields = n;
    if (!line.endsWith("\r\n") || n != fields) ++c.broken;
  }
  return c;
}
}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  const double minutes = argc > 1 ? std::atof(argv[1]) : 10;
  if (!(minutes > 0)) {
    std::fprintf(stderr, "usage: soak_run [minutes, default 10]\n");
    return 2;
  }
  const double seconds = minutes * 60;
  QTemporaryDir dir;
  if (!StartStation(dir)) return 1;
  vemo_sim::Simulator sim;
  std::vector<vemo_sim::Sensor*> sensors = AddEightTcpSensors(sim, dir, 200);
  SetCtrlVal(recordconfpanel, RECORDCONFPANEL_MODE, 2);

  std::vector<MemorySample> samples;
  double t0 = 0;
  QTimer sampler;
  QObject::connect(&sampler, &QTimer::timeout, [&] {
    const MemorySample s{Timer() - t0, ResidentMb()};
    samples.push_back(s);
    if (samples.size() % 6 == 0) {
      long written = 0;
      for (int n = 1; n <= kSensors; ++n) written += rec[n].linesWritten;
      std::printf("  %6.0f s: resident %7.2f MB, lines written %ld\n", s.t, s.mb, written);
      std::fflush(stdout);
    }
  });
  // The sensors fall silent at the end and the program gets a second to take what is on
  // its way before the run stops: every frame sent is one that could be written.
  QTimer::singleShot(int(seconds * 1000), [&] {
    for (auto* s : sensors) {
      vemo_sim::Faults f = s->faults();
      f.silenceAfterAnswers = 0;
      s->setFaults(f);
    }
  });
  QTimer::singleShot(int((seconds + 1.0) * 1000), [] { MenuItem(MENUBAR_DATAREC_STOP); });

  std::printf("soak: 8 TCP sensors x 200 frames/s, triggered, %.1f min; resident memory every %.0f s\n", minutes,
              kSampleSeconds);
  std::fflush(stdout);
  double cpu0 = 0, processCpu0 = 0, wall = 0, cpu = 0, processCpu = 0;
  // As the operator starts it: Data recording > Start, from the window's event loop; the
  // run's loop goes on inside that item's handler until Stop. Started from a timer, as a
  // click comes from the window system: a zero-time single shot is a posted event, and
  // inside the handling of a posted event Qt holds back the window's drawing requests
  // (posted events themselves), so nothing would be drawn during the run.
  QTimer::singleShot(50, [&] {
    t0 = Timer();
    samples.push_back({0, ResidentMb()});
    sampler.start(int(kSampleSeconds * 1000));
    cpu0 = ThreadCpuSeconds();
    processCpu0 = CpuSeconds();
    MenuItem(MENUBAR_DATAREC_START);
    AwaitRunEnd();
    wall = Timer() - t0;
    cpu = ThreadCpuSeconds() - cpu0;
    processCpu = CpuSeconds() - processCpu0;
    sampler.stop();
    QCoreApplication::quit();
  });
  app.exec();

  long sent = 0, written = 0, counted = 0, failed = 0, broken = 0;
  for (int n = 1; n <= kSensors; ++n) {
    sent += long(sensors[n - 1]->answersSent()) - 1;  // less the version answer
    const FileCheck c = CheckFile(rec[n].recordFileName);
    written += c.lines;
    broken += c.broken;
    counted += rec[n].linesWritten;
    failed += rec[n].linesFailed;
  }
  const double first = samples.empty() ? 0 : samples.front().mb;
  const double last = samples.empty() ? 0 : samples.back().mb;
  std::printf("run %.0f s, %zu samples: resident %.2f MB at the start, %.2f MB at the end\n", wall, samples.size(),
              first, last);
  std::printf("  slope over the second half %+.2f MB/h (target <= 1 MB/h); whole run %+.2f MB/h\n",
              SlopeMbPerHour(samples, seconds / 2), SlopeMbPerHour(samples, 0));
  std::printf(
      "  frames sent %ld, lines written %ld, lost %ld (target 0); lines not whole %ld, "
      "write failures %ld, lines counted %ld\n",
      sent, written, sent - written, broken, failed, counted);
  std::printf("  program CPU %.1f %% of a core (its own thread; with the simulator %.1f %%)\n", 100 * cpu / wall,
              100 * processCpu / wall);
  DisconnectTcpIp();
  return 0;
}
