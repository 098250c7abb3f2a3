// Renders every window and panel of the program to PNG files for the documentation, at the
// size each opens at on the screen it runs on (scripts/screenshots.sh: a 1024 x 768 X
// server): the main window idle, during a run of eight simulated sensors (both sensor
// pages, the overview, and once more at 1920 x 1080), every Configure panel, the password
// panels, the scope connected to a simulated sensor with its own windows, the calibration
// panels, the viewer over a short recording, the guide and About.
#include <vemo_sim/simulator.h>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <cstdio>
#include <string>

#include "app/menu_bar.h"
#include "app/startup.h"
#include "app/status_bar.h"
#include "calib/calib_callbacks.h"
#include "calib/calib_grid.h"
#include "calib/other_system.h"
#include "calib/scale_axis.h"
#include "monitor/config/config_panels.h"
#include "monitor/config/connection_sets.h"
#include "monitor/record_state.h"
#include "monitor/recording_run.h"
#include "monitor/sensor_controls.h"
#include "platform/dialogs.h"
#include "platform/panel_registry.h"
#include "platform/screen_fit.h"
#include "platform/ui_runtime.h"
#include "scope/connection_panel.h"
#include "scope/exchanges.h"
#include "scope/scope_state.h"
#include "sensor/link.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"
#include "viewer/viewer.h"
#include "viewer/viewer_window.h"

namespace {
using namespace vemo;

QString g_outDir;

void Shot(QWidget* window, const char* name) {
  DelayWithEventProcessing(0.4);
  const QString file = g_outDir + "/" + name + ".png";
  window->grab().save(file);
  std::printf("%s: %d x %d\n", qPrintable(file), window->width(), window->height());
}
void ShotPanel(int panel, const char* name) { Shot(PanelOf(panel)->root, name); }

void Menu(int item) { PanelOf(mainpanel)->root->findChild<QAction*>(CtrlInfoOf(item)->name)->trigger(); }

QWidget* TopLevelWith(bool (*is)(QWidget*)) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && is(w)) return w;
  return nullptr;
}

void ConfigureTcpSensor(int n, const std::string& name, int port, double setValue) {
  const SensorConfRowControls& row = ConfRowOf(n);
  SetCtrlVal(sensconfpanel, row.enable, 1);
  EnableSensor(n);  // as the switch's commit does
  SetCtrlVal(sensconfpanel, row.name, name);
  SetCtrlVal(sensconfpanel, row.protocol, 1);
  SetCtrlVal(sensconfpanel, row.ipAddress, "127.0.0.1");
  SetCtrlVal(sensconfpanel, row.portNumber, std::to_string(port));
  SetCtrlVal(sensconfpanel, row.setValue, setValue);
  SetCtrlVal(sensconfpanel, row.tolerance, 3.0);
}

