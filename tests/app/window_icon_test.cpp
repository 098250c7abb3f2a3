// Every window carries the program's icon (window lists and task bars show it): the main
// window, a configuration panel, a password panel, the scope, the guide and a message box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTextBrowser>

#include "app/menu_bar.h"
#include "platform/panel_registry.h"
#include "platform/ui_runtime.h"
#include "support/app_fixture.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

using namespace vemo;

namespace {

class WindowIcon : public AppFixture {};

TEST_F(WindowIcon, EveryWindowShowsTheProgramsIcon) {
  ASSERT_EQ(InitUserInterface(0, nullptr), 0);  // the application exists already: the icon is set all the same
  const QIcon icon = QApplication::windowIcon();
  ASSERT_FALSE(icon.isNull()) << "the program's icon is built in";
  EXPECT_EQ(icon.pixmap(64).size(), QSize(64, 64));
  std::vector<QWidget*> windows;
  for (int panel : {mainpanel, sensconfpanel, changepwpanel, parapanel}) windows.push_back(PanelOf(panel)->root);
  RunMenuItem("CBF_MenuBarHelp", mainpanelmenubar, MENUBAR_HELP_GUIDE, mainpanel);
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->findChild<QTextBrowser*>()) windows.push_back(w);
  QMessageBox box(QMessageBox::Warning, "ATTENTION!", "A message");
  windows.push_back(&box);
  ASSERT_EQ(windows.size(), 6u) << "the guide opened";
  for (QWidget* w : windows) {
    SCOPED_TRACE(w->objectName().toStdString());
    EXPECT_FALSE(w->windowIcon().isNull());
    EXPECT_EQ(w->windowIcon().cacheKey(), icon.cacheKey());
  }
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->findChild<QTextBrowser*>()) delete w;
}

}  // namespace
