// The panel files and the control list agree: every constant resolves to a widget of its
// kind on its panel, and every callback a file names is one the program registers.
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDirIterator>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>
#include <QTableWidget>

#include "platform/panel_registry.h"
#include "platform/widgets.h"
#include "support/app_fixture.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

namespace {

// Tells whether w is of the Qt class that stands for kind. qobject_cast gives null for another
// class and for a null w, and null turns into false. Where two kinds share a class, a property
// separates them: an editable QComboBox is a ComboString and a fixed one a Ring; a checkable
// button is a Toggle and any other a Command.
bool HasKind(QWidget* w, CtrlKind kind) {
  switch (kind) {
    case CtrlKind::Numeric: return qobject_cast<QSpinBox*>(w) || qobject_cast<QDoubleSpinBox*>(w);
    case CtrlKind::Slide: return qobject_cast<SlideControl*>(w);
    case CtrlKind::Ring: {
      auto* c = qobject_cast<QComboBox*>(w);
      return c && !c->isEditable();
    }
    case CtrlKind::Toggle: {
      auto* b = qobject_cast<QAbstractButton*>(w);
      return b && b->isCheckable();
    }
    case CtrlKind::Command: {
      auto* b = qobject_cast<QAbstractButton*>(w);
      return b && !b->isCheckable();
    }
    case CtrlKind::String: return qobject_cast<QLineEdit*>(w);
    case CtrlKind::ComboString: {
      auto* c = qobject_cast<QComboBox*>(w);
      return c && c->isEditable();
    }
    case CtrlKind::Text: return qobject_cast<QLineEdit*>(w) || qobject_cast<QLabel*>(w);
    case CtrlKind::Lamp:
    case CtrlKind::Picture: return qobject_cast<QLabel*>(w);
    case CtrlKind::Table: return qobject_cast<QTableWidget*>(w);
    case CtrlKind::StripChart: return qobject_cast<StripChart*>(w);
    case CtrlKind::Graph: return qobject_cast<XYGraph*>(w);
    case CtrlKind::Bar: return qobject_cast<BarIndicator*>(w);
    case CtrlKind::Decoration: return qobject_cast<QFrame*>(w) || qobject_cast<QGroupBox*>(w);
    // Menu and MenuItem end here as false; the test handles them before it would call this. A new
    // CtrlKind needs a case of its own, or its controls fail the test.
    default: return false;
  }
}

// Turns the panel name held in the control list into a handle. The table holds addresses, so the
// handle is read as it stands at the call. A new panel needs a row here: an unknown name gives 0,
// which the caller's ASSERT_GT rejects.
int PanelHandleByName(const std::string& name) {
  const std::pair<const char*, int*> panels[] = {{"mainpanel", &vemo::mainpanel},
                                                 {"sens1234panel", &vemo::sens1234panel},
                                                 {"sens5678panel", &vemo::sens5678panel},
                                                 {"sensconfpanel", &vemo::sensconfpanel},
                                                 {"prodparaconfpanel", &vemo::prodparaconfpanel},
                                                 {"outputpathconfpanel", &vemo::outputpathconfpanel},
                                                 {"recordconfpanel", &vemo::recordconfpanel},
                                                 {"comconfpanel", &vemo::comconfpanel},
                                                 {"parapanel", &vemo::parapanel},
                                                 {"calibpanel", &vemo::calibpanel},
                                                 {"calibpanel2", &vemo::calibpanel2},
                                                 {"gfpanel", &vemo::gfpanel},
                                                 {"vecpanel", &vemo::vecpanel},
                                                 {"interfacepanel", &vemo::interfacepanel},
                                                 {"scaleaxispanel", &vemo::scaleaxispanel},
                                                 {"passwordpanel", &vemo::passwordpanel},
                                                 {"changepwpanel", &vemo::changepwpanel},
                                                 {"publishpanel", &vemo::publishpanel}};
  for (const auto& [n, h] : panels)
    if (name == n) return *h;
  return 0;
}

// Lists the .ui files of the source tree, subfolders included, so the files are checked as text
// and not through the loaded panels. QDirIterator promises no order.
QStringList UiFiles() {
  QStringList files;
  QDirIterator it(QString(VEMO_SOURCE_DIR) + "/ui", {"*.ui"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) files << it.next();
  return files;
}

class PanelFiles : public AppFixture {};

// Goes from the control list to the widgets; the next test goes from the files to the list. ASSERT
// stands where going on would use a bad handle or a null widget, EXPECT where the remaining ids
// can still be checked.
TEST_F(PanelFiles, EveryConstantResolvesToAWidgetOfItsKind) {
  int checked = 0;
  for (int id = 1; id < CTRL_COUNT; ++id) {
    const CtrlInfo* info = CtrlInfoOf(id);
    if (info->kind == CtrlKind::Menu || info->kind == CtrlKind::MenuItem) {
      // Menus and their items are found by object name below the main window. A QAction is no
      // QWidget, so it cannot go through HasKind.
      QWidget* window = PanelOf(vemo::mainpanel)->root;
      const QString name = info->name;
      const bool found = info->kind == CtrlKind::Menu ? window->findChild<QMenu*>(name) != nullptr
                                                      : window->findChild<QAction*>(name) != nullptr;
      EXPECT_TRUE(found) << info->name;
      ++checked;
      continue;
    }
    const int panel = PanelHandleByName(info->panel);
    ASSERT_GT(panel, 0) << info->name << " lists unknown panel " << info->panel;
    QWidget* w = ControlWidget(panel, id);
    ASSERT_NE(w, nullptr) << info->name << " not on " << info->panel;
    EXPECT_TRUE(HasKind(w, info->kind)) << info->name << " is a " << w->metaObject()->className();
    ++checked;
  }
  // Each id that gets through the loop body is counted once, so this asks for at least 401 ids and
  // keeps a list cut short from passing.
  EXPECT_GT(checked, 400);
}

TEST_F(PanelFiles, EveryNamedObjectIsAConstantAndEveryCallbackIsRegistered) {
  // Fits MENUBAR_TOOLS, for example. A name with lower-case letters does not fit, so such an
  // object needs no constant.
  const QRegularExpression constantName("^([A-Z0-9]+PANEL2?|MENUBAR)_[A-Z0-9_]+$");
  // The [^>]* part keeps a match inside one tag. With addaction included, a menu's reference to an
  // action is checked as well as the action itself.
  const QRegularExpression objectName("<(?:widget|action|addaction)[^>]*name=\"([^\"]+)\"");
  const QRegularExpression callback("<property name=\"callback\"[^>]*>\\s*<string>([^<]*)</string>");
  const QStringList files = UiFiles();
  // One file for each of the 18 rows in PanelHandleByName; a panel added or removed changes both.
  ASSERT_EQ(files.size(), 18);
  // A set, so a callback named by several controls is looked up once and the final count is of
  // distinct names.
  QSet<QString> callbacks;
  for (const QString& file : files) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    for (auto m = objectName.globalMatch(text); m.hasNext();) {
      const QString name = m.next().captured(1);
      if (constantName.match(name).hasMatch()) {
        EXPECT_NE(CtrlIdOf(name.toUtf8().constData()), CTRL_NONE) << name.toStdString() << " in " << file.toStdString();
      }
    }
    for (auto m = callback.globalMatch(text); m.hasNext();) callbacks << m.next().captured(1);
  }
  for (const QString& name : callbacks) EXPECT_TRUE(IsCallbackRegistered(name.toStdString())) << name.toStdString();
  EXPECT_GT(callbacks.size(), 100);
}

TEST_F(PanelFiles, ToolsMenuOpensWithAltT) {
  QWidget* window = PanelOf(vemo::mainpanel)->root;
  auto* tools = window->findChild<QMenu*>("MENUBAR_TOOLS");
  ASSERT_NE(tools, nullptr);
  // Qt takes the letter after an ampersand as the Alt shortcut. The comparison is case-sensitive:
  // &Tools passes, &tools would not.
  EXPECT_TRUE(tools->title().contains("&T")) << tools->title().toStdString();
  auto* scope = window->findChild<QAction*>("MENUBAR_TOOLS_SCOPE");
  ASSERT_NE(scope, nullptr);
  EXPECT_TRUE(scope->text().contains("&S")) << scope->text().toStdString();
}

}  // namespace
