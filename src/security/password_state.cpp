/*
 * Defines the password, switch and hooks the password panels share; until start-up they are empty,
 * "OFF" and unset.
 */
#include "security/password_state.h"

#include "security/security_hooks.h"

namespace vemo {

std::string passWord;
std::string passWordEnable = "OFF";

namespace {
SecurityHooks hooks;
}
void SetSecurityHooks(const SecurityHooks& h) { hooks = h; }
const SecurityHooks& SecurityHost() { return hooks; }

}  // namespace vemo
