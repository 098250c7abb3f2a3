#include "platform/name_stamp.h"

#include <cstdio>
#include <ctime>

std::string NameStampOf(long long wallClockMs) {
  const std::time_t t = std::time_t(wallClockMs >= 0 ? wallClockMs / 1000 : (wallClockMs - 999) / 1000);
  std::tm local{};
  localtime_r(&t, &local);
  char text[80];  // room for any int, so no warning of a cut
  std::snprintf(text, sizeof text, "%04d-%02d-%02d_%02d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}
