// The password file pwprt.zip: 101 text lines, the scrambled password in lines 37 and 81,
// the scrambled protection switch in line 80, random filler everywhere else.
//
// The scrambling only hides the password from a casual look at the file; it is not
// encryption. The lock keeps operators from changing settings by accident.
#pragma once

#include <string>

namespace vemo {

constexpr const char* kPasswordFileName = "pwprt.zip";

// The two kinds of line that carry a value; each has its own offsets.
enum class ScrambledLine { Password, Switch };
std::string Scramble(const std::string& plain, ScrambledLine kind);
std::string Unscramble(const std::string& scrambled, ScrambledLine kind);

// True when the text can be stored: every character printable ASCII (codes 32 to 126),
// which scrambled never becomes a zero byte or a line end.
bool IsStorablePasswordText(const std::string& text);

// The whole file text for a password and a switch ("ON"/"OFF"); the filler comes from
// the random generator, seeded from the clock on every call.
std::string PasswordFileText(const std::string& password, const std::string& enable);

struct PasswordFileContents {
  std::string password;  // at most 20 characters
  std::string enable;    // at most 3 characters
};
// Reads lines 37 and 80 and unscrambles them. False when the file cannot be opened.
bool ReadPasswordFile(const std::string& path, PasswordFileContents* contents);
// Writes the file anew; 0, or -1 when it could not be written (the old file stays).
int WritePasswordFile(const std::string& path, const std::string& password, const std::string& enable);

}  // namespace vemo
