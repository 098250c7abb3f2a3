#include "app/menu_bar.h"

#include "ui/panel_handles.h"
#include "monitor/record_state.h"
#include "platform/ui_runtime.h"
#include "scope/connection_panel.h"
#include "sensor/link.h"
#include "scope/scope_state.h"
#include "ui/controls.h"

namespace vemo {

int CBF_P(int, int event, void*, int, int) {
  if (event == EVENT_CLOSE) {
    poll = 0;
    recordPoll = 0;
    DisconnectTcpIp();
    QuitUserInterface(0);
  }
  return 0;
}

void CBF_MenuBarVemoScope(int, int menuItem, void*, int) {
  if (menuItem != MENUBAR_TOOLS_SCOPE) return;
  DisplayPanel(parapanel);
  HidePanel(mainpanel);
  TryToConnect();
}

void CBF_MenuBarViewData(int, int menuItem, void*, int) {
  if (menuItem == MENUBAR_VIEW_SENSORS1TO4) {
    DisplayPanel(sens1234panel);
    HidePanel(sens5678panel);
  } else if (menuItem == MENUBAR_VIEW_SENSORS5TO8) {
    DisplayPanel(sens5678panel);
    HidePanel(sens1234panel);
  } else if (menuItem == MENUBAR_VIEW_OVERVIEW) {
    HidePanel(sens1234panel);
    HidePanel(sens5678panel);
  }
}

}  // namespace vemo