// A run of eight simulated sensors over TCP: both sensor pages, the overview and the
// window on a 1920 x 1080 screen, taken while recording; then the Configure panels as
// the run's configuration fills them.
void EightSensorRun(const std::string& dataDir) {
  vemo_sim::Simulator station;
  for (int n = 1; n <= kSensors; ++n) {
    vemo_sim::SensorOptions o;
    o.gfLevel = 78.0 + 3.1 * n;
    o.gfNoise = 0.8;
    o.seed = std::uint32_t(n);
    vemo_sim::Sensor& s = station.addTcp(o);
    ConfigureTcpSensor(n, "Line " + std::to_string(n), station.tcpPort(s), o.gfLevel + (n == 2 ? 6.0 : 0.0));
  }
  SetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_DIRECTORY, dataDir);
  SetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_AUTOMATICALLY, 1);
  SetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_MANUALLY, 0);
  SetCtrlVal(recordconfpanel, RECORDCONFPANEL_MODE, 1);
  SetCtrlVal(recordconfpanel, RECORDCONFPANEL_INTERVAL, 1);
  InitConfigurationPanel();
  QWidget* main = PanelOf(mainpanel)->root;
  QTimer::singleShot(12000, [&] {
    UpdateStatusBar();
    Shot(main, "recording-1024x768");
    Menu(MENUBAR_VIEW_SENSORS5TO8);
    Shot(main, "recording-sensors-5-to-8");
    Menu(MENUBAR_VIEW_OVERVIEW);
    Shot(main, "overview");
    Menu(MENUBAR_VIEW_SENSORS1TO4);
    // The window as it opens on that screen: 95 % of its room, its texts grown as much
    // (what FitToScreenOnce gives the main window there).
    const QSize was = main->size();
    const double scale = std::min(1910 * 0.95 / was.width(), 1040 * 0.95 / was.height());
    ScaleFonts(main, scale);
    main->resize(1815, 988);
    Shot(main, "recording-1920x1080");
    ScaleFonts(main, 1 / scale);
    main->resize(was);
    Menu(MENUBAR_DATAREC_PAUSE);
  });
  QTimer::singleShot(15000, [&] {
    UpdateStatusBar();
    Shot(main, "paused");
    Menu(MENUBAR_DATAREC_STOP);
  });
  Menu(MENUBAR_DATAREC_START);
  AwaitRunEnd();
  DisconnectTcpIp();
  for (const auto& shown : static_cast<ScriptedDialogs&>(Dialogs()).shown)
    std::printf("%s: %s\n", shown.title.c_str(), shown.text.c_str());

  const struct {
    int item, panel;
    const char* name;
  } configure[] = {{MENUBAR_CONFIGURE_SENSORS, sensconfpanel, "configure-sensors"},
                   {MENUBAR_CONFIGURE_PRODPARA, prodparaconfpanel, "configure-product-parameters"},
                   {MENUBAR_CONFIGURE_OUTPUTPATH, outputpathconfpanel, "configure-output-path"},
                   {MENUBAR_CONFIGURE_RECORD, recordconfpanel, "configure-record-mode"},
                   {MENUBAR_CONFIGURE_PUBLISH, publishpanel, "configure-publishing"}};
  for (const auto& c : configure) {
    Menu(c.item);
    if (c.panel == sensconfpanel) {
      RunCallback("CBF_ButtonSelComSens3", {sensconfpanel, ConfRowOf(3).selCom, EVENT_COMMIT});
      ShotPanel(comconfpanel, "configure-sensor-connection");
      HidePanel(comconfpanel);
    }
    ShotPanel(c.panel, c.name);
    HidePanel(c.panel);
  }
  Menu(MENUBAR_PASSWORD_CHANGE);
  ShotPanel(changepwpanel, "change-password");
  HidePanel(changepwpanel);
  DisplayPanel(passwordpanel);
  ShotPanel(passwordpanel, "password");
  HidePanel(passwordpanel);
}

// The scope connected to a simulated sensor, live values running, its GF and vector
// windows, the connection panel; the calibration panels.
void ScopeAndCalibration() {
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
  QTimer::singleShot(3000, [] { scopePolling = 0; });
  GetData();
  ShotPanel(parapanel, "scope");
  DisplayPanel(interfacepanel);
  ShotPanel(interfacepanel, "scope-connection");
  HidePanel(interfacepanel);
  for (int panel : {gfpanel, vecpanel}) {
    DisplayPanel(panel);
    ShotPanel(panel, panel == gfpanel ? "scope-gf" : "scope-vector");
    HidePanel(panel);
  }

  RunCallback("CBF_ButtonCalibrate", {parapanel, PARAPANEL_CALIBRATE, EVENT_COMMIT});
  ShotPanel(calibpanel, "calibration");
  // The calibration to another system: three pairs, the curve zoomed onto the range where
  // the sensor applies it.
  RunCallback("CBF_ButtonCalibToOtherSystem", {calibpanel, CALIBPANEL_TOOTHERSYSTEM, EVENT_COMMIT});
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
  ShotPanel(calibpanel2, "calibration-other-system");
  DisplayPanel(scaleaxispanel);
  ShotPanel(scaleaxispanel, "calibration-axis-scale");
  HidePanel(scaleaxispanel);
  DisconnectTcpIp();
  HidePanel(calibpanel2);
  HidePanel(calibpanel);
  HidePanel(parapanel);
}

