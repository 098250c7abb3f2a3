// The monitoring station as the recording benchmarks run it: the program offscreen in a
// folder of its own, eight simulated TCP sensors configured on the panels, files into
// data/, GF, PP and VECTOR recorded.
#pragma once

#include <vemo_sim/simulator.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "app/startup.h"
#include "monitor/config/config_panels.h"
#include "monitor/sensor_controls.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/ui_runtime.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

// CPU time of the calling thread: the program's own, without the simulator's thread.
inline double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Data lines of a recorded file (its header has three lines).
inline long CountLines(const std::string& path) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  return long(f.readAll().count("\r\n")) - 3;
}

// Loads the panels into `dir` and initialises the program; false when the panel bundles
// are not next to the benchmark.
inline bool StartStation(const QTemporaryDir& dir) {
  using namespace vemo;
  SetProjectDir(dir.path().toStdString());
  for (const char* b : {"VemoMonitoringV43.rcc", "VemoMonitoringConfV43.rcc", "VemoMonitoringToolsV43.rcc",
                        "VemoMonitoringPWCtrlV43.rcc"})
    QFile::copy(QDir(QCoreApplication::applicationDirPath()).filePath(b), dir.filePath(b));
  SetDialogProvider(std::make_unique<ScriptedDialogs>());
  RegisterAllCallbacks();
  if (!LoadAllPanels()) {
    std::fprintf(stderr, "panels not found next to the program\n");
    return false;
  }
  InitAll();
  return true;
}

// Eight TCP sensors sending `rateHz` frames a second when asked to send on their own,
// configured as sensors 1 to 8, recording into dir/data.
inline std::vector<vemo_sim::Sensor*> AddEightTcpSensors(vemo_sim::Simulator& sim, const QTemporaryDir& dir,
                                                         double rateHz) {
  using namespace vemo;
  std::vector<vemo_sim::Sensor*> sensors;
  for (int n = 1; n <= kSensors; ++n) {
    vemo_sim::SensorOptions o;
    o.triggerRateHz = rateHz;
    o.seed = std::uint32_t(n);
    sensors.push_back(&sim.addTcp(o));
    const std::string name = "Line" + std::to_string(n);
    const SensorConfRowControls& row = ConfRowOf(n);
    SetCtrlVal(sensconfpanel, row.enable, 1);
    EnableSensor(n);  // as the switch's commit does
    SetCtrlVal(sensconfpanel, row.name, name);
    SetCtrlVal(sensconfpanel, row.protocol, 1);
    SetCtrlVal(sensconfpanel, row.ipAddress, "127.0.0.1");
    SetCtrlVal(sensconfpanel, row.portNumber, std::to_string(sim.tcpPort(*sensors.back())));
    SetCtrlVal(BlockOf(n).panel, BlockOf(n).name, name);
    SetCtrlVal(BlockOf(n).panel, BlockOf(n).setValue, 85.0);
    SetCtrlVal(BlockOf(n).panel, BlockOf(n).tolerance, 1.0);
  }
  const std::string data = dir.filePath("data").toStdString();
  QDir().mkpath(QString::fromStdString(data));
  SetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_DIRECTORY, data);
  SetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_MANUALLY, 0);
  SetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_AUTOMATICALLY, 1);
  for (int c : {RECORDCONFPANEL_SAVE_GF, RECORDCONFPANEL_SAVE_PP, RECORDCONFPANEL_SAVE_VECTOR})
    SetCtrlVal(recordconfpanel, c, 1);
  // The panels follow the configuration as after loading a file: the sensors' blocks (GF,
  // mean, chart ...) are shown, and drawn while the run goes on, as on the station.
  InitConfigurationPanel();
  // As the program shows them at its start: the panel of sensors 1 to 4 in the window, the
  // one of sensors 5 to 8 hidden behind it (otherwise it covers the first and nothing of
  // the first four sensors is ever drawn).
  SetPanelPos(sens1234panel, 22, 0);
  SetPanelPos(sens5678panel, 22, 0);
  DisplayPanel(mainpanel);
  DisplayPanel(sens1234panel);
  HidePanel(sens5678panel);
  return sensors;
}
