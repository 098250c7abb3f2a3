/*
 * Turns values into the text an INI document stores and back again, and decides when two names are
 * the same. Strings pass through Escape and Unescape, numbers through the Format and Parse
 * functions; a parse takes the whole text or fails and leaves its target alone. ParseInt and
 * ParseUInt share ParseDecimal and then apply their own range. Letter case is folded for ASCII
 * only, and the one piece of shared state is a C locale object made on first use, so results do
 * not change with the process locale.
 */
#include "platform/ini_text.h"

#include <locale.h>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace ini_text {

namespace {

// Bytes of UTF-8 sequences lie outside A-Z and pass unchanged.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = LowerAscii(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Empty counts as false, which makes ParseDecimal refuse a sign with nothing after it.
bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Optional sign and decimal digits, the magnitude capped just above what any target holds.
bool ParseDecimal(std::string_view text, bool* negative, unsigned long long* magnitude) {
  *negative = false;
  // Takes one sign only; in "+-5" the second one fails the digit test.
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    *negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (!AllDigits(text)) return false;
  unsigned long long m = 0;
  for (char c : text) {
    // m is at most 2^40 before this step, so the product stays far inside 64 bits however many
    // digits follow.
    m = m * 10 + unsigned(c - '0');
    if (m > 1ULL << 40) m = 1ULL << 40;  // far above 32 bits: out of range either way
  }
  *magnitude = m;
  return true;
}

// strtod must not see the process locale: a decimal comma would stop it at the point.
locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
  return c;
}

}  // namespace

// The result is a view into the caller's text and lives no longer than that text.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string FoldName(std::string_view name) {
  std::string folded(Trim(name));
  for (char& c : folded) c = LowerAscii(c);
  return folded;
}

std::string Escape(std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (char c : text) {
    // Where char is signed, bytes above 127 would compare as below 32 and be escaped; as unsigned
    // they go out untouched.
    const unsigned char u = static_cast<unsigned char>(c);
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default:
        if (u < 32 || u == 127) {
          out += "\\x";
          // Always two digits, as Unescape expects: code 7 becomes \x07, and a "1" after it is not
          // taken into the number.
          out += kHex[u >> 4];
          out += kHex[u & 15];
        } else {
          out += c;
        }
    }
  }
  return out;
}

// A single pass from left to right, each escape consumed whole: an escaped backslash followed by
// "n" gives a backslash and an "n", not a line feed.
std::string Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];  // a backslash at the very end stays what it is
      continue;
    }
    const char next = text[++i];
    if (next == 'n')
      out += '\n';
    else if (next == 'r')
      out += '\r';
    else if (next == 't')
      out += '\t';
    else if (next == 'x' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
      out += char(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      // Also reached when \x lacks two hex digits: \xZ1 gives "xZ1".
      out += next;
    }
  }
  return out;
}

std::string FormatInt(long value) { return std::to_string(value); }

std::string FormatUInt(unsigned long value) { return std::to_string(value); }

std::string FormatReal(double value) {
  // to_chars with a precision is defined as printf in the C locale ("%.16g"), whatever
  // locale the process runs in.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 16);
  // to_chars writes no terminator, so the length comes from result.ptr. Infinity goes out as
  // "inf", which ParseReal takes back.
  return std::string(buffer, result.ptr);
}

bool ParseInt(std::string_view text, int* value) {
  bool negative = false;
  unsigned long long m = 0;
  if (!ParseDecimal(text, &negative, &m)) return false;
  // Negated in 64 bits, because the magnitude of INT_MIN, 2147483648, does not fit an int. A
  // capped magnitude fails the range test below.
  const long long v = negative ? -static_cast<long long>(m) : static_cast<long long>(m);
  if (v < INT_MIN || v > INT_MAX) return false;
  *value = int(v);
  return true;
}

bool ParseUInt(std::string_view text, unsigned* value) {
  bool negative = false;
  unsigned long long m = 0;
  if (!ParseDecimal(text, &negative, &m)) return false;
  // "-0" is accepted as 0, "-1" is refused.
  if ((negative && m != 0) || m > UINT_MAX) return false;
  *value = unsigned(m);
  return true;
}

bool ParseReal(std::string_view text, double* value) {
  std::string_view digits = text;
  bool negative = false;
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  if (EqualsIgnoringCase(digits, "inf")) {
    *value = negative ? -HUGE_VAL : HUGE_VAL;
    return true;
  }
  // Without this test an empty text would pass as 0: strtod consumes nothing, and its end pointer
  // then equals the end of the text.
  if (text.empty()) return false;
  const std::string copy(text);  // strtod needs a terminated string
  char* end = nullptr;
  errno = 0;
  const double v = strtod_l(copy.c_str(), &end, CLocale());
  // A NUL inside the value ends strtod early: the whole text must be consumed. NaN is
  // not a number a setting can hold.
  if (end != copy.c_str() + copy.size() || std::isnan(v)) return false;
  *value = v;
  return true;
}

// Works backwards from the end: "Curve Line0012" has its digits from position 10, the mark " Line"
// in the five characters before them, and "Curve" as base. The outputs are set only on success.
bool SplitPieceKey(std::string_view key, std::string_view* base, int* number) {
  key = Trim(key);
  size_t digitsStart = key.size();
  while (digitsStart > 0 && key[digitsStart - 1] >= '0' && key[digitsStart - 1] <= '9') --digitsStart;
  static constexpr std::string_view kMark = " line";
  // Refuses a key without final digits, or one too short to hold the mark and at least one
  // character of base.
  if (digitsStart == key.size() || digitsStart < kMark.size() + 1) return false;
  if (!EqualsIgnoringCase(key.substr(digitsStart - kMark.size(), kMark.size()), kMark)) return false;
  const std::string_view b = Trim(key.substr(0, digitsStart - kMark.size()));
  if (b.empty()) return false;
  long long n = 0;
  for (char c : key.substr(digitsStart)) {
    // n never exceeds INT_MAX before this step, so it cannot overflow a long long.
    n = n * 10 + (c - '0');
    if (n > INT_MAX) n = INT_MAX;
  }
  *base = b;
  *number = int(n);
  return true;
}

}  // namespace ini_text
