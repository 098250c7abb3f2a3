// Resident memory of the program while a sensor on a pseudo-terminal sends data frames
// unasked (200 per second) to an idle scope, then while the scope's live loop runs.
// Usage: scope_soak [seconds per phase, default 300]. The figure to watch: resident
// memory at the end minus at the start (target: within 2 MB).

#include <vemo_sim/simulator.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/startup.h"
#include "cpu_time.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/timeutil.h"
#include "platform/ui_runtime.h"
#include "scope/connection_panel.h"
#include "scope/exchanges.h"
#include "sensor/frame_codec.h"
#include "sensor/link.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

namespace {
double ResidentMb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return -1;
}

bool CopyBundles(const QString& to) {
  for (const char* b : {"VemoMonitoringV43.rcc", "VemoMonitoringConfV43.rcc", "VemoMonitoringToolsV43.rcc",
                        "VemoMonitoringPWCtrlV43.rcc"})
    if (!QFile::copy(QDir(QCoreApplication::applicationDirPath()).filePath(b), QDir(to).filePath(b))) return false;
  return true;
}

// Waits while the event loop runs, printing resident memory every minute.
void Phase(const char* name, double seconds) {
  const double start = Timer();
  for (double next = 60; Timer() - start < seconds; next += 60) {
    DelayWithEventProcessing(std::min(next, seconds) - (Timer() - start));
    std::printf("  %s %5.0f s: resident %.2f MB\n", name, Timer() - start, ResidentMb());
    std::fflush(stdout);
  }
}
}  // namespace

int main(int argc, char** argv) {
  using namespace vemo;
  const double phase = argc > 1 ? std::atof(argv[1]) : 300.0;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  QTemporaryDir dir;
  if (!dir.isValid() || !CopyBundles(dir.path())) {
    std::fprintf(stderr, "panels not found next to the program\n");
    return 1;
  }
  SetProjectDir(dir.path().toStdString());
  SetDialogProvider(std::make_unique<ScriptedDialogs>());
  RegisterAllCallbacks();
  if (!LoadAllPanels()) return 1;
  InitAll();

  vemo_sim::Simulator sim;
  vemo_sim::SensorOptions opts;
  opts.triggerRateHz = 200;
  const std::string link = dir.filePath("com3").toStdString();
  vemo_sim::Sensor& sensor = sim.addPty(opts, link);
  QFile ini(dir.filePath("ComPorts.ini"));
  if (!ini.open(QIODevice::WriteOnly)) return 1;
  ini.write(("COM3 = " + link + "\n").c_str());
  ini.close();
  SetCtrlVal(interfacepanel, INTERFACEPANEL_PROTOCOL, 0);
  SetCtrlVal(interfacepanel, INTERFACEPANEL_COMPORT, 3);
  TryToConnect();
  std::string status;
  GetCtrlVal(parapanel, PARAPANEL_STATUS, &status);
  if (status != sensor.options().version) {
    std::fprintf(stderr, "no connection: %s\n", status.c_str());
    return 1;
  }
  DelayWithEventProcessing(2.0);  // settle what the start allocates once
  const double startMb = ResidentMb();
  std::printf("start: resident %.2f MB; the sensor now sends 200 data frames/s unasked\n", startMb);

  // The sensor sends on its own, as on every trigger; the scope is idle.
  FillTxBuf(ORD_AUTOSEND, 1);
  Exchange(0, szWriteBuf, kFrameBytes, Await::Nothing);
  const double cpu0 = CpuSeconds();
  Phase("idle", phase);
  const double idleCpu = CpuSeconds() - cpu0;
  const double idleMb = ResidentMb();

  std::printf("GO: the live loop runs while the sensor keeps sending\n");
  QTimer::singleShot(int(phase * 1000), [] { scopePolling = 0; });
  const double goStart = Timer();
  const double cpu1 = CpuSeconds();
  GetData();
  const double goCpu = CpuSeconds() - cpu1;
  const double goWall = Timer() - goStart;
  const double endMb = ResidentMb();

  std::printf("idle %.0f s: resident %.2f MB (%+.2f MB), CPU %.1f %% of a core\n", phase, idleMb, idleMb - startMb,
              100 * idleCpu / phase);
  std::printf("GO %.0f s: resident %.2f MB, CPU %.1f %% of a core, %zu frames received by the sensor\n", goWall, endMb,
              100 * goCpu / goWall, sensor.receivedCount());
  std::printf("resident memory end - start: %+.2f MB (target within 2 MB)\n", endMb - startMb);
  FillTxBuf(ORD_AUTOSEND, 0);
  Exchange(0, szWriteBuf, kFrameBytes, Await::Nothing);
  return 0;
}
