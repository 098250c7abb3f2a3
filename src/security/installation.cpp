/*
 * Chooses the password for the time without a password file: a missing setting gives the default
 * silently, an unusable one gives it with a message.
 */
#include "security/installation.h"

#include "security/password_file.h"
#include "security/password_state.h"

namespace vemo {

namespace {
constexpr const char* kInitialPasswordKey = "InitialPassword";
}  // namespace

std::string InitialPassword(std::string* problem) {
  std::string value, path;
  if (!FindInstallationSetting(kInitialPasswordKey, &value, &path)) return kDefaultInitialPassword;
  if (value.empty() || int(value.size()) > kPasswordMaxChars || !IsStorablePasswordText(value)) {
    // problem may be null. It is written only on this path, so the caller must clear it
    // beforehand.
    if (problem)
      *problem = "The setting " + std::string(kInitialPasswordKey) + " in " + path +
                 " is not usable: it needs 1 to 20 characters of codes 32 to 126. \n"
                 "The default initial password applies.";
    return kDefaultInitialPassword;
  }
  return value;
}

}  // namespace vemo
