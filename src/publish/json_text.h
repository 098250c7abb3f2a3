// Pieces of JSON text appended to a buffer that is reused from message to message: no
// allocation once the buffer has grown, numbers without the locale.
#pragma once

#include <string>
#include <string_view>

namespace vemo {

// The text as a JSON string literal, quotes included.
void AppendJsonString(std::string& out, std::string_view text);
// Shortest text that reads back as the same double; null for NaN and infinities.
void AppendJsonNumber(std::string& out, double number);
void AppendJsonInteger(std::string& out, long number);
// Local wall-clock time as 2024-05-17T14:03:07.123+02:00 (the date, time and offset of a
// second are worked out once).
void AppendIsoTime(std::string& out, long long wallClockMs);

}  // namespace vemo
