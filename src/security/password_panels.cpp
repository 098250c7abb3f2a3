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
const int kChangeFieldsAfterCheck[] = {CHANGEPWPANEL_NEWPW, CHANGEPWPANEL_CONFIRMPW, CHANGEPWPANEL_ENABLE,
                                       CHANGEPWPANEL_SAVE};

std::string Text(int panel, int control) {
  std::string s;
  GetCtrlVal(panel, control, &s);
  return s;
}

// Changed only in DimLockedMenus, together with the dimming, so that IsLocked agrees with what the
// menus show.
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

// A problem is shown to the user, but the returned password is used in either case.
std::string InstallationPassword() {
  std::string problem;
  const std::string initial = InitialPassword(&problem);
  if (!problem.empty()) MessagePopup("ATTENTION!", problem);
  return initial;
}
}  // namespace

bool IsLocked() { return g_locked; }

// Sets up the entry fields first, then takes the password and the switch from the file or, failing
// that, from the installation.
void InitPasswordPanel() {
  passWordFileName = MakePathname(proj_dir, kPasswordFileName);
  // The mask character "*" is set in the panel files (the fields' style sheet).
  for (auto [panel, control] : {std::pair{passwordpanel, int(PASSWORDPANEL_PASSWORD)},
                                {changepwpanel, int(CHANGEPWPANEL_OLDPW)},
                                {changepwpanel, int(CHANGEPWPANEL_NEWPW)},
                                {changepwpanel, int(CHANGEPWPANEL_CONFIRMPW)}}) {
    PasswordCtrl_ConvertFromString(panel, control);
    // The same limit is used when the file is read back, so a longer entry would not return whole
    // at the next start.
    PasswordCtrl_SetAttribute(panel, control, ATTR_MAX_ENTRY_LENGTH, kPasswordMaxChars);
  }
  PasswordFileContents contents;
  // The file is opened only if GetFileInfo finds it. When it is missing or cannot be opened, the
  // program starts unprotected with the installation's password, and no file is written here.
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

// A match opens the fields for the new password. A mismatch empties all three entries and dims
// those fields again, so that an earlier successful check does not stay in force.
void CheckPassword() {
  if (Text(changepwpanel, CHANGEPWPANEL_OLDPW) == passWord) {
    DimChangeFields(false);
    return;
  }
  EmptyChangePasswordFields();
  DimChangeFields(true);
  MessagePopup("ATTENTION!", kWrongPassword);
}

// Saves in a fixed order: old password, confirmation, allowed characters, file, and only then
// passWord. A refused new password empties both new entries but keeps the old one, so the user can
// try again without another check.
void SavePwChange() {
  const std::string current = Text(changepwpanel, CHANGEPWPANEL_OLDPW);
  const std::string fresh = Text(changepwpanel, CHANGEPWPANEL_NEWPW);
  const std::string confirmed = Text(changepwpanel, CHANGEPWPANEL_CONFIRMPW);
  int on = 0;
  GetCtrlVal(changepwpanel, CHANGEPWPANEL_ENABLE, &on);
  passWordEnable = on ? "ON" : "OFF";

  // Compared again because the old password's field stays editable after CheckPassword has opened
  // the others; a mismatch here ends the save without a message.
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
  // Leaving both new entries empty keeps the current password, so the switch can be changed alone.
  const std::string stored = fresh.empty() ? passWord : fresh;
  if (WritePasswordFile(passWordFileName, stored, passWordEnable) < 0) {
    MessagePopup("ATTENTION!", "The password file " + passWordFileName +
                                   " could not be written. \nThe password and the switch stay as they were.");
    return;
  }
  // Assigned only after the file was written; after a failed write the password in memory is still
  // the one in force before.
  passWord = stored;
  RemovePopup(changepwpanel);
  // The hook is null until the main window's side has set it.
  if (SecurityHost().tellOnMainWindow)
    SecurityHost().tellOnMainWindow("Password settings saved (protection " +
                                    std::string(passWordEnable == "OFF" ? "off" : "on") + ").");
}

namespace {
// Unlocking changes neither passWordEnable nor the file, so a later start with protection on locks
// the menus again. A wrong password leaves the panel open for another try.
void EnterPassword(const CallbackArgs& a) {
  if (Text(a.panel, a.control) == passWord) {
    DimLockedMenus(false);
    RemovePopup(passwordpanel);
  } else {
    MessagePopup("ATTENTION!", kWrongPassword);
  }
}

// The switch acts on the menus at once; the file follows only in SavePwChange.
void ProtectionSwitched(const CallbackArgs& a) {
  int on = 0;
  GetCtrlVal(a.panel, a.control, &on);
  ApplyProtection(on != 0);
}

void UnlockFromMenu() {
  // Emptied before the panel is shown, so that a password typed earlier does not reappear in the
  // field.
  SetCtrlVal(passwordpanel, PASSWORDPANEL_PASSWORD, "");
  InstallPopup(passwordpanel);
}

// Every opening from the menu starts with empty, dimmed fields, so the old password must be
// checked anew.
void ChangeFromMenu() {
  EmptyChangePasswordFields();
  DimChangeFields(true);
  InstallPopup(changepwpanel);
}

void RemoveOwnPopup(const CallbackArgs& a) { RemovePopup(a.panel); }

// Each row ties a callback name and an event to a handler. The three CBF_MenuBarPassword rows
// share one name and event and differ by the menu item in the last column.
const CallbackRow kRows[] = {
    {"CBF_StringEnterPW", EVENT_COMMIT, EnterPassword},
    {"CBF_StringEnterChgPW", EVENT_COMMIT, CheckPassword},
    // The new password and its confirmation are read when the change is saved.
    {"CBF_SringNewPW", EVENT_COMMIT, nullptr},
    {"CBF_SringConfirmPW", EVENT_COMMIT, nullptr},
    {"CBF_CheckBoxEnaPwProtecion", EVENT_COMMIT, ProtectionSwitched},
    {"CBF_ButtonSavePwChange", EVENT_COMMIT, SavePwChange},
    {"CBF_PASSWORDP", EVENT_CLOSE, RemoveOwnPopup},
    {"CBF_CHANGEPWP", EVENT_CLOSE, RemoveOwnPopup},
    {"CBF_MenuBarPassword", EVENT_COMMIT, [] { DimLockedMenus(true); }, MENUBAR_PASSWORD_LOCK},
    {"CBF_MenuBarPassword", EVENT_COMMIT, UnlockFromMenu, MENUBAR_PASSWORD_UNLOCK},
    {"CBF_MenuBarPassword", EVENT_COMMIT, ChangeFromMenu, MENUBAR_PASSWORD_CHANGE},
};
}  // namespace

CallbackTable PasswordCallbackTable() { return {"password", kRows, {}}; }

}  // namespace vemo
