// The local date and time of a wall-clock reading as a part of a file name,
// "YYYY-MM-DD_HH-MM-SS": names that begin with it sort by time, and it holds no character
// a file system refuses.
#pragma once

#include <string>

std::string NameStampOf(long long wallClockMs);
