#include "security/password_state.h"

namespace vemo {

std::string passWord;
std::string passWordEnable = "OFF";

}  // namespace vemo
