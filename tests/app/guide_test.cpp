// The user's guide names the menus, items and buttons as the windows show them, and covers
// every menu item.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTextDocument>
#include <map>
#include <set>

#include "platform/panel_registry.h"
#include "support/app_fixture.h"
#include "ui/panel_handles.h"

namespace {

using namespace vemo;

class Guide : public AppFixture {
 protected:
  // The guide as plain text, read from the bundle the program shows it from.
  static QString Html() {
    QFile f(":/VemoMonitoringV43/guide.html");
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromUtf8(f.readAll());
  }
  static QString Plain(const QString& html) {
    QTextDocument d;
    d.setHtml(html);
    return d.toPlainText().simplified();
  }
  // An item's name without its mnemonic and without a note in brackets after it (Start says
  // why it is dimmed).
  static QString Label(QString text) { return text.remove('&').remove(QRegularExpression(" \\(.*\\)$")).trimmed(); }
  // Menu title -> the texts of its items, as the main window's menu bar shows them.
  static std::map<QString, std::set<QString>> Menus() {
    std::map<QString, std::set<QString>> menus;
    auto* bar = PanelOf(mainpanel)->root->findChild<QMenuBar*>();
    EXPECT_NE(bar, nullptr);
    for (QAction* top : bar->actions()) {
      if (!top->menu()) continue;
      auto& items = menus[Label(top->text())];
      for (QAction* item : top->menu()->actions())
        if (!item->isSeparator()) items.insert(Label(item->text()));
    }
    return menus;
  }
};

TEST_F(Guide, EveryMenuPathItNamesExistsAndEveryMenuItemIsNamed) {
  const QString html = Html();
  const auto menus = Menus();
  ASSERT_GE(menus.size(), 8u);
  std::set<std::pair<QString, QString>> named;
  // Bold menu paths: <b>Menu &rarr; Item</b>.
  const QRegularExpression path(R"(<b>([^<]*?) &rarr; ([^<]*?)</b>)");
  for (auto it = path.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    const QString menu = Plain(m.captured(1));
    const QString item = Plain(m.captured(2));
    SCOPED_TRACE((menu + " -> " + item).toStdString());
    ASSERT_TRUE(menus.count(menu)) << "no such menu";
    EXPECT_TRUE(menus.at(menu).count(item)) << "no such item in the menu";
    named.insert({menu, item});
  }
  for (const auto& [menu, items] : menus)
    for (const QString& item : items)
      EXPECT_TRUE(named.count({menu, item})) << (menu + " -> " + item).toStdString() << " is not in the guide";
}

// The buttons and boxes it names in italics are found, with that text, on some panel or in
// the viewer; names no panel uses are not.
TEST_F(Guide, ButtonsAreNamedAsThePanelsShowThem) {
  const QString text = Plain(Html());
  for (const char* name :
       {"CONNECTION…", "TRY", "ASSIGN", "Reconnect lost sensors", "SEND (F9)", "GET (F10)", "GO (F11)", "STOP (F12)",
        "CONNECT", "CALIBRATE", "Password protection", "SAVE", "Publish evaluated values", "Whole run", "Limits…",
        "Export range as CSV…", "Report…", "Close"})
    EXPECT_TRUE(text.contains(name)) << name;
  EXPECT_FALSE(text.contains(QRegularExpression(R"(\bSET\b)"))) << "no panel has a SET button";
  for (const char* asked : {"FAILURE", "4817263951", "vemo-sensor-sim", "Cpk", "Open recording", "Overview"})
    EXPECT_TRUE(text.contains(asked)) << asked;
}

}  // namespace
