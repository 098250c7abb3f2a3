#include "platform/number_text.h"

#include <charconv>

std::string FixedText(double value, int decimals, int width) {
  char digits[400];  // DBL_MAX in fixed notation has 309 digits
  const auto end =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals).ptr;
  std::string out(digits, end);
  if (int(out.size()) < width) out.insert(0, std::size_t(width) - out.size(), ' ');
  return out;
}

std::string GeneralText(double value, int precision) {
  char digits[64];
  const auto end =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, precision).ptr;
  return std::string(digits, end);
}

bool ParseDecimalText(std::string_view text, double* value, bool acceptComma) {
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty() || text[0] == '+') return false;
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
