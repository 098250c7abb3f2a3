// The data line: the same bytes as the files have always had ("%u", "%f", the local date
// and time of the value), whatever the locale of the program.
#include <gtest/gtest.h>

#include <QDateTime>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "monitor/data_line.h"

using namespace vemo;

namespace {

// Bit k of the mask switches the k-th column on, in the order of the file.
ValueColumns ColumnsOf(int mask) {
  ValueColumns c;
  bool* const columns[] = {&c.chRef, &c.chDir, &c.chDif, &c.norm, &c.intensity, &c.gf, &c.pp, &c.vector, &c.temp};
  for (int k = 0; k < 9; ++k) *columns[k] = (mask >> k) & 1;
  return c;
}

// The line as the files have been written so far: printf's formats in the C locale and
// the clock's local date and time.
std::string Reference(const Sample& s, int mask) {
  const QDateTime t = QDateTime::fromMSecsSinceEpoch(s.timeMs);
  std::string line = t.toString("MM-dd-yyyy\tHH:mm:ss\t").toStdString();
  char field[512];
  const unsigned whole[] = {s.chRef, s.chDir, s.chDif, s.norm, s.intensity};
  for (int k = 0; k < 5; ++k)
    if ((mask >> k) & 1) std::snprintf(field, sizeof field, "%u\t", whole[k]), line += field;
  if ((mask >> 5) & 1) std::snprintf(field, sizeof field, "%f\t", s.gf), line += field;
  if ((mask >> 6) & 1) std::snprintf(field, sizeof field, "%f\t", s.pp), line += field;
  if ((mask >> 7) & 1) std::snprintf(field, sizeof field, "%u\t", unsigned(s.vec)), line += field;
  if ((mask >> 8) & 1) std::snprintf(field, sizeof field, "%u", unsigned(s.temp)), line += field;
  return line + "\r\n";
}

// Values at the edges of the formats: ties at the seventh decimal, the largest words, the
// smallest and largest reals, zero with a sign, and what no sensor should send.
std::vector<Sample> Samples() {
  // clang-format off
  const double reals[] = {0.0,       87.4,   1.2,     6553.5,  0.0078125, 0.0000005,
                          -0.0,      -12.25, 1e-7,    2.5e-6,  123456789.123456789,
                          1e300,     -1e308, std::numeric_limits<double>::denorm_min(),
                          // clang-format on
                          std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity()};
  std::vector<Sample> out;
  long long ms = 1268661753000LL;  // 2010-03-15, the middle of a day in any zone
  std::uint16_t word = 0;
  for (double r : reals) {
    Sample s;
    s.chRef = word, s.chDir = std::uint16_t(65535 - word), s.chDif = 4095, s.norm = 1;
    s.intensity = 65535, s.vec = std::uint16_t(word % 32), s.temp = std::uint16_t(250 + word);
    s.gf = r, s.pp = -r / 3;
    s.timeMs = ms;
    out.push_back(s);
    word = std::uint16_t(word * 7 + 1009);
    ms += 86399999;  // another day, another second, other milliseconds
  }
  return out;
}

class DataLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "C");
  }
  void TearDown() override { std::setlocale(LC_ALL, saved_.c_str()); }
  // Every column choice of every sample, as the reference writes it.
  static std::vector<std::string> References() {
    std::vector<std::string> out;
    for (const Sample& s : Samples())
      for (int mask = 0; mask < 512; ++mask) out.push_back(Reference(s, mask));
    return out;
  }
  static void ExpectSameBytes(const std::vector<std::string>& reference) {
    std::size_t i = 0;
    std::string line;
    for (const Sample& s : Samples())
      for (int mask = 0; mask < 512; ++mask) {
        line.clear();
        AppendDataLine(line, s, ColumnsOf(mask));
        ASSERT_EQ(line, reference[i++]) << "columns " << mask << ", gf " << s.gf;
      }
  }
  std::string saved_;
};

TEST_F(DataLineTest, BytesAreThoseOfTheFormatsTheFilesHaveAlwaysHad) { ExpectSameBytes(References()); }

TEST_F(DataLineTest, ALocaleWithADecimalCommaChangesNoByte) {
  const std::vector<std::string> reference = References();  // in the C locale
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "the locale de_DE.UTF-8 is not installed";
  char probe[32];
  std::snprintf(probe, sizeof probe, "%f", 1.5);
  ASSERT_STREQ(probe, "1,500000") << "the locale has no decimal comma: the case proves nothing";
  ExpectSameBytes(reference);
}

}  // namespace
