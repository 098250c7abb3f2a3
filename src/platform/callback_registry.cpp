#include <QHash>
#include <QString>

#include "platform/panel_registry.h"

namespace {
struct Registry {
  QHash<QString, CtrlCallbackPtr> ctrl;
  QHash<QString, PanelCallbackPtr> panel;
  QHash<QString, MenuCallbackPtr> menu;
};
Registry& R() {
  static Registry r;
  return r;
}
}  // namespace

void RegisterCtrlCallback(const char* name, CtrlCallbackPtr fn) { R().ctrl.insert(name, fn); }
void RegisterPanelCallback(const char* name, PanelCallbackPtr fn) { R().panel.insert(name, fn); }
void RegisterMenuCallback(const char* name, MenuCallbackPtr fn) { R().menu.insert(name, fn); }

bool IsCallbackRegistered(const std::string& name) {
  const QString n = QString::fromStdString(name);
  return R().ctrl.contains(n) || R().panel.contains(n) || R().menu.contains(n);
}

CtrlCallbackPtr FindCtrlCallback(const QString& name) { return R().ctrl.value(name, nullptr); }
PanelCallbackPtr FindPanelCallback(const QString& name) { return R().panel.value(name, nullptr); }
MenuCallbackPtr FindMenuCallback(const QString& name) { return R().menu.value(name, nullptr); }
