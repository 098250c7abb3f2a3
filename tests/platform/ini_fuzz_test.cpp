// Randomised INI tests with fixed seeds: documents built by the putters come back unchanged
// through text and files, and mutated or random texts are read without harm.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cctype>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <variant>

#include "platform/ini.h"
#include "platform/ini_document.h"
#include "platform/ini_test_support.h"

namespace {

using Rng = std::mt19937;

// Both ends are included, and lo must not be above hi.
int Uniform(Rng& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

// Joins two 32-bit draws into the bit pattern of a double, so infinities, subnormals and negative
// zero can turn up too. NaN is drawn again because it compares unequal even to itself.
double AnyDouble(Rng& rng) {
  for (;;) {
    const uint64_t bits = (uint64_t(rng()) << 32) | rng();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    if (!std::isnan(d)) return d;
  }
}

// Sixteen significant digits do not identify every double, so a value read back is compared with
// the number this text stands for, not with the original. The decimal point follows the current
// LC_NUMERIC locale.
std::string PrintfG16(double d) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.16g", d);
  return buffer;
}

// Text with many of the bytes that need escaping, blanks at the ends and long runs.
std::string AnyText(Rng& rng) {
  static const std::string kSpecial = "\\\"\t\n\r\x1b\x7f =;[]x";
  std::string s;
  // One text in four is 70 to 400 characters long, the others at most 90.
  const int length = Uniform(rng, 0, 3) == 0 ? Uniform(rng, 70, 400) : Uniform(rng, 0, 90);
  for (int i = 0; i < length; ++i) {
    // Out of ten picks, three take a special character, two any byte including zero, and five a
    // lowercase letter.
    const int pick = Uniform(rng, 0, 9);
    if (pick < 3)
      s += kSpecial[size_t(Uniform(rng, 0, int(kSpecial.size()) - 1))];
    else if (pick < 5)
      s += char(Uniform(rng, 0, 255));
    else
      s += char(Uniform(rng, 'a', 'z'));
  }
  return s;
}

// Names the putters accept: unique by their number, never ending in digits.
std::string AnyName(Rng& rng, const char* prefix, int number) {
  static const std::string kChars = "abcXYZ 019_.-()/";
  // The blank after the number keeps names apart: without it, number 1 with a tail starting in 1
  // could equal number 11. The closing underscore keeps a digit or blank from the random tail off
  // the end.
  std::string name = prefix + std::to_string(number) + " ";
  for (int i = Uniform(rng, 0, 12); i > 0; --i) name += kChars[size_t(Uniform(rng, 0, int(kChars.size()) - 1))];
  return name + "_";
}

std::string ChangeCase(std::string s, Rng& rng) {
  for (char& c : s)
    if (std::isalpha(static_cast<unsigned char>(c)) && Uniform(rng, 0, 1)) c ^= 0x20;
  return s;
}

// These overloads let std::visit pick the putter that matches the type held in the variant.
int Put(IniText ini, const std::string& s, const std::string& k, long v) { return Ini_PutInt(ini, s, k, v); }
int Put(IniText ini, const std::string& s, const std::string& k, unsigned long v) { return Ini_PutUInt(ini, s, k, v); }
int Put(IniText ini, const std::string& s, const std::string& k, double v) { return Ini_PutDouble(ini, s, k, v); }
int Put(IniText ini, const std::string& s, const std::string& k, const std::string& v) {
  return Ini_PutString(ini, s, k, v);
}

TEST(IniRoundTrip, RealsAreWrittenAsPrintfInTheCLocale) {
  // Kept as a copy because the next setlocale call may overwrite the string behind the returned
  // pointer.
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  std::setlocale(LC_NUMERIC, "C");
  Rng rng(7);
  for (int i = 0; i < 20000; ++i) {
    // Odd rounds take arbitrary bit patterns, mostly of extreme size; even rounds take ordinary
    // numbers within a million of zero.
    const double d = i % 2 ? AnyDouble(rng) : std::uniform_real_distribution<double>(-1e6, 1e6)(rng);
    IniDoc doc;
    Ini_PutDouble(doc, "R", "v", d);
    ASSERT_EQ(Ini_ToText(doc), "[R]\r\nv = " + PrintfG16(d) + "\r\n\r\n");
  }
  std::setlocale(LC_NUMERIC, before.c_str());
}

// Builds a document with the putters, turns it into text, reads that back and asks for each value
// by name. The expected list remembers what was put in, since the text alone could not show that a
// value was written wrongly.
TEST(IniRoundTrip, RandomDocumentsReadBackUnchanged) {
  QTemporaryDir dir;
  Rng rng(20240611);
  struct Expected {
    std::string section, key;
    std::variant<long, unsigned long, double, std::string> value;
  };
  for (int round = 0; round < 400; ++round) {
    IniDoc doc;
    std::vector<Expected> expected;
    for (int s = Uniform(rng, 1, 4); s > 0; --s) {
      const std::string section = AnyName(rng, "Section ", s);
      for (int k = Uniform(rng, 1, 12); k > 0; --k) {
        Expected e{section, AnyName(rng, "Key ", k), {}};
        switch (Uniform(rng, 0, 3)) {
          // The difference spans the range of a 32-bit int, and the factor takes some values
          // beyond it: 2147483647 * 2 = 4294967294 is written in full but no longer fits an int.
          case 0: e.value = long(int64_t(rng()) - int64_t(1LL << 31)) * Uniform(rng, 1, 3); break;
          case 1: e.value = (unsigned long)(rng()) * unsigned(Uniform(rng, 1, 2)); break;
          case 2: e.value = AnyDouble(rng); break;
          default: e.value = AnyText(rng);
        }
        ASSERT_EQ(std::visit([&](const auto& v) { return Put(doc, section, e.key, v); }, e.value), 0);
        expected.push_back(e);
      }
    }
    const std::string text = Ini_ToText(doc);
    IniDoc back;
    // Every twentieth round takes the way through a file, which must give the same result as
    // reading the text directly.
    if (round % 20 == 0) {
      const std::string path = dir.filePath("round.cfg").toStdString();
      ASSERT_EQ(Ini_WriteToFile(doc, path), 0);
      ASSERT_EQ(Ini_ReadFromFile(back, path), 0);
    } else {
      ASSERT_EQ(Ini_ReadFromText(back, text), 0);
    }
    ASSERT_EQ(Ini_ToText(back), text);
    for (const Expected& e : expected) {
      // Names are found in any letter case.
      const std::string section = ChangeCase(e.section, rng), key = ChangeCase(e.key, rng);
      if (const long* v = std::get_if<long>(&e.value)) {
        // A number too large for the getter's type must come back as no value, not wrapped or
        // clamped.
        const bool fits = *v >= INT_MIN && *v <= INT_MAX;
        ASSERT_EQ(GetInt(back, section, key), fits ? std::optional<int>(int(*v)) : std::nullopt);
      } else if (const unsigned long* v = std::get_if<unsigned long>(&e.value)) {
        const bool fits = *v <= UINT_MAX;
        ASSERT_EQ(GetUInt(back, section, key), fits ? std::optional<unsigned>(unsigned(*v)) : std::nullopt);
      } else if (const double* v = std::get_if<double>(&e.value)) {
        // Compared with the 16-digit text's value, since the digits dropped in writing cannot come
        // back.
        ASSERT_EQ(GetReal(back, section, key), std::strtod(PrintfG16(*v).c_str(), nullptr));
      } else {
        // Strings must return byte for byte, including control characters, zero bytes and blanks
        // at the ends.
        ASSERT_EQ(GetText(back, section, key), std::get<std::string>(e.value)) << text;
      }
    }
  }
}

// ---------------------------------------------------------------------------------------

const char* const kSeeds[] = {
    "[Sensor 1]\r\nSensorname = \"Sensor 1\"\r\nSensor Enable = 0\r\nSensor Setvalue = 85.5\r\n"
    "IP Address = \"\"\r\nPort Number = \"10001\"\r\n\r\n",
    "[Product Parameters]\r\nParameter 1 Line0001 = \"0123456789012345678901234567890123456789"
    "0123456789012345678901234567890123456\\\"\r\nParameter 1 Line0002 = \"\"tail\\x1b\"\r\n\r\n",
    "; comment\n[x] y\nk = v\n[ A ]\n  a = \"q\\\"\n\rb=\\x4\r\rc = Inf\n[B\nP line1 = 1\nP Line9 "
    "= 2\n",
};
// Pieces of INI syntax, among them unfinished escapes, mixed line ends, line-number suffixes and
// numbers at or past a type's range, for Mutate to drop into a seed.
const char* const kSnippets[] = {"[",  "]",    "=",    "\"",    "\\",          "\\x",        "\\x1",      "\r",
                                 "\n", "\r\n", "\n\r", ";",     " Line0001",   " Line0002",  " line7",    " ",
                                 "\t", "-",    "+Inf", "1e308", "99999999999", "[Sensor 1]", "Sensorname"};

std::string Mutate(std::string text, Rng& rng) {
  for (int m = Uniform(rng, 1, 8); m > 0; --m) {
    // The position may equal the length, which is why the overwrite below checks it first; insert,
    // erase and substr accept it as the end.
    const size_t at = text.empty() ? 0 : size_t(Uniform(rng, 0, int(text.size())));
    switch (Uniform(rng, 0, 5)) {
      case 0:
        if (at < text.size()) text[at] = char(Uniform(rng, 0, 255));
        break;
      case 1: {
        std::string snippet = kSnippets[Uniform(rng, 0, int(std::size(kSnippets)) - 1)];
        // A zero byte has to be appended as a char, because a C string would end before it.
        if (Uniform(rng, 0, 9) == 0) snippet += '\0';
        text.insert(at, snippet);
        break;
      }
      case 2: text.erase(at, size_t(Uniform(rng, 0, 40))); break;
      // substr makes a copy first, so a stretch of up to 200 bytes is doubled in place.
      case 3: text.insert(at, text.substr(at, size_t(Uniform(rng, 0, 200)))); break;
      // A run of 200 to 400 equal characters, quotes in one case out of four, makes very long
      // values or names.
      case 4: text.insert(at, size_t(Uniform(rng, 200, 400)), char(Uniform(rng, 0, 3) ? 'w' : '"')); break;
      default: text.resize(at); break;
    }
  }
  return text;
}

std::string RandomBytes(Rng& rng) {
  std::string text;
  for (int i = Uniform(rng, 0, 2000); i > 0; --i) {
    static const char kBiased[] = "[]=\"\\\r\n; xL0123456789";
    // sizeof counts the terminating zero, so minus 2 is the index of the last real character. Half
    // of the bytes come from this list, which makes sections and keys likely to form.
    text += Uniform(rng, 0, 1) ? kBiased[Uniform(rng, 0, int(sizeof kBiased) - 2)] : char(Uniform(rng, 0, 255));
  }
  return text;
}

// Every item the reader kept is reachable by its names; getters keep their contracts.
void CheckDocument(IniDocument* doc, Rng& rng) {
  for (const IniSection& section : doc->sections) {
    EXPECT_EQ(section.name.find_first_of("\r\n"), std::string::npos);
    for (const IniItem& item : section.items) {
      EXPECT_FALSE(item.key.empty());
      EXPECT_EQ((item.key + item.value).find_first_of("\r\n"), std::string::npos);
      std::string whole, cut;
      ASSERT_EQ(Ini_GetStringIntoBuffer(doc, section.name, item.key, &whole, INT_MAX), 1);
      // The size counts a terminator, so at most size - 1 characters may come back and a size of 1
      // gives an empty string. What is returned must be the beginning of the whole value.
      const int size = Uniform(rng, 1, 300);
      ASSERT_EQ(Ini_GetStringIntoBuffer(doc, section.name, item.key, &cut, size), 1);
      EXPECT_LE(cut.size(), size_t(size - 1));
      EXPECT_EQ(whole.compare(0, cut.size(), cut), 0);
      int i = 0;
      unsigned u = 0;
      double d = 0;
      const int gotInt = Ini_GetInt(doc, section.name, item.key, &i);
      const int gotUInt = Ini_GetUInt(doc, section.name, item.key, &u);
      const int gotReal = Ini_GetDouble(doc, section.name, item.key, &d);
      // For an item that exists, a getter may only say 1 for a number or 0 for none; any other
      // result fails.
      EXPECT_TRUE(gotInt == 0 || gotInt == 1);
      EXPECT_TRUE(gotUInt == 0 || gotUInt == 1);
      EXPECT_TRUE(gotReal == 0 || gotReal == 1);
      EXPECT_TRUE(gotInt == 0 || gotReal == 1);  // every integer is a real
      EXPECT_TRUE(gotReal == 0 || !std::isnan(d));
    }
  }
}

TEST(IniFuzz, MutatedAndRandomTextsAreReadSafely) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("fuzz.cfg").toStdString();
  Rng rng(4711);
  for (int round = 0; round < 3000; ++round) {
    // Every fourth round reads random bytes; the others mutate a seed chosen by the round number,
    // so round 5 starts from seed 5 % 3 = 2.
    const std::string text = round % 4 == 3 ? RandomBytes(rng) : Mutate(kSeeds[round % std::size(kSeeds)], rng);
    IniDoc doc;
    ASSERT_EQ(Ini_ReadFromText(doc, text), 0);
    CheckDocument(doc, rng);
    // These names may or may not exist in the mutated text; either way the lookup must not report
    // an error below zero.
    for (const char* name : {"", "Sensor 1", "sensorname", "P", "x", "A", "B"}) {
      int i = 0;
      EXPECT_GE(Ini_GetInt(doc, name, name, &i), 0);
    }
    // What the writer makes of it reads again; the file path agrees with the text path.
    IniDoc again(Ini_ToText(doc));
    // Only the document's rules are checked on the second reading, not equality with the input,
    // which may hold comments or broken lines.
    CheckDocument(again, rng);
    if (round % 50 == 0) {
      WriteBytes(path, text);
      IniDoc fromFile;
      ASSERT_EQ(Ini_ReadFromFile(fromFile, path), 0);
      EXPECT_EQ(Ini_ToText(fromFile), Ini_ToText(doc));
      ASSERT_EQ(Ini_WriteToFile(doc, path), 0);
      EXPECT_EQ(FileBytes(path), Ini_ToText(doc));
    }
    // A failed check inside CheckDocument ends at most that helper, so the round is stopped here,
    // with the text that caused it printed for reproduction.
    if (HasFailure()) FAIL() << "round " << round << ", text:\n" << text;
  }
}

}  // namespace
