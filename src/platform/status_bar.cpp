// Status bars: the main window's own, or one added at the bottom of any other panel window
// the first time it is asked for. Fields are permanent labels on the right, in the order
// first set; messages pass in the free space on the left.
#include <QBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

#include "platform/panel_registry.h"

namespace {
QStatusBar* StatusBarOf(int panel) {
  PanelRec* p = PanelOf(panel);
  if (!p) return nullptr;
  if (auto* mw = qobject_cast<QMainWindow*>(p->root.data())) return mw->statusBar();
  if (auto* bar = p->root->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly)) return bar;
  auto* box = qobject_cast<QBoxLayout*>(p->root->layout());
  if (!box) return nullptr;
  auto* bar = new QStatusBar(p->root);
  bar->setSizeGripEnabled(false);
  box->addWidget(bar);
  return bar;
}
}  // namespace

int SetStatusBarField(int panel, const std::string& field, const std::string& text,
                      const std::string& toolTip) {
  QStatusBar* bar = StatusBarOf(panel);
  if (!bar) return kUiBadPanel;
  const QString name = QString::fromStdString(field);
  auto* label = bar->findChild<QLabel*>(name);
  if (!label) {
    label = new QLabel(bar);
    label->setObjectName(name);
    bar->addPermanentWidget(label);
  }
  const QString t = QString::fromStdString(text);
  if (label->text() != t) label->setText(t);
  label->setVisible(!t.isEmpty());
  label->setToolTip(QString::fromStdString(toolTip));
  return 0;
}

std::string GetStatusBarField(int panel, const std::string& field) {
  QStatusBar* bar = StatusBarOf(panel);
  auto* label = bar ? bar->findChild<QLabel*>(QString::fromStdString(field)) : nullptr;
  return label ? label->text().toStdString() : std::string();
}

int ShowStatusMessage(int panel, const std::string& text, double seconds) {
  QStatusBar* bar = StatusBarOf(panel);
  if (!bar) return kUiBadPanel;
  bar->showMessage(QString::fromStdString(text), int(seconds * 1000));
  return 0;
}

std::string CurrentStatusMessage(int panel) {
  QStatusBar* bar = StatusBarOf(panel);
  return bar ? bar->currentMessage().toStdString() : std::string();
}

int SetCtrlToolTip(int panel, int control, const std::string& text) {
  QWidget* w = ControlWidget(panel, control);
  if (!w) return kUiBadControl;
  w->setToolTip(QString::fromStdString(text));
  return 0;
}
