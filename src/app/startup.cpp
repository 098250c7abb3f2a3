#include "app/startup.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/auto_start.h"
#include "app/branding.h"
#include "app/command_line.h"
#include "app/menu_bar.h"
#include "app/shutdown.h"
#include "app/status_bar.h"
#include "calib/calib_hooks.h"
#include "monitor/config/config_menus.h"
#include "monitor/config/config_panels.h"
#include "monitor/config/start_settings.h"
#include "monitor/config/startup_offer.h"
#include "monitor/config/unsaved_configuration.h"
#include "monitor/output_files.h"
#include "monitor/recording_run.h"
#include "monitor/run_marker.h"
#include "platform/command_args.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/serial.h"
#include "platform/station.h"
#include "platform/station_lock.h"
#include "platform/ui_runtime.h"
#include "platform/whole_file.h"
#include "publish/publish_settings.h"
#include "publish/publisher.h"
#include "scope/connection_panel.h"
#include "scope/exchanges.h"
#include "scope/help_texts.h"
#include "scope/panel_values.h"
#include "scope/scope_hooks.h"
#include "scope/scope_state.h"
#include "scope/visibility.h"
#include "security/installation.h"
#include "security/password_file.h"
#include "security/password_panels.h"
#include "security/security_hooks.h"
#include "sensor/command_exchanges.h"
#include "sensor/frame_codec.h"
#include "sensor/ip_history.h"
#include "sensor/link.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"
#include "plant/plant_view.h"
#include "viewer/viewer.h"

