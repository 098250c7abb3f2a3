// Reading numbers of files and fields: the quick reading of short decimals must give the same
// double as the general reading, to the last bit, and refuse what it refuses.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "platform/number_text.h"

namespace {

// Comparing bits is stricter than ==, which takes 0.0 and -0.0 for equal. The copy through memcpy
// is the well-defined way to look at them.
std::uint64_t Bits(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// The general reading, as the files were read before the quick path.
bool General(const std::string& text, double* v) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *v);
  // from_chars stops at the first character it cannot use, so "12a" alone would succeed as 12; the
  // end must also be the end of the text.
  return ec == std::errc() && end == text.data() + text.size();
}

TEST(NumberText, ReadsLikeTheGeneralReadingToTheLastBit) {
  // Includes lengths at which a double runs out of digits: 9007199254740993 is 2^53 + 1, which no
  // double holds, so both readings must round it the same way.
  const char* const cases[] = {
      // clang-format off
      "0",        "-0",        "0.0",         "-0.000000",      "92.100000",      "85.3",
      "0.1",      "0.3",       "2.675",       "123456789012345", "0.123456789012345",
      "1234567890123456",      "9007199254740993", "1.0000000000000002", "00000000000000000000007.5",
      "0.0000000000000000000001", "0.00000000000000000000001", "4095",  "-4095.5",  "1e3",
      "1.",       ".5",        "-",           "--1",            "1.2.3",          "inf",
      "nan",      "-inf",      "12a",         " 1",             "1 ",             "",
      // clang-format on
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    double general = -1, quick = -1;
    const bool expected = General(text, &general);
    ASSERT_EQ(ParseDecimalText(text, &quick), expected);
    // A NaN is not equal to itself, so this leaves out its bits, which may differ between two
    // valid NaNs.
    if (expected && general == general) {
      EXPECT_EQ(Bits(quick), Bits(general));
    }
  }
}

TEST(NumberText, RandomDecimalsReadLikeTheGeneralReading) {
  // The fixed seed gives the same numbers in each run, so a failure can be repeated.
  std::mt19937_64 random(20261216);
  for (int i = 0; i < 200000; ++i) {
    const int decimals = int(random() % 10);
    // The remainder is taken before the shift: a number below 10^15 loses up to 49 bits, which
    // mixes short and long numbers.
    const std::uint64_t whole = random() % 1000000000000000ull >> (random() % 50);
    std::string text = std::to_string(whole);
    if (decimals > 0) {
      // Zeros are added until a digit stands before the point: 7 with 3 decimals becomes 0007 and
      // then 0.007.
      if (text.size() <= std::size_t(decimals)) text.insert(0, std::size_t(decimals) + 1 - text.size(), '0');
      text.insert(text.size() - std::size_t(decimals), ".");
    }
    if (random() % 2) text.insert(0, "-");
    double general = 0, quick = 0;
    ASSERT_TRUE(General(text, &general)) << text;
    ASSERT_TRUE(ParseDecimalText(text, &quick)) << text;
    ASSERT_EQ(Bits(quick), Bits(general)) << text;
  }
}

TEST(NumberText, CommaAndPlusAsBefore) {
  // With comma set, the comma takes the place of the point, and "1,5.0" with both is refused. A
  // single leading plus is accepted, although from_chars itself refuses it.
  struct Case {
    const char* text;
    bool comma;
    bool ok;
    double value;
  } const cases[] = {
      {"92,100000", true, true, 92.1}, {"92,100000", false, false, 0}, {"+5.5", false, true, 5.5},
      {"++5", false, false, 0},        {"1,2,3", true, false, 0},      {"1,5.0", true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    double v = 0;
    ASSERT_EQ(ParseDecimalText(c.text, &v, c.comma), c.ok);
    if (c.ok) {
      EXPECT_EQ(v, c.value);
    }
  }
}

}  // namespace
