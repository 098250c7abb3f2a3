// State of the password lock.
#pragma once

#include <string>

namespace vemo {

constexpr int kPasswordMaxChars = 20;  // the fields' limit and what the file keeps
constexpr int kSwitchMaxChars = 3;

extern std::string passWord;        // compared exactly, case-sensitive
extern std::string passWordEnable;  // "ON" or "OFF"

}  // namespace vemo