namespace vemo {

namespace {
struct PanelLoad {
  int* handle;
  const char* bundle;
  int number;
  int* parent;  // nullptr = top-level window
};

const PanelLoad kPanels[] = {
    {&mainpanel, "VemoMonitoringV43.rcc", 1, nullptr},
    {&sens1234panel, "VemoMonitoringV43.rcc", 2, &mainpanel},
    {&sens5678panel, "VemoMonitoringV43.rcc", 3, &mainpanel},
    {&sensconfpanel, "VemoMonitoringConfV43.rcc", 5, nullptr},
    {&prodparaconfpanel, "VemoMonitoringConfV43.rcc", 3, nullptr},
    {&outputpathconfpanel, "VemoMonitoringConfV43.rcc", 2, nullptr},
    {&recordconfpanel, "VemoMonitoringConfV43.rcc", 4, nullptr},
    {&comconfpanel, "VemoMonitoringConfV43.rcc", 1, nullptr},
    {&parapanel, "VemoMonitoringToolsV43.rcc", 5, nullptr},
    {&calibpanel, "VemoMonitoringToolsV43.rcc", 1, nullptr},
    {&calibpanel2, "VemoMonitoringToolsV43.rcc", 2, nullptr},
    {&gfpanel, "VemoMonitoringToolsV43.rcc", 3, nullptr},
    {&vecpanel, "VemoMonitoringToolsV43.rcc", 7, nullptr},
    {&interfacepanel, "VemoMonitoringToolsV43.rcc", 4, nullptr},
    {&scaleaxispanel, "VemoMonitoringToolsV43.rcc", 6, nullptr},
    {&passwordpanel, "VemoMonitoringPWCtrlV43.rcc", 2, nullptr},
    {&changepwpanel, "VemoMonitoringPWCtrlV43.rcc", 1, nullptr},
    {&publishpanel, "VemoMonitoringConfV43.rcc", 6, nullptr},
};
}  // namespace

bool LoadAllPanels() {
  for (const PanelLoad& p : kPanels) {
    *p.handle = LoadPanel(p.parent ? *p.parent : 0, p.bundle, p.number);
    if (*p.handle < 0) return false;
  }
  mainpanelmenubar = GetPanelMenuBar(mainpanel);
  return true;
}

void InitAll() {
  anzpara = 140;
  anzframe = 18;
  anzdata = 16;
  comport = 1;
  for (int n = 8; n >= 1; --n) sens[n].tcpconSens = 0;
  tcpcon = 0;
  sync = 85;
  order = 1;
  target = RAM;
  scopePolling = 0;
  proj_dir = GetProjectDir();
  // The program's own settings are never offered as a file to save over.
  for (const char* own : {kPortMapFileName, kPublishIniName, kInstallationFileName, kPasswordFileName,
                          kStartupOfferFileName, kStationSettingsName, kRunMarkerName})
    KeepOutOfFileDialogs(own);
  SetCtrlVal(parapanel, PARAPANEL_STATUS, "NO CONNECTION SELECTED");
  SetCtrlVal(parapanel, PARAPANEL_PARAVISIBLE, 1);
  ParaVis();
  DispVis();
  ShowLogo(InstalledBranding());
  GetPanelValues();
  // The panel's design-time modes get the same table places, ranges, row colours and
  // shown controls as after any later change of mode.
  InitEval();
  SetLinkStatusHook(ShowScopeStatus);
  SetExchangeTimeoutHook(SetPopupTimeout);
  SetCalibScopeHooks({SetButtonsDimmed, SetPanelValues, ShowPowerValue, ShowScopePanel});
  SetScopeHooks({[] { DisplayPanel(mainpanel); }});
  SetSecurityHooks({[](const std::string& text) { ShowStatusMessage(mainpanel, text, kStatusMessageSeconds); }});
  AddIpHistoryList(&interfacepanel, INTERFACEPANEL_IPADDRESS);
  AddIpHistoryList(&comconfpanel, COMCONFPANEL_IPADDRESS);
  InitIpComboBox();
  InitPasswordPanel();
  InitConnectPanel();
  LoadStartupConfiguration();
  InitConfigurationPanel();
  RememberConfigurationAsSaved();
  InitRecordMenus();
  StartPublishing();
  StartStatusBar();
}

namespace {
int UsageError(const std::string& message) {
  std::fprintf(stderr, "vemo-monitoring: %s\nTry 'vemo-monitoring --help'.\n", message.c_str());
  return 2;
}

// A start that cannot go on (an unusable station, a callback bound twice): said on stderr,
// and in a window for whoever started the program from a menu, where no terminal shows it.
int StartRefused(const std::string& problem) {
  std::fprintf(stderr, "vemo-monitoring: %s\n", problem.c_str());
  if (DialogsCanBeSeen()) MessagePopup("ATTENTION!", problem);
  return -1;
}
}  // namespace

int WinMain(int argc, char** argv) {
  IgnoreFileSizeSignal();  // a file-size limit makes writes fail, it does not end the program
  // The run-time keeps the argument vector for the program's life.
  static CommandLine cl;
  cl = ParseCommandLine(argc, argv);
  switch (cl.action) {
    case CommandLine::kHelp: std::fputs(UsageText().c_str(), stdout); return 0;
    case CommandLine::kVersion: std::fputs(ProgramVersionText().c_str(), stdout); return 0;
    case CommandLine::kError: return UsageError(cl.error);
    case CommandLine::kRun: break;
  }
  if (!cl.station.empty()) SetStationChoice(cl.station);
  // A report is drawn, never shown: it needs no display unless a platform is chosen.
  if (!cl.report.empty()) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const int restCount = int(cl.rest.size());
  cl.rest.push_back(nullptr);
  if (InitUserInterface(restCount, cl.rest.data()) < 0) return -1;
  if (!cl.view.empty()) return viewer::RunViewerOnly(cl.view);
  if (cl.plant) return plant::RunPlantOnly();
  if (!cl.report.empty()) return viewer::WriteReportOnly(cl.report, cl.output);
  if (const auto unused = UnusedCommandLineArguments(); !unused.empty())
    return UsageError("unrecognized argument '" + unused.front() + "'");
  std::string problem;
  if (!PrepareStation(&problem)) return StartRefused(problem);
  // After the folder is made, before anything in it is read or written.
  if (!LockStationFolder(GetProjectDir(), &problem)) return StartRefused(problem);
  if (problem = RegisterAllCallbacks(); !problem.empty()) return StartRefused(problem);
  if (!LoadAllPanels()) return -1;
  // Before InitAll loads the station's start-up file; a question nobody can see is not asked.
  if (DialogsCanBeSeen()) OfferStartupFileBesideProgram(GetProgramDir(), GetProjectDir());
  InitAll();
  SetPanelPos(sens1234panel, 22, 0);
  SetPanelPos(sens5678panel, 22, 0);
  // A shutdown or logout gives a few seconds: the run stops as Stop does, without a question.
  SetTerminationHandler(CloseProgram);
  DisplayPanel(mainpanel);
  DisplayPanel(sens1234panel);
  HidePanel(sens5678panel);
  StartStationByItself();
  RunUserInterface();
  ShutDownStation();
  DiscardPanel(mainpanel);
  return 0;
}

}  // namespace vemo
