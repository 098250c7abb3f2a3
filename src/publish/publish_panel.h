// The Publishing panel, opened from the Configure menu: the settings of Publish.ini,
// checked before they are saved and used.
#pragma once

namespace vemo {

// Configure menu item MENUBAR_CONFIGURE_PUBLISH: shows the panel with the settings in use.
void CBF_MenuBarConfigurePublish(int menuBar, int menuItem, void* callbackData, int panel);
int CBF_ButtonPublishOk(int panel, int control, int event, void*, int, int);
int CBF_ButtonPublishCancel(int panel, int control, int event, void*, int, int);
int CBF_PUBLISHP(int panel, int event, void*, int, int);
void RegisterPublishCallbacks();

}  // namespace vemo
