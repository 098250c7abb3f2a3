#include "app/menu_bar.h"

#include <string>

#include "app/station_field.h"
#include "monitor/config/sensor_limit_settings.h"
#include "monitor/config/unsaved_configuration.h"
#include "monitor/record_state.h"
#include "monitor/recording_run.h"
#include "monitor/sensor_display.h"
#include "plant/plant_view.h"
#include "platform/dialogs.h"
#include "platform/ui_runtime.h"
#include "scope/connection_panel.h"
#include "scope/scope_state.h"
#include "sensor/link.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"
#include "viewer/viewer.h"

namespace vemo {

namespace {
// The viewer opens in the data folder and judges each file by its sensor's limits.
viewer::StationKnowledge StationKnowledgeNow() {
  viewer::StationKnowledge k;
  GetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_DIRECTORY, &k.dataFolder);
  k.sensors = SensorLimitsShown();
  return k;
}
}  // namespace

void CloseProgram() {
  StopRecording();
  scopePolling = 0;
  CloseAllLinks();
  QuitUserInterface(0);
}

namespace {
// Closing the main window: a run is stopped as Stop does (its files hold every line written
// and are closed), but only when the operator says so. The run goes on while the question
// is open.
void CloseMainWindow() {
  if (RunInProgress() && AskPopup("ATTENTION!", "A data recording is running.\nStop it and close the program?",
                                  "Stop and close", "Cancel") != 1)
    return;
  if (!OfferToSaveConfiguration()) return;
  CloseProgram();
}

void OpenScope() {
  DisplayPanel(parapanel);
  HidePanel(mainpanel);
  TryToConnect();
}

void ShowGuide() {
  if (ShowHtmlWindow(":/VemoMonitoringV43/guide.html", "VEMO Monitoring: user's guide") < 0)
    MessagePopup("ATTENTION!", "The user's guide is missing from VemoMonitoringV43.rcc.");
}

const CallbackRow kRows[] = {
    {"CBF_P", EVENT_CLOSE, CloseMainWindow},
    // File -> Exit: as the window's close box, available during a run too.
    {"CBF_MenuBarExit", EVENT_COMMIT, CloseMainWindow, MENUBAR_FILE_EXIT},
    {"CBF_MenuBarVemoScope", EVENT_COMMIT, OpenScope, MENUBAR_TOOLS_SCOPE},
    {"CBF_MenuBarViewData", EVENT_COMMIT,
     [] {
       DisplayPanel(sens1234panel);
       HidePanel(sens5678panel);
       RefreshSensorDisplays();  // the blocks were not written while they were hidden
     },
     MENUBAR_VIEW_SENSORS1TO4},
    {"CBF_MenuBarViewData", EVENT_COMMIT,
     [] {
       DisplayPanel(sens5678panel);
       HidePanel(sens1234panel);
       RefreshSensorDisplays();
     },
     MENUBAR_VIEW_SENSORS5TO8},
    {"CBF_MenuBarViewData", EVENT_COMMIT,
     [] {
       HidePanel(sens1234panel);
       HidePanel(sens5678panel);
       RefreshSensorDisplays();  // the overview was not written while the blocks covered it
     },
     MENUBAR_VIEW_OVERVIEW},
    // In the View menu, which a run never dims: looking back only reads files.
    {"CBF_MenuBarViewData", EVENT_COMMIT, [] { viewer::OpenRecordingFromMenu(StationKnowledgeNow()); },
     MENUBAR_VIEW_OPENRECORDING},
    {"CBF_MenuBarViewData", EVENT_COMMIT, [] { viewer::OpenHistorianFromMenu(StationKnowledgeNow()); },
     MENUBAR_VIEW_OPENHISTORIAN},
    {"CBF_MenuBarViewData", EVENT_COMMIT, plant::OpenPlantView, MENUBAR_VIEW_PLANT},
    {"CBF_MenuBarHelp", EVENT_COMMIT, ShowGuide, MENUBAR_HELP_GUIDE},
    {"CBF_MenuBarHelp", EVENT_COMMIT, [] { MessagePopup("About VEMO Monitoring", AboutText()); }, MENUBAR_HELP_ABOUT},
};
}  // namespace

CallbackTable MainWindowCallbackTable() { return {"main window", kRows, {}}; }

std::string AboutText() {
  return std::string("VEMO Monitoring ") + kProgramVersion +
         "\nMonitoring station, scope and calibration for VEMO gloss sensors.\n\n" + StationFolderText() +
         "\n\n"
         "Built with Qt " +
         QtVersionText() +
         ". The Qt libraries are used under the GNU Lesser General Public License version 3 "
         "(LGPL-3.0); their source is available from the Qt project, and they can be replaced "
         "by other builds of the same version.";
}

}  // namespace vemo
