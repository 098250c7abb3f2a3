// Alt and a letter opens a menu, and a letter in an open menu chooses its item: within one
// menu bar or menu, no two entries may share the letter, or the keyboard reaches only one.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <map>
#include <string>

#include "support/app_fixture.h"

namespace {
// The letter after the first single '&' of a text, lower case; 0 when it has none.
QChar Mnemonic(const QString& text) {
  for (int i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return text[i + 1].toLower();
  }
  return QChar();
}

// Every entry of `widget` (a menu bar or a menu) with a letter, by its letter; entries that
// share one are listed.
std::string Clashes(const QWidget* widget) {
  std::map<QChar, QString> seen;
  std::string clashes;
  for (const QAction* a : widget->actions()) {
    if (a->isSeparator() || !a->isVisible()) continue;
    const QChar key = Mnemonic(a->text());
    if (key.isNull()) continue;
    if (seen.count(key))
      clashes += (seen[key] + " / " + a->text() + " (" + QString(key) + ")\n").toStdString();
    else
      seen[key] = a->text();
  }
  return clashes;
}
}  // namespace

using MenuMnemonics = AppFixture;

TEST_F(MenuMnemonics, NoTwoEntriesOfAMenuShareTheirLetter) {
  int menus = 0;
  for (QWidget* top : QApplication::allWidgets()) {
    if (auto* bar = qobject_cast<QMenuBar*>(top)) {
      ++menus;
      EXPECT_EQ(Clashes(bar), "") << "menu bar of " << bar->window()->objectName().toStdString();
    } else if (auto* menu = qobject_cast<QMenu*>(top)) {
      ++menus;
      EXPECT_EQ(Clashes(menu), "") << "menu " << menu->title().toStdString();
    }
  }
  EXPECT_GT(menus, 5) << "the program's menus were loaded";
}
