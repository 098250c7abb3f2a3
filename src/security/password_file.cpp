#include "security/password_file.h"

#include <algorithm>
#include <functional>

#include "platform/files.h"
#include "platform/timeutil.h"
#include "platform/whole_file.h"
#include "security/password_state.h"

namespace vemo {

namespace {
// The byte at position i moves by multiplier * i + addend (mod 256). For printable ASCII
// (32..126) an offset of 0..129 or 238..255 never lands on 0, LF or CR; these pairs stay
// within 7..64 for the 20 password characters and 29..51 for the 3 switch characters.
struct Offsets {
  int multiplier, addend;
};
constexpr Offsets kPasswordOffsets{3, 7};
constexpr Offsets kSwitchOffsets{11, 29};

constexpr int kFillerBeforePassword = 36;
constexpr int kFillerBeforeSwitch = 42;
constexpr int kFillerAtEnd = 20;
constexpr int kFillerMaxChars = 18;
constexpr int kFillerFirstCode = 33, kFillerLastCode = 125;

Offsets OffsetsOf(ScrambledLine kind) { return kind == ScrambledLine::Password ? kPasswordOffsets : kSwitchOffsets; }

std::string Shifted(const std::string& text, ScrambledLine kind, int direction) {
  const Offsets o = OffsetsOf(kind);
  std::string out = text;
  for (std::size_t i = 0; i < out.size(); ++i) {
    // With the password pair the offsets run 7, 10, 13 and so on, so "AB" (65, 66) is stored as
    // 72, 76, which is "HL".
    const int offset = (o.multiplier * int(i) + o.addend) % 256;
    // The unsigned cast keeps codes above 127 from counting as negative, and the added 256 keeps
    // the sum positive when direction is -1; % would otherwise give a negative result.
    out[i] = char((static_cast<unsigned char>(out[i]) + direction * offset + 256) % 256);
  }
  return out;
}

int RandomInt(int min, int max) { return std::clamp(min + int(Random(0.0, double(max - min + 1))), min, max); }

std::string FillerLine() {
  std::string line(std::size_t(RandomInt(0, kFillerMaxChars)), ' ');
  // Codes 33 to 125 hold no line end, so a filler line never splits and the line count stays
  // right.
  for (char& c : line) c = char(RandomInt(kFillerFirstCode, kFillerLastCode));
  return line;
}

void AppendFiller(std::string* text, int lines) {
  for (int i = 0; i < lines; ++i) *text += FillerLine() + "\n";
}

// Seconds of the wall clock and microseconds of the monotonic one: two saves in the same
// second still get different filler.
unsigned ClockSeed() {
  const std::size_t wall = std::hash<std::string>{}(DateStr() + TimeStr());
  return unsigned(wall) ^ unsigned(static_cast<unsigned long long>(Timer() * 1e6));
}
}  // namespace

std::string Scramble(const std::string& plain, ScrambledLine kind) { return Shifted(plain, kind, +1); }
std::string Unscramble(const std::string& scrambled, ScrambledLine kind) { return Shifted(scrambled, kind, -1); }

bool IsStorablePasswordText(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 32 && c <= 126; });
}

std::string PasswordFileText(const std::string& password, const std::string& enable) {
  SetRandomSeed(ClockSeed());
  const std::string scrambled = Scramble(password, ScrambledLine::Password);
  std::string text;
  AppendFiller(&text, kFillerBeforePassword);
  text += scrambled + "\n";
  AppendFiller(&text, kFillerBeforeSwitch);
  text += Scramble(enable, ScrambledLine::Switch) + "\n";
  text += scrambled + "\n";
  AppendFiller(&text, kFillerAtEnd);
  return text;
}

bool ReadPasswordFile(const std::string& path, PasswordFileContents* contents) {
  const int file = OpenFile(path, VAL_READ_ONLY, VAL_APPEND, VAL_ASCII);
  if (file < 0) return false;
  std::string line, password, enable;
  for (int i = 0; i < kFillerBeforePassword; ++i) ReadLine(file, &line, 0);
  ReadLine(file, &password, kPasswordMaxChars);
  for (int i = 0; i < kFillerBeforeSwitch; ++i) ReadLine(file, &line, 0);
  ReadLine(file, &enable, kSwitchMaxChars);
  CloseFile(file);
  // The result is written only after a successful open, so on false the caller's contents are
  // untouched.
  contents->password = Unscramble(password, ScrambledLine::Password);
  contents->enable = Unscramble(enable, ScrambledLine::Switch);
  return true;
}

int WritePasswordFile(const std::string& path, const std::string& password, const std::string& enable) {
  return WriteWholeFile(path, PasswordFileText(password, enable), FileAccess::Private);
}

}  // namespace vemo
