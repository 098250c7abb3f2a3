// The value texts of INI documents: escaping, number formats, name matching. Pure
// functions, independent of the process locale.
#pragma once

#include <string>
#include <string_view>

namespace ini_text {

// Blanks as the reader sees them.
inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
std::string_view Trim(std::string_view s);
// The form names are compared in: without surrounding blanks, ASCII letters in lower case.
std::string FoldName(std::string_view name);

// \\ \" \t \n \r, other codes 0-31 and 127 as \xHH; every other byte as it is.
std::string Escape(std::string_view text);
// \n \r \t \xHH name characters; a backslash before any other character stands for it.
std::string Unescape(std::string_view text);

std::string FormatInt(long value);            // "%ld"
std::string FormatUInt(unsigned long value);  // "%lu"
std::string FormatReal(double value);         // "%.16g" as in the C locale

// Whole-value parses; false when the text is empty, malformed or out of range.
bool ParseInt(std::string_view text, int* value);  // optional sign, decimal digits
bool ParseUInt(std::string_view text, unsigned* value);
bool ParseReal(std::string_view text, double* value);  // Inf forms or a C-locale strtod

// The number of a piece key "<base> Line<digits>", and its base (without blanks);
// false when the key has no such ending. Numbers above the int range give INT_MAX.
bool SplitPieceKey(std::string_view key, std::string_view* base, int* number);

}  // namespace ini_text
