// Renders the main window (idle, and during a run at two screen sizes), the scope
// (connected to a simulated sensor, live values running), the calibration to another
// system and the viewer over the files of a short recording of two simulated sensors to
// PNG files for the documentation.
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QAction>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <string>
#include <vemo_sim/simulator.h>

#include "ui/panel_handles.h"
#include "app/startup.h"
#include "app/status_bar.h"
#include "monitor/record_state.h"
#include "monitor/recording_run.h"
#include "monitor/config/config_panels.h"
#include "monitor/sensor_controls.h"
#include "calib/calib_callbacks.h"
#include "calib/calib_grid.h"
#include "calib/other_system.h"
#include "calib/scale_axis.h"
#include "platform/dialogs.h"
#include "platform/panel_registry.h"
#include "platform/ui_runtime.h"
#include "scope/connection_panel.h"
#include "scope/exchanges.h"
#include "sensor/link.h"
#include "scope/scope_state.h"
#include "monitor/sensor_controls.h"
#include "ui/controls.h"
#include "viewer/viewer.h"
#include "viewer/viewer_window.h"

int main(int argc, char** argv) {
  using namespace vemo;
  QApplication app(argc, argv);
  const QString outDir = argc > 1 ? argv[1] : "docs/screenshots";
  QDir().mkpath(outDir);
  auto scripted = std::make_unique<ScriptedDialogs>();
  ScriptedDialogs& dialogs = *scripted;
  SetDialogProvider(std::move(scripted));
  RegisterAllCallbacks();
  if (!LoadAllPanels()) return 1;
  InitAll();
  SetPanelPos(sens1234panel, 22, 0);
  DisplayPanel(mainpanel);
  DisplayPanel(sens1234panel);
  DelayWithEventProcessing(0.5);
  PanelOf(mainpanel)->root->grab().save(outDir + "/main-window.png");

  // A run of four simulated sensors over TCP: the window with its status bar at 1024 x 768
  // (less the title bar) and at 1920 x 1080, taken while recording.
  {
    vemo_sim::Simulator station;
    const double levels[] = {92.5, 78.0, 85.0, 101.0};
    QTemporaryDir data;
    for (int n = 1; n <= 4; ++n) {
      vemo_sim::SensorOptions o;
      o.gfLevel = levels[n - 1];
      o.gfNoise = 0.8;
      vemo_sim::Sensor& s = station.addTcp(o);
      const SensorConfRowControls& row = ConfRowOf(n);
      SetCtrlVal(sensconfpanel, row.enable, 1);
      SetCtrlVal(sensconfpanel, row.name, "Line " + std::to_string(n));
      SetCtrlVal(sensconfpanel, row.protocol, 1);
      SetCtrlVal(sensconfpanel, row.ipAddress, "127.0.0.1");
      SetCtrlVal(sensconfpanel, row.portNumber, std::to_string(station.tcpPort(s)));
      SetCtrlVal(sensconfpanel, row.setValue, levels[n - 1] + (n == 2 ? 6.0 : 0.0));
      SetCtrlVal(sensconfpanel, row.tolerance, 3.0);
    }
    SetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_DIRECTORY, data.path().toStdString());
    SetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_AUTOMATICALLY, 1);
    SetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_MANUALLY, 0);
    SetCtrlVal(recordconfpanel, RECORDCONFPANEL_MODE, 1);
    SetCtrlVal(recordconfpanel, RECORDCONFPANEL_INTERVAL, 1);
    InitConfigurationPanel();
    QWidget* main = PanelOf(mainpanel)->root;
    QTimer::singleShot(12000, [&] {
      main->resize(1024, 738);
      UpdateStatusBar();
      DelayWithEventProcessing(0.3);
      main->grab().save(outDir + "/recording-1024x768.png");
      main->resize(1920, 1050);
      DelayWithEventProcessing(0.3);
      main->grab().save(outDir + "/recording-1920x1080.png");
      recordPoll = 0;
    });
    CBF_MenuBarRunDataRec(mainpanelmenubar, MENUBAR_DATAREC_START, nullptr, mainpanel);
    AwaitRunEnd();
    DisconnectTcpIp();
    // A run that did not start says why.
    for (const auto& shown : dialogs.shown) std::printf("%s: %s\n", shown.title.c_str(), shown.text.c_str());
  }

  vemo_sim::Simulator sim;
  vemo_sim::SensorOptions opts;
  opts.gfLevel = 92.5;
  opts.gfNoise = 1.2;
  vemo_sim::Sensor& sensor = sim.addTcp(opts);
  DisplayPanel(parapanel);
  HidePanel(mainpanel);
  SetCtrlVal(interfacepanel, INTERFACEPANEL_PROTOCOL, 1);
  InitConnectPanel();
  SetCtrlVal(interfacepanel, INTERFACEPANEL_IPADDRESS, "127.0.0.1");
  SetCtrlVal(interfacepanel, INTERFACEPANEL_PORTNUMBER, std::to_string(sim.tcpPort(sensor)));
  TryToConnect();
  QTimer::singleShot(3000, [] { poll = 0; });
  GetData();
  DelayWithEventProcessing(0.3);
  PanelOf(parapanel)->root->grab().save(outDir + "/scope.png");
  // On a 1024 x 768 panel PC: the window less its title bar.
  PanelOf(parapanel)->root->resize(1024, 728);
  DelayWithEventProcessing(0.3);
  PanelOf(parapanel)->root->grab().save(outDir + "/scope-1024x768.png");

  // The calibration to another system: five pairs, the curve zoomed onto the range where
  // the sensor applies it.
  CBF_ButtonCalibrate(parapanel, PARAPANEL_CALIBRATE, EVENT_COMMIT, nullptr, 0, 0);
  CBF_ButtonCalibToOtherSystem(calibpanel, CALIBPANEL_TOOTHERSYSTEM, EVENT_COMMIT, nullptr, 0, 0);
  ResetCalibTable();
  const GridPair pairs[] = {{25.0, 30.5}, {60.0, 68.0}, {95.0, 101.0}};
  for (int i = 0; i < 3; ++i) {
    SetTableCellVal(calibpanel2, CALIBPANEL2_GRID, MakePoint(1, i + 2), pairs[i].x);
    SetTableCellVal(calibpanel2, CALIBPANEL2_GRID, MakePoint(2, i + 2), pairs[i].y);
  }
  CalculateCalibrationData();
  SetCtrlVal(scaleaxispanel, SCALEAXISPANEL_XMAX, 200.0);
  SetCtrlVal(scaleaxispanel, SCALEAXISPANEL_YMAX, 220.0);
  ScaleAxis();
  DelayWithEventProcessing(0.3);
  PanelOf(calibpanel2)->root->grab().save(outDir + "/calibration-other-system.png");
  DisconnectTcpIp();
  HidePanel(calibpanel2);
  HidePanel(calibpanel);
  HidePanel(parapanel);

  // A triggered recording of two sensors, 20 values a second, paused for a while; the set
  // value and tolerance asked as product parameters 6 and 7, so the files' headers hold
  // them. Then the viewer over the two files.
  QTemporaryDir data;
  vemo_sim::Sensor* line[2];
  for (int i = 0; i < 2; ++i) {
    vemo_sim::SensorOptions o;
    o.gfLevel = i == 0 ? 85.4 : 84.1;
    o.gfNoise = i == 0 ? 0.9 : 1.5;
    o.triggerRateHz = 20;
    o.seed = std::uint32_t(7 + i);
    line[i] = &sim.addTcp(o);
    const SensorConfRowControls& row = ConfRowOf(i + 1);
    const std::string name = "Line " + std::to_string(i + 1);
    SetCtrlVal(sensconfpanel, row.enable, 1);
    SetCtrlVal(sensconfpanel, row.name, name);
    SetCtrlVal(sensconfpanel, row.protocol, 1);
    SetCtrlVal(sensconfpanel, row.ipAddress, "127.0.0.1");
    SetCtrlVal(sensconfpanel, row.portNumber, std::to_string(sim.tcpPort(*line[i])));
    SetCtrlVal(BlockOf(i + 1).panel, BlockOf(i + 1).name, name);
    SetCtrlVal(BlockOf(i + 1).panel, BlockOf(i + 1).setValue, 85.0);
    SetCtrlVal(BlockOf(i + 1).panel, BlockOf(i + 1).tolerance, 2.5);
  }
  for (int n = 3; n <= 8; ++n) SetCtrlVal(sensconfpanel, ConfRowOf(n).enable, 0);
  SetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_DIRECTORY, data.path().toStdString());
  SetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_EXTENSION, "dat");
  SetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_MANUALLY, 0);
  SetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_AUTOMATICALLY, 1);
  SetCtrlVal(prodparaconfpanel, PRODPARACONFPANEL_ENABLE6, 1);
  SetCtrlVal(prodparaconfpanel, PRODPARACONFPANEL_PARAMETER6, "Set value");
  SetCtrlVal(prodparaconfpanel, PRODPARACONFPANEL_ENABLE7, 1);
  SetCtrlVal(prodparaconfpanel, PRODPARACONFPANEL_PARAMETER7, "Tolerance");
  auto& dialogs = static_cast<ScriptedDialogs&>(Dialogs());
  dialogs.promptAnswers = {"85", "2,5"};  // a product parameter cannot hold a point
  dialogs.confirmAnswers = {1, 1, 1};
  SetCtrlVal(recordconfpanel, RECORDCONFPANEL_MODE, 2);
  const int columns[] = {RECORDCONFPANEL_SAVE_GF, RECORDCONFPANEL_SAVE_PP, RECORDCONFPANEL_SAVE_VECTOR};
  for (int c : columns) SetCtrlVal(recordconfpanel, c, 1);
  auto menu = [](int item) {
    PanelOf(mainpanel)->root->findChild<QAction*>(CtrlInfoOf(item)->name)->trigger();
  };
  DisplayPanel(mainpanel);
  QTimer::singleShot(8000, [&] { menu(MENUBAR_DATAREC_PAUSE); });
  QTimer::singleShot(14000, [&] { menu(MENUBAR_DATAREC_CONTINUE); });
  QTimer::singleShot(24000, [&] { menu(MENUBAR_DATAREC_STOP); });
  menu(MENUBAR_DATAREC_START);
  AwaitRunEnd();
  // The overview after the run: each sensor's last GF, vector and live Cp and Cpk.
  menu(MENUBAR_VIEW_OVERVIEW);
  DelayWithEventProcessing(0.3);
  PanelOf(mainpanel)->root->grab().save(outDir + "/overview-capability.png");
  const std::string dir = data.path().toStdString();
  if (!viewer::OpenViewer({dir + "/_Line 1.dat", dir + "/_Line 2.dat"})) {
    std::fprintf(stderr, "the viewer did not open the recorded files\n");
    return 1;
  }
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* v = qobject_cast<viewer::ViewerWindow*>(w)) {
      v->ShowColumn(viewer::Column::Pp, true);
      v->RedrawNow();
      DelayWithEventProcessing(0.5);
      v->grab().save(outDir + "/viewer.png");
    }
  std::printf("screenshots written to %s\n", qPrintable(outDir));
  return 0;
}
