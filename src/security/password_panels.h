// The password lock: its start-up, the unlock panel, the change panel and the Password
// menu. Locked means the File, Configure and Tools menus are dimmed.
#pragma once

#include "platform/callback_table.h"

namespace vemo {

void InitPasswordPanel();
// The guarded menus are locked (Lock, or a start with protection on) until Unlock.
bool IsLocked();
void CheckPassword();
void SavePwChange();

// The password panels and the Password menu.
CallbackTable PasswordCallbackTable();

}  // namespace vemo
