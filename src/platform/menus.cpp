/*
 * Connects the menus of a panel to the program's callbacks and lets the program dim, query and
 * rename them. RegisterMenuBar comes first: it records the bar, wires its items and returns the
 * handle that the other calls need. Those calls turn handle and constant into a QAction through
 * MenuAction. A menu with an item that stays available is dimmed item by item, and the state for
 * this is kept in properties on the Qt objects themselves.
 */
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <vector>

#include "platform/panel_registry.h"
#include "ui/controls.h"

namespace {
struct MenuBarRec {
  // Becomes null when Qt destroys the bar, so MenuAction refuses the old handle.
  QPointer<QMenuBar> bar;
  int panel;
};
// Entries are never removed, as that would shift the handles after them.
std::vector<MenuBarRec> g_bars;  // handle = index + 1

// A menu constant names a QMenu (its title action is dimmed) or a QAction.
QAction* MenuAction(int menuBar, int id) {
  if (menuBar < 1 || menuBar > int(g_bars.size()) || !g_bars[menuBar - 1].bar) return nullptr;
  const CtrlInfo* info = CtrlInfoOf(id);
  if (!info) return nullptr;
  QMenuBar* bar = g_bars[menuBar - 1].bar;
  const QString name = QString::fromLatin1(info->name);
  // Menus are searched first, so a menu wins over an action of the same name.
  if (auto* menu = bar->findChild<QMenu*>(name)) return menu->menuAction();
  // The search covers the whole window, because an action need not be a child of the bar.
  QWidget* window = bar->window();
  for (QAction* a : window->findChildren<QAction*>(name)) return a;
  return nullptr;
}

// Every item's trigger goes to the callback named by its menu, or by the item itself where
// another subsystem owns it.
const BoundCallback* MenuCallbackOf(const QObject* o) {
  const QString cbName = o->property("callback").toString();
  // nullptr means either no name or an unknown one; WireMenus looks at the property again to tell
  // them apart.
  if (cbName.isEmpty()) return nullptr;
  const BoundCallback* cb = FindCallback(cbName);
  if (!cb) qWarning("menu %s names unknown callback %s", qPrintable(o->objectName()), qPrintable(cbName));
  return cb;
}

bool WireMenus(int handle, QMenuBar* bar, int panel) {
  for (QMenu* menu : bar->findChildren<QMenu*>()) {
    const BoundCallback* menuCb = MenuCallbackOf(menu);
    if (!menuCb && !menu->property("callback").toString().isEmpty()) return false;
    for (QAction* action : menu->actions()) {
      const int id = CtrlIdOf(action->objectName().toUtf8().constData());
      // Separators and other actions without a known name are left unconnected.
      if (id == CTRL_NONE) continue;
      const BoundCallback* cb = menuCb;
      // The assignment is intended: an item's own callback replaces that of its menu, and an
      // unknown name fails the whole bar.
      if (!action->property("callback").toString().isEmpty() && !(cb = MenuCallbackOf(action))) return false;
      if (!cb) continue;
      // The connection keeps the pointer cb, so the callback must outlive the action.
      QObject::connect(action, &QAction::triggered, action, [cb, handle, id, panel] {
        CommitPendingEdit(nullptr);
        RunBound(*cb, {panel, id, EVENT_COMMIT, handle, 0});
      });
    }
  }
  return true;
}
}  // namespace

int RegisterMenuBar(QMenuBar* bar, int panel) {
  // A bar met again gets its old handle and is not wired twice, which would run each callback
  // twice per click.
  for (size_t i = 0; i < g_bars.size(); ++i)
    if (g_bars[i].bar == bar) return int(i) + 1;
  g_bars.push_back({bar, panel});
  // Taken before the wiring, because the connections capture it.
  const int handle = int(g_bars.size());
  if (!WireMenus(handle, bar, panel)) {
    g_bars.back().bar = nullptr;
    return kUiNotLoaded;
  }
  return handle;
}

namespace {
// An item marked "staysAvailable" in the panel file (File -> Exit) can be chosen whatever
// dims its menu: such a menu is dimmed by dimming its other items, and only those it dimmed
// come back when it is un-dimmed.
constexpr const char* kStaysAvailable = "staysAvailable";
// Marks what DimItemsOf itself disabled, so that an item dimmed for another reason stays dimmed
// afterwards.
constexpr const char* kDimmedByMenu = "dimmedByMenu";
constexpr const char* kMenuDimmed = "menuDimmed";

bool HasItemThatStaysAvailable(const QMenu* menu) {
  for (const QAction* a : menu->actions())
    if (a->property(kStaysAvailable).toBool()) return true;
  return false;
}

void DimItemsOf(QMenu* menu, bool dimmed) {
  menu->setProperty(kMenuDimmed, dimmed);
  for (QAction* a : menu->actions()) {
    if (a->isSeparator() || a->property(kStaysAvailable).toBool()) continue;
    // Items that are already disabled are passed over, so dimming twice changes nothing and keeps
    // the marks. With A enabled and B disabled, dimming marks only A, and un-dimming brings back
    // only A.
    if (dimmed && a->isEnabled()) {
      a->setEnabled(false);
      a->setProperty(kDimmedByMenu, true);
    } else if (!dimmed && a->property(kDimmedByMenu).toBool()) {
      a->setEnabled(true);
      a->setProperty(kDimmedByMenu, false);
    }
  }
}
}  // namespace

int SetMenuBarAttribute(int menuBar, int menuOrItem, int attribute, int value) {
  QAction* a = MenuAction(menuBar, menuOrItem);
  if (!a) return kUiBadControl;
  if (attribute != ATTR_DIMMED) return kUiBadValue;
  // Only a menu's title action has a menu(); plain items go straight to setEnabled.
  if (QMenu* menu = a->menu(); menu && HasItemThatStaysAvailable(menu)) {
    DimItemsOf(menu, value != 0);
    return 0;
  }
  a->setEnabled(!value);
  return 0;
}

int SetMenuBarItemName(int menuBar, int item, const std::string& name) {
  QAction* a = MenuAction(menuBar, item);
  if (!a) return kUiBadControl;
  a->setText(QString::fromStdString(name));
  return 0;
}

int GetMenuBarAttribute(int menuBar, int menuOrItem, int attribute, int* value) {
  QAction* a = MenuAction(menuBar, menuOrItem);
  if (!a) return kUiBadControl;
  if (attribute != ATTR_DIMMED) return kUiBadValue;
  // The title action of such a menu is not disabled by dimming, so the answer comes from the
  // property; a menu never dimmed has none and reads as 0.
  if (QMenu* menu = a->menu(); menu && HasItemThatStaysAvailable(menu)) {
    *value = menu->property(kMenuDimmed).toBool() ? 1 : 0;
    return 0;
  }
  *value = a->isEnabled() ? 0 : 1;
  return 0;
}