// A triggered recording of two sensors, 20 values a second, paused for a while; the set
// value and tolerance asked as product parameters 6 and 7, so the files' headers hold
// them; Line 1 drifts upwards. Then the viewer over the two files, and Line 1's control chart.
bool RecordingInTheViewer(const std::string& dir) {
  vemo_sim::Simulator sim;
  for (int i = 0; i < 2; ++i) {
    vemo_sim::SensorOptions o;
    o.gfLevel = i == 0 ? 85.4 : 84.1;
    o.gfNoise = i == 0 ? 0.9 : 1.5;
    o.gfDriftPerMinute = i == 0 ? 4 : 0;  // Line 1 creeps up: its control chart shows the rules
    o.triggerRateHz = 20;
    o.seed = std::uint32_t(7 + i);
    vemo_sim::Sensor& s = sim.addTcp(o);
    const std::string name = "Line " + std::to_string(i + 1);
    ConfigureTcpSensor(i + 1, name, sim.tcpPort(s), 85.0);
    SetCtrlVal(BlockOf(i + 1).panel, BlockOf(i + 1).setValue, 85.0);
    SetCtrlVal(BlockOf(i + 1).panel, BlockOf(i + 1).tolerance, 2.5);
  }
  for (int n = 3; n <= kSensors; ++n) SetCtrlVal(sensconfpanel, ConfRowOf(n).enable, 0);
  InitConfigurationPanel();
  SetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_DIRECTORY, dir);
  SetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_EXTENSION, "dat");
  SetCtrlVal(prodparaconfpanel, PRODPARACONFPANEL_ENABLE6, 1);
  SetCtrlVal(prodparaconfpanel, PRODPARACONFPANEL_PARAMETER6, "Set value");
  SetCtrlVal(prodparaconfpanel, PRODPARACONFPANEL_ENABLE7, 1);
  SetCtrlVal(prodparaconfpanel, PRODPARACONFPANEL_PARAMETER7, "Tolerance");
  auto& dialogs = static_cast<ScriptedDialogs&>(Dialogs());
  dialogs.promptAnswers = {"85", "2,5"};  // a product parameter cannot hold a point
  dialogs.confirmAnswers = {1, 1, 1};
  SetCtrlVal(recordconfpanel, RECORDCONFPANEL_MODE, 2);
  for (int c : {RECORDCONFPANEL_SAVE_GF, RECORDCONFPANEL_SAVE_PP, RECORDCONFPANEL_SAVE_VECTOR})
    SetCtrlVal(recordconfpanel, c, 1);
  DisplayPanel(mainpanel);
  QTimer::singleShot(8000, [] { Menu(MENUBAR_DATAREC_PAUSE); });
  QTimer::singleShot(14000, [] { Menu(MENUBAR_DATAREC_CONTINUE); });
  QTimer::singleShot(24000, [] { Menu(MENUBAR_DATAREC_STOP); });
  Menu(MENUBAR_DATAREC_START);
  AwaitRunEnd();
  // The overview after the run: each sensor's last GF, vector and live Cp and Cpk.
  Menu(MENUBAR_VIEW_OVERVIEW);
  ShotPanel(mainpanel, "overview-capability");
  if (!viewer::OpenViewer({dir + "/_Line 1.dat", dir + "/_Line 2.dat"})) return false;
  auto* v = static_cast<viewer::ViewerWindow*>(
      TopLevelWith([](QWidget* w) { return qobject_cast<viewer::ViewerWindow*>(w) != nullptr; }));
  v->ShowColumn(viewer::Column::Pp, true);
  v->RedrawNow();
  Shot(v, "viewer");
  v->ShowControlChart();
  v->RedrawNow();
  Shot(v, "viewer-control-chart");
  v->close();
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  g_outDir = argc > 1 ? argv[1] : "docs/screenshots";
  QDir().mkpath(g_outDir);
  InitUserInterface(argc, argv);  // the program's icon
  SetDialogProvider(std::make_unique<ScriptedDialogs>());
  if (const std::string problem = RegisterAllCallbacks(); !problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return 1;
  }
  if (!LoadAllPanels()) return 1;
  InitAll();
  SetPanelPos(sens1234panel, 22, 0);
  SetPanelPos(sens5678panel, 22, 0);
  DisplayPanel(mainpanel);
  DisplayPanel(sens1234panel);
  ShotPanel(mainpanel, "main-window");

  QTemporaryDir data;
  EightSensorRun(data.path().toStdString());
  ScopeAndCalibration();
  QTemporaryDir recording;
  if (!RecordingInTheViewer(recording.path().toStdString())) {
    std::fprintf(stderr, "the viewer did not open the recorded files\n");
    return 1;
  }

  Menu(MENUBAR_HELP_GUIDE);
  QWidget* guide = TopLevelWith([](QWidget* w) { return w->findChild<QTextBrowser*>() != nullptr; });
  if (guide) Shot(guide, "guide");
  // About as the program's message box shows it.
  QMessageBox about(QMessageBox::NoIcon, "About VEMO Monitoring", QString::fromStdString(AboutText()), QMessageBox::Ok,
                    PanelOf(mainpanel)->root);
  about.show();
  Shot(&about, "about");
  std::printf("screenshots written to %s\n", qPrintable(g_outDir));
  return 0;
}
