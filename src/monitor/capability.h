// Process capability of the gloss factor against its tolerance limits.
//
//   Cp  = (U - L) / (6 s)
//   Cpk = min(U - mean, mean - L) / (3 s)
//
// with s the sample standard deviation (divided by n - 1), U and L the upper and lower
// limits. A missing limit (NaN) makes the index one-sided: Cp is then undefined and Cpk
// takes the side that exists. With s = 0 (one value, or all values equal) neither index
// is defined: the result is NaN, shown as a dash and published as null.
#pragma once

namespace vemo {

struct Capability {
  double cp;
  double cpk;
};

Capability ComputeCapability(double mean, double stdDev, double lower, double upper);

// How Cpk is commonly read: below 1.00 values out of tolerance are to be expected, below
// 1.33 the margin is thin; Unknown without an index.
enum class CapabilityGrade { Unknown, Poor, Marginal, Capable };
CapabilityGrade GradeOf(const Capability& c);

// The overview's text for one sensor: "Cp 1.33  Cpk 1.21", a dash for an undefined index,
// with the decimal point given (a panel's, or the point of files and messages).
const char* CapabilityText(const Capability& c, char* buffer, int size, char decimalPoint = '.');
// The block's, beside its label "Cp / Cpk:": "1.33 / 1.21".
const char* CapabilityValuesText(const Capability& c, char* buffer, int size, char decimalPoint = '.');

}  // namespace vemo
