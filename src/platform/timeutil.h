// Clocks, dates and small array helpers.
#pragma once

#include <string>

// Monotonic seconds since the first call.
double Timer();
// "MM-DD-YYYY" and "HH:MM:SS" of the wall clock.
std::string DateStr();
std::string TimeStr();
// Moves `count` values by `places` (negative: toward the start); freed places get 0.
void Shift(double* values, int count, int places);
void SetRandomSeed(unsigned seed);
double Random(double min, double max);
