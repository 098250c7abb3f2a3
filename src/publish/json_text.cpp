/*
 * Builds JSON text by appending to the caller's string, so each function keeps what is already
 * there and adds no comma or brace. The string writer escapes what JSON does not allow raw, the
 * number writers format into a stack buffer, and the time writer adds bare text that the caller
 * must quote. The time writer also keeps static state between calls.
 */
#include "publish/json_text.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <ctime>

namespace vemo {

void AppendJsonString(std::string& out, std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  out += '"';
  for (const char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          const char escaped[] = {'\\', 'u', '0', '0', kHex[(c >> 4) & 0xF], kHex[c & 0xF]};
          out.append(escaped, sizeof escaped);
        } else {
          out += c;  // UTF-8 passes through
        }
    }
  }
  out += '"';
}

void AppendJsonNumber(std::string& out, double number) {
  if (!std::isfinite(number)) {
    out += "null";
    return;
  }
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, number);
  out.append(buf, r.ptr);
}

void AppendJsonInteger(std::string& out, long number) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, number);
  out.append(buf, r.ptr);
}

void AppendIsoTime(std::string& out, long long wallClockMs) {
  static long long second = LLONG_MIN;
  static char head[24], zone[8];  // "2024-05-17T14:03:07", "+02:00"
  // Division rounds toward zero, so times before 1970 are floored by hand to keep ms within 0 to
  // 999: -1 gives s = -1 and ms = 999.
  const long long s = wallClockMs >= 0 ? wallClockMs / 1000 : -((999 - wallClockMs) / 1000);
  const int ms = int(wallClockMs - s * 1000);
  // Times within the same second reuse head and zone; LLONG_MIN as the start value makes the first
  // call fill them.
  if (s != second) {
    const std::time_t t = std::time_t(s);
    std::tm local{};
    localtime_r(&t, &local);
    std::strftime(head, sizeof head, "%Y-%m-%dT%H:%M:%S", &local);
    char offset[8];
    std::strftime(offset, sizeof offset, "%z", &local);  // +0200: the colon goes in here
    const char withColon[] = {offset[0], offset[1], offset[2], ':', offset[3], offset[4], '\0'};
    std::copy(withColon, withColon + sizeof withColon, zone);
    second = s;
  }
  out += head;
  const char fraction[] = {'.', char('0' + ms / 100), char('0' + ms / 10 % 10), char('0' + ms % 10)};
  out.append(fraction, sizeof fraction);
  out += zone;
}

}  // namespace vemo
