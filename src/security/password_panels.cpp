#include "security/password_panels.h"

#include <string>

#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/ui_runtime.h"
#include "security/installation.h"
#include "security/password_file.h"
#include "security/password_state.h"
#include "security/security_hooks.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

namespace vemo {

namespace {
const char* const kWrongPassword = "Wrong password. \nPlease try again.";
const char* const kConfirmFailed = "Confirm password failed. \nPlease try again.";
const char* const kNotStorable =
    "The new password may only contain letters, digits, blanks and the signs of the keyboard "
    "(no accents or other special characters). \nPlease try again.";

const int kLockedMenus[] = {MENUBAR_FILE, MENUBAR_CONFIGURE, MENUBAR_TOOLS};
const int kProtectionItems[] = {MENUBAR_PASSWORD_LOCK, MENUBAR_PASSWORD_UNLOCK};
const int kChangeFieldsAfterCheck[] = {CHANGEPWPANEL_NEWPW, CHANGEPWPANEL_CONFIRMPW,
                                       CHANGEPWPANEL_ENABLE, CHANGEPWPANEL_SAVE};

std::string Text(int panel, int control) {
  std::string s;
  GetCtrlVal(panel, control, &s);
  return s;
}

bool g_locked = false;

void DimLockedMenus(bool dimmed) {
  g_locked = dimmed;
  for (int menu : kLockedMenus) SetMenuBarAttribute(mainpanelmenubar, menu, ATTR_DIMMED, dimmed);
}

// Protection on: the guarded menus locked, lock and unlock offered. Off: the reverse.
void ApplyProtection(bool on) {
  DimLockedMenus(on);
  for (int item : kProtectionItems) SetMenuBarAttribute(mainpanelmenubar, item, ATTR_DIMMED, !on);
}

void DimChangeFields(bool dimmed) {
  for (int control : kChangeFieldsAfterCheck) SetCtrlAttribute(changepwpanel, control, ATTR_DIMMED, dimmed);
}

void EmptyChangePasswordFields() {
  for (int control : {CHANGEPWPANEL_OLDPW, CHANGEPWPANEL_NEWPW, CHANGEPWPANEL_CONFIRMPW})
    SetCtrlVal(changepwpanel, control, "");
}

void EmptyNewPasswordFields() {
  SetCtrlVal(changepwpanel, CHANGEPWPANEL_NEWPW, "");
  SetCtrlVal(changepwpanel, CHANGEPWPANEL_CONFIRMPW, "");
}

std::string InstallationPassword() {
  std::string problem;
  const std::string initial = InitialPassword(&problem);
  if (!problem.empty()) MessagePopup("ATTENTION!", problem);
  return initial;
}
}  // namespace

bool IsLocked() { return g_locked; }

void InitPasswordPanel() {
  passWordFileName = MakePathname(proj_dir, kPasswordFileName);
  // The mask character "*" is set in the panel files (the fields' style sheet).
  for (auto [panel, control] : {std::pair{passwordpanel, int(PASSWORDPANEL_PASSWORD)},
                                {changepwpanel, int(CHANGEPWPANEL_OLDPW)},
                                {changepwpanel, int(CHANGEPWPANEL_NEWPW)},
                                {changepwpanel, int(CHANGEPWPANEL_CONFIRMPW)}}) {
    PasswordCtrl_ConvertFromString(panel, control);
    PasswordCtrl_SetAttribute(panel, control, ATTR_MAX_ENTRY_LENGTH, kPasswordMaxChars);
  }
  PasswordFileContents contents;
  if (GetFileInfo(passWordFileName, nullptr) != 1 || !ReadPasswordFile(passWordFileName, &contents)) {
    passWord = InstallationPassword();
    passWordEnable = "OFF";
    ApplyProtection(false);
    return;
  }
  // A file cut short before its password line would lock everyone out for good; the
  // installation's password opens it instead.
  passWord = contents.password.empty() ? InstallationPassword() : contents.password;
  passWordEnable = contents.enable;
  const bool on = passWordEnable != "OFF";  // a damaged switch line counts as on
  SetCtrlVal(changepwpanel, CHANGEPWPANEL_ENABLE, on ? 1 : 0);
  ApplyProtection(on);
}

int CBF_StringEnterPW(int panel, int control, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  if (Text(panel, control) == passWord) {
    DimLockedMenus(false);
    RemovePopup(passwordpanel);
  } else {
    MessagePopup("ATTENTION!", kWrongPassword);
  }
  return 0;
}

void CheckPassword() {
  if (Text(changepwpanel, CHANGEPWPANEL_OLDPW) == passWord) {
    DimChangeFields(false);
    return;
  }
  EmptyChangePasswordFields();
  DimChangeFields(true);
  MessagePopup("ATTENTION!", kWrongPassword);
}

int CBF_StringEnterChgPW(int, int, int event, void*, int, int) {
  if (event == EVENT_COMMIT) CheckPassword();
  return 0;
}

int CBF_SringNewPW(int, int, int, void*, int, int) { return 0; }
int CBF_SringConfirmPW(int, int, int, void*, int, int) { return 0; }

int CBF_CheckBoxEnaPwProtecion(int panel, int control, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  int on = 0;
  GetCtrlVal(panel, control, &on);
  ApplyProtection(on != 0);
  return 0;
}

void SavePwChange() {
  const std::string current = Text(changepwpanel, CHANGEPWPANEL_OLDPW);
  const std::string fresh = Text(changepwpanel, CHANGEPWPANEL_NEWPW);
  const std::string confirmed = Text(changepwpanel, CHANGEPWPANEL_CONFIRMPW);
  int on = 0;
  GetCtrlVal(changepwpanel, CHANGEPWPANEL_ENABLE, &on);
  passWordEnable = on ? "ON" : "OFF";

  if (current != passWord) return;
  if (fresh != confirmed) {
    EmptyNewPasswordFields();
    MessagePopup("ATTENTION!", kConfirmFailed);
    return;
  }
  // Characters beyond printable ASCII would not survive the file: refuse them rather
  // than store a password nobody can type again.
  if (!IsStorablePasswordText(fresh)) {
    EmptyNewPasswordFields();
    MessagePopup("ATTENTION!", kNotStorable);
    return;
  }
  const std::string stored = fresh.empty() ? passWord : fresh;
  if (WritePasswordFile(passWordFileName, stored, passWordEnable) < 0) {
    MessagePopup("ATTENTION!", "The password file " + passWordFileName +
                                   " could not be written. \nThe password and the switch stay as they were.");
    return;
  }
  passWord = stored;
  RemovePopup(changepwpanel);
  if (SecurityHost().tellOnMainWindow)
    SecurityHost().tellOnMainWindow("Password settings saved (protection " +
                                    std::string(passWordEnable == "OFF" ? "off" : "on") + ").");
}

int CBF_ButtonSavePwChange(int, int, int event, void*, int, int) {
  if (event == EVENT_COMMIT) SavePwChange();
  return 0;
}

int CBF_PASSWORDP(int panel, int event, void*, int, int) {
  if (event == EVENT_CLOSE) RemovePopup(panel);
  return 0;
}

int CBF_CHANGEPWP(int panel, int event, void*, int, int) {
  if (event == EVENT_CLOSE) RemovePopup(panel);
  return 0;
}

void CBF_MenuBarPassword(int, int menuItem, void*, int) {
  if (menuItem == MENUBAR_PASSWORD_LOCK) {
    DimLockedMenus(true);
  } else if (menuItem == MENUBAR_PASSWORD_UNLOCK) {
    SetCtrlVal(passwordpanel, PASSWORDPANEL_PASSWORD, "");
    InstallPopup(passwordpanel);
  } else if (menuItem == MENUBAR_PASSWORD_CHANGE) {
    EmptyChangePasswordFields();
    DimChangeFields(true);
    InstallPopup(changepwpanel);
  }
}

void RegisterPasswordCallbacks() {
  RegisterCtrlCallback("CBF_StringEnterPW", CBF_StringEnterPW);
  RegisterCtrlCallback("CBF_StringEnterChgPW", CBF_StringEnterChgPW);
  RegisterCtrlCallback("CBF_SringNewPW", CBF_SringNewPW);
  RegisterCtrlCallback("CBF_SringConfirmPW", CBF_SringConfirmPW);
  RegisterCtrlCallback("CBF_CheckBoxEnaPwProtecion", CBF_CheckBoxEnaPwProtecion);
  RegisterCtrlCallback("CBF_ButtonSavePwChange", CBF_ButtonSavePwChange);
  RegisterPanelCallback("CBF_PASSWORDP", CBF_PASSWORDP);
  RegisterPanelCallback("CBF_CHANGEPWP", CBF_CHANGEPWP);
  RegisterMenuCallback("CBF_MenuBarPassword", CBF_MenuBarPassword);
}

}  // namespace vemo
