#include "ui/controls.h"
#include "ui/panel_handles.h"
#include "app/menu_bar.h"
#include "app/startup.h"
#include "calib/calib_callbacks.h"
#include "monitor/config/config_callbacks.h"
#include "monitor/config/config_menus.h"
#include "monitor/config/output_folder.h"
#include "monitor/evaluation.h"
#include "monitor/recording_run.h"
#include "platform/dialogs.h"
#include "platform/ui_runtime.h"
#include "publish/publish_panel.h"
#include "report/print_reports.h"
#include "scope/connection_panel.h"
#include "scope/help_texts.h"
#include "scope/scope_callbacks.h"
#include "security/password_panels.h"
#include "viewer/viewer.h"

namespace vemo {

void RegisterAllCallbacks() {
  // Help-only callbacks first: the controls' own callbacks registered below replace them.
  RegisterHelpCallbacks();
  RegisterPanelCallback("CBF_P", CBF_P);
  RegisterMenuCallback("CBF_MenuBarVemoScope", CBF_MenuBarVemoScope);
  RegisterMenuCallback("CBF_MenuBarViewData", CBF_MenuBarViewData);
  RegisterMenuCallback("CBF_MenuBarHelp", CBF_MenuBarHelp);

  RegisterCtrlCallback("CBF_ButtonConnect", CBF_ButtonConnect);
  RegisterCtrlCallback("CBF_EditCommunicationProtocol", CBF_EditCommunicationProtocol);
  RegisterCtrlCallback("CBF_EditSelectComPort", CBF_EditSelectComPort);
  RegisterCtrlCallback("CBF_StringIpAdress", CBF_StringIpAdress);
  RegisterCtrlCallback("CBF_StringPortNumber", CBF_StringPortNumber);
  RegisterCtrlCallback("CBF_ButtonTryToConnect", CBF_ButtonTryToConnect);
  RegisterCtrlCallback("CBF_ButtonAccept", CBF_ButtonAccept);
  RegisterCtrlCallback("CBF_ButtonDiscard", CBF_ButtonDiscard);
  RegisterCtrlCallback("CBF_EditID", CBF_EditID);
  RegisterPanelCallback("CBF_INTERFACEP", CBF_INTERFACEP);

  RegisterScopeCallbacks();
  RegisterCalibCallbacks();
  RegisterRecordingCallbacks();
  RegisterEvaluationCallbacks();
  RegisterPasswordCallbacks();
  RegisterPrintCallbacks();
  RegisterConfigurationCallbacks();
  RegisterPublishCallbacks();
  // The Configure menu also opens the publishing settings, which live above the monitor.
  RegisterMenuCallback("CBF_MenuBarConfigure", [](int menuBar, int menuItem, void* data, int panel) {
    if (menuItem == MENUBAR_CONFIGURE_PUBLISH) CBF_MenuBarConfigurePublish(menuBar, menuItem, data, panel);
    else CBF_MenuBarConfigure(menuBar, menuItem, data, panel);
  });
  // File → Open recording… opens the viewer, which lives above the monitor.
  RegisterMenuCallback("CBF_MenuBarFile", [](int menuBar, int menuItem, void* data, int panel) {
    if (menuItem == MENUBAR_FILE_OPENRECORDING) {
      // The files are looked for where the runs put them, not in the working folder.
      std::string dataFolder;
      GetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_DIRECTORY, &dataFolder);
      viewer::OpenRecordingFromMenu(ResolveOutputFolder(dataFolder));
    } else {
      CBF_MenuBarFile(menuBar, menuItem, data, panel);
    }
  });
}

}  // namespace vemo
