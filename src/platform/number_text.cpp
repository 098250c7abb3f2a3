#include "platform/number_text.h"

#include <charconv>
#include <cstdint>
#include <iterator>

std::string FixedText(double value, int decimals, int width) {
  char digits[400];  // DBL_MAX in fixed notation has 309 digits
  const auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals).ptr;
  std::string out(digits, end);
  if (int(out.size()) < width) out.insert(0, std::size_t(width) - out.size(), ' ');
  return out;
}

std::string GeneralText(double value, int precision) {
  char digits[64];
  const auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, precision).ptr;
  return std::string(digits, end);
}

namespace {
// The common case of a data file, "-?digits[.digits]" with at most 15 significant digits,
// read as a whole number divided by a power of ten. Both are exact doubles, so the one
// division rounds correctly: the result is from_chars' to the last bit, several times faster.
bool ShortDecimal(std::string_view text, double* value) {
  static constexpr double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                     1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const char* p = text.data();
  const char* const end = p + text.size();
  const bool negative = p != end && *p == '-';
  p += negative ? 1 : 0;
  std::uint64_t whole = 0;  // wraps harmlessly past 19 digits, which are refused below
  const char* const digits = p;
  while (p != end && unsigned(*p - '0') < 10) whole = whole * 10 + unsigned(*p++ - '0');
  std::size_t count = std::size_t(p - digits), decimals = 0;
  if (count == 0) return false;
  if (p != end && *p == '.') {
    const char* const fraction = ++p;
    while (p != end && unsigned(*p - '0') < 10) whole = whole * 10 + unsigned(*p++ - '0');
    decimals = std::size_t(p - fraction);
    if (decimals == 0) return false;
  }
  // Below 10^15 the digits hold at most 15 significant ones: an exact double.
  if (p != end || count + decimals > 19 || whole >= 1000000000000000ull || decimals >= std::size(kTens)) return false;
  const double v = double(whole) / kTens[decimals];
  *value = negative ? -v : v;
  return true;
}
}  // namespace

bool ParseDecimalText(std::string_view text, double* value, bool acceptComma) {
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty() || text[0] == '+') return false;
  if (ShortDecimal(text, value)) return true;
  std::string copy;
  if (acceptComma && text.find('.') == std::string_view::npos) {
    const std::size_t comma = text.find(',');
    if (comma != std::string_view::npos && text.find(',', comma + 1) == std::string_view::npos) {
      copy = std::string(text);
      copy[comma] = '.';
      text = copy;
    }
  }
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  *value = v;
  return true;
}
