// Runs a piece of a test under a locale with a decimal comma, as the program runs on a
// plant's PC (the toolkit takes the C library's locale from LANG), and restores both the
// C library's and the toolkit's locale afterwards.
#pragma once

#include <QLocale>
#include <clocale>
#include <string>

namespace test_support {

// The locales the writers and readers are checked under; scripts/deps.sh generates them.
inline const char* const kCommaLocales[] = {"de_DE.UTF-8", "fr_FR.UTF-8"};

class ScopedLocale {
 public:
  // ok() tells whether the machine has the locale; the scope restores it either way.
  explicit ScopedLocale(const char* name) : before_(std::setlocale(LC_ALL, nullptr)) {
    ok_ = std::setlocale(LC_ALL, name) != nullptr;
    if (ok_) QLocale::setDefault(QLocale(QString::fromLatin1(name).section('.', 0, 0)));
  }
  ~ScopedLocale() {
    std::setlocale(LC_ALL, before_.c_str());
    QLocale::setDefault(beforeQt_);
  }
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;
  bool ok() const { return ok_; }

 private:
  std::string before_;
  QLocale beforeQt_;
  bool ok_ = false;
};

}  // namespace test_support
