// Numbers as text in files and messages: the same bytes whatever locale the process runs
// in (a toolkit application takes the C library's locale from LANG, which would put a
// decimal comma into every printf and stop every strtod at a point).
#pragma once

#include <string>
#include <string_view>

// "%.*f" as in the C locale, right-aligned in `width` characters when it is shorter.
std::string FixedText(double value, int decimals, int width = 0);
// "%.*g" as in the C locale.
std::string GeneralText(double value, int precision);

// A whole text as a number (from_chars: "inf" and "nan" too) with a decimal point. With acceptComma, a text holding
// one comma and no point reads the comma as the decimal separator, as files written by
// earlier builds under a comma locale hold them ("92,100000"). Leading '+' is allowed.
bool ParseDecimalText(std::string_view text, double* value, bool acceptComma = false);
