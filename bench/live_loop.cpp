// Rate of the scope's live loop against a simulated sensor with no answer latency over
// TCP on loopback, beside the bound of one cycle per (25 ms pause + answer time), and the
// program's CPU time per cycle.

#include <vemo_sim/simulator.h>
#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/startup.h"
#include "cpu_time.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/timeutil.h"
#include "platform/ui_runtime.h"
#include "scope/connection_panel.h"
#include "scope/exchanges.h"
#include "scope/scope_state.h"
#include "sensor/command_exchanges.h"
#include "sensor/frame_codec.h"
#include "sensor/link.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

// Runs the station's own panels and connection code against a simulated sensor in two phases over
// one connection. The first times single data exchanges and takes their median as the answer time.
// The second lets the live loop run until a timer ends it, then sets the cycles the sensor counted
// against the bound from the first phase.
int main(int argc, char** argv) {
  using namespace vemo;
  // Has to precede QApplication, which picks its platform plugin when constructed; the 0 keeps a
  // value already set in the environment.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  SetDialogProvider(std::make_unique<ScriptedDialogs>());
  RegisterAllCallbacks();
  if (!LoadAllPanels()) {
    std::fprintf(stderr, "panels not found next to the program\n");
    return 1;
  }
  InitAll();

  vemo_sim::Simulator sim;
  vemo_sim::SensorOptions opts;
  vemo_sim::Sensor& sensor = sim.addTcp(opts);
  SetCtrlVal(interfacepanel, INTERFACEPANEL_PROTOCOL, 1);
  SetCtrlVal(interfacepanel, INTERFACEPANEL_IPADDRESS, "127.0.0.1");
  SetCtrlVal(interfacepanel, INTERFACEPANEL_PORTNUMBER, std::to_string(sim.tcpPort(sensor)));
  TryToConnect();
  if (tcpcon != 1) {
    std::fprintf(stderr, "no connection\n");
    return 1;
  }

  // Answer time alone: one data exchange after another.
  std::vector<double> answer;
  for (int i = 0; i < 200; ++i) {
    FillTxBuf(ORD_READ_DATA, 0);
    const double t = Timer();
    GetDataFrame();
    answer.push_back(Timer() - t);
  }
  std::sort(answer.begin(), answer.end());
  // The median, so that a few slow exchanges don't shift the bound; with 0.4 ms it is 1 / 0.0254 =
  // 39.4 cycles/s.
  const double answerTime = answer[answer.size() / 2];
  const double bound = 1.0 / (0.025 + answerTime);

  const double seconds = 5.0;
  // Drops the exchanges timed above from the count, which is read as the loop's cycles below.
  sensor.clearReceived();
  // Armed before GetData(), which holds this thread until polling ends; the timer can fire only
  // while Qt events are processed in there.
  QTimer::singleShot(int(seconds * 1000), [] { scopePolling = 0; });
  const double cpu0 = CpuSeconds();
  const double start = Timer();
  GetData();
  const double wall = Timer() - start;
  const double cpu = CpuSeconds() - cpu0;
  const double cycles = double(sensor.receivedCount());
  const double rate = cycles / wall;
  std::printf("answer time median %.3f ms; bound %.2f cycles/s\n", answerTime * 1e3, bound);
  std::printf("live loop %.0f cycles in %.2f s = %.2f cycles/s = %.1f %% of the bound (target >= 90 %%)\n", cycles,
              wall, rate, 100 * rate / bound);
  std::printf("program CPU %.3f ms per cycle (%.1f %% of a core)\n", 1e3 * cpu / cycles, 100 * cpu / wall);
  DisconnectTcpIp();
  return 0;
}
