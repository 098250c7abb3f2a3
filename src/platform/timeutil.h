// Clocks, dates and small array helpers.
#pragma once

#include <string>

// Monotonic seconds since the first call.
double Timer();
// "MM-DD-YYYY" and "HH:MM:SS" of the wall clock.
std::string DateStr();
std::string TimeStr();
// Wall clock in milliseconds since 1970 (UTC).
long long WallClockMs();
// The local date "MM-DD-YYYY" and time "HH:MM:SS" of a wall-clock reading, as the data
// files write them: the same bytes in every locale. Worked out once per second and kept.
struct LocalStamp {
  char date[11];
  char time[9];
};
const LocalStamp& LocalStampOf(long long wallClockMs);
// Moves `count` values by `places` (negative: toward the start); freed places get 0.
void Shift(double* values, int count, int places);
void SetRandomSeed(unsigned seed);
double Random(double min, double max);
