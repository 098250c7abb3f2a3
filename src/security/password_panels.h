// The password lock: its start-up, the unlock panel, the change panel and the Password
// menu. Locked means the File, Configure and Tools menus are dimmed.
#pragma once

namespace vemo {

void InitPasswordPanel();
// The guarded menus are locked (Lock, or a start with protection on) until Unlock.
bool IsLocked();
void CheckPassword();
void SavePwChange();

int CBF_StringEnterPW(int panel, int control, int event, void*, int, int);
int CBF_StringEnterChgPW(int panel, int control, int event, void*, int, int);
int CBF_SringNewPW(int panel, int control, int event, void*, int, int);
int CBF_SringConfirmPW(int panel, int control, int event, void*, int, int);
int CBF_CheckBoxEnaPwProtecion(int panel, int control, int event, void*, int, int);
int CBF_ButtonSavePwChange(int panel, int control, int event, void*, int, int);
int CBF_PASSWORDP(int panel, int event, void*, int, int);
int CBF_CHANGEPWP(int panel, int event, void*, int, int);
void CBF_MenuBarPassword(int menuBar, int menuItem, void*, int panel);

void RegisterPasswordCallbacks();

}  // namespace vemo
