/*
 * Loads panels from .ui files in resource bundles and keeps them in a table by handle. LoadPanel
 * builds the widgets, takes a slot, binds callbacks by name and wires the panel last, when no step
 * is left that could fail; a failure before that deletes the widgets. Handles are looked up
 * through PanelOf, so a discarded one gives an error instead of reaching a deleted widget.
 */
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QResource>
#include <QSet>
#include <QUiLoader>
#include <deque>
#include <vector>

#include "platform/files.h"
#include "platform/numeric_box.h"
#include "platform/paint_throttle.h"
#include "platform/panel_registry.h"
#include "platform/screen_fit.h"
#include "platform/station.h"
#include "platform/widgets.h"
#include "ui/controls.h"

namespace {
// A slot is never taken out, so an old handle cannot reach a panel loaded later.
std::deque<PanelRec> g_panels;  // handle = index + 1; records never move
QSet<QString> g_registeredBundles;
std::vector<QPointer<QWidget>> g_popups;

// Makes the widgets of ours that a .ui file names by class, and puts a NumericBox wherever it asks
// for a plain QDoubleSpinBox.
class PanelLoader : public QUiLoader {
 public:
  QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override {
    QWidget* w = nullptr;
    if (className == "SlideControl")
      w = new SlideControl(parent);
    else if (className == "StripChart")
      w = new StripChart(parent);
    else if (className == "XYGraph")
      w = new XYGraph(parent);
    else if (className == "BarIndicator")
      w = new BarIndicator(parent);
    else if (className == "QDoubleSpinBox")
      w = new NumericBox(parent);
    else
      return QUiLoader::createWidget(className, parent, name);
    w->setObjectName(name);
    return w;
  }
};

bool RegisterBundle(const QString& bundle) {
  if (g_registeredBundles.contains(bundle)) return true;
  const QString path = QString::fromStdString(MakePathname(GetResourceDir(), bundle.toStdString()));
  // registerResource fails quietly on a missing or damaged file; its result is the only sign.
  if (!QFileInfo::exists(path) || !QResource::registerResource(path)) return false;
  g_registeredBundles.insert(bundle);
  return true;
}

// A ring's items carry the values listed in its "values" property, else their index.
void GiveRingValues(QComboBox* ring) {
  // Three items with "10, 20" get 10, 20 and, for want of a third value, the index 2. A value that
  // is no number becomes 0.
  const QStringList values = ring->property("values").toString().split(',', Qt::SkipEmptyParts);
  for (int i = 0; i < ring->count(); ++i) ring->setItemData(i, i < values.size() ? values[i].trimmed().toInt() : i);
}

// Every named control of the panel gets its callback; an unknown callback name fails.
bool BindControls(int handle, QWidget* root) {
  // The root is not among its own children; LoadPanel binds the root's callback itself.
  const auto widgets = root->findChildren<QWidget*>();
  for (QWidget* w : widgets) {
    if (qobject_cast<QMenu*>(w)) continue;  // menus name menu callbacks, bound with the bar
    const int id = CtrlIdOf(w->objectName().toUtf8().constData());
    const QString cbName = w->property("callback").toString();
    const BoundCallback* cb = nullptr;
    if (!cbName.isEmpty()) {
      cb = FindCallback(cbName);
      if (!cb) {
        qWarning("panel %s: control %s names unknown callback %s", qPrintable(root->objectName()),
                 qPrintable(w->objectName()), qPrintable(cbName));
        return false;
      }
    }
    if (auto* ring = qobject_cast<QComboBox*>(w); ring && !ring->isEditable()) GiveRingValues(ring);
    // A dock marked "noTitleBar" is a plain strip: its title would only cost a line.
    if (auto* dock = qobject_cast<QDockWidget*>(w); dock && dock->property("noTitleBar").toBool())
      dock->setTitleBarWidget(new QWidget(dock));
    // Left until here so that a widget without a control id still has its callback name checked
    // and its ring values or dock strip set.
    if (id == CTRL_NONE) continue;
    if (w->property("indicator").toBool()) SetIndicatorMode(w, true);
    WireControl(handle, id, w, cb);
  }
  return true;
}
}  // namespace

PanelRec* PanelOf(int handle) {
  // Null for 0, for a number out of range and for a panel whose widget is gone, so after this
  // check callers use root without testing it.
  if (handle < 1 || handle > int(g_panels.size())) return nullptr;
  PanelRec* p = &g_panels[handle - 1];
  return p->root ? p : nullptr;
}

int PanelHandleOf(const QWidget* root) {
  for (size_t i = 0; i < g_panels.size(); ++i)
    if (g_panels[i].root == root) return int(i) + 1;
  return 0;
}

// Created controls are found only in the panel's cache. A constant is searched by object name and
// then cached; a miss is not cached, so a widget added later is still found.
QWidget* ControlWidget(int panel, int control) {
  PanelRec* p = PanelOf(panel);
  if (!p) return nullptr;
  auto it = p->controls.find(control);
  if (it != p->controls.end()) return it.value();
  const CtrlInfo* info = CtrlInfoOf(control);
  if (!info) return nullptr;
  QWidget* w = p->root->findChild<QWidget*>(QString::fromLatin1(info->name));
  if (w) p->controls.insert(control, w);
  return w;
}

int AddDynamicControl(int panel, QWidget* widget) {
  PanelRec* p = PanelOf(panel);
  if (!p) return kUiBadPanel;
  const int id = p->nextDynamicId++;
  p->controls.insert(id, widget);
  return id;
}

int LoadPanel(int parent, const char* bundle, int number) {
  if (!QApplication::instance()) return kUiNotLoaded;
  QString name = QString::fromUtf8(bundle);
  if (!RegisterBundle(name)) return kUiNotLoaded;
  // Bundle "main.rcc" with number 3 opens ":/main/3.ui".
  const QString prefix = QFileInfo(name).completeBaseName();
  QFile file(QString(":/%1/%2.ui").arg(prefix).arg(number));
  if (!file.open(QIODevice::ReadOnly)) return kUiNotLoaded;
  // A bad parent is refused before anything is built. The pointer outlives the push_back below, as
  // a deque growing at its end does not move its elements.
  PanelRec* parentRec = parent ? PanelOf(parent) : nullptr;
  if (parent && !parentRec) return kUiBadPanel;

  PanelLoader loader;
  QWidget* root = loader.load(&file, nullptr);
  if (!root) return kUiNotLoaded;
  root->hide();
  // Update requests go to the top-level window, which draws its child panels too, so only a panel
  // without a parent needs the throttle.
  if (!parent) ThrottlePainting(root);

  // The slot comes before binding, because controls and menu bar are wired with the handle. A
  // failure below leaves it empty: if handle 3 fails, the next load gets 4.
  g_panels.push_back({});
  const int handle = int(g_panels.size());
  g_panels.back().root = root;
  g_panels.back().parent = parent;

  const QString panelCb = root->property("callback").toString();
  if (!panelCb.isEmpty()) {
    g_panels.back().callback = FindCallback(panelCb);
    if (!g_panels.back().callback) {
      qWarning("panel %s names unknown callback %s", qPrintable(root->objectName()), qPrintable(panelCb));
      delete root;
      g_panels.back().root = nullptr;
      return kUiNotLoaded;
    }
  }
  if (!BindControls(handle, root)) {
    delete root;
    g_panels.back().root = nullptr;
    return kUiNotLoaded;
  }
  if (auto* mw = qobject_cast<QMainWindow*>(root); mw && mw->menuBar() && RegisterMenuBar(mw->menuBar(), handle) < 0) {
    delete root;
    g_panels.back().root = nullptr;
    return kUiNotLoaded;
  }
  if (parentRec) {
    auto* mw = qobject_cast<QMainWindow*>(parentRec->root.data());
    QWidget* host = mw && mw->centralWidget() ? mw->centralWidget() : parentRec->root.data();
    // The flag turns the loaded window into a plain child. Hidden explicitly, it does not come up
    // with its parent but waits for DisplayPanel.
    root->setParent(host, Qt::Widget);
    root->setAutoFillBackground(true);  // a child panel covers what lies beneath it
    root->hide();
  }
  WirePanel(handle, root);
  return handle;
}

int DiscardPanel(int panel) {
  PanelRec* p = PanelOf(panel);
  if (!p) return kUiBadPanel;
  // Child panels placed inside this one are deleted with it; their QPointers turn null, so PanelOf
  // refuses their handles as well.
  delete p->root.data();
  p->root = nullptr;
  p->controls.clear();
  return 0;
}

int DisplayPanel(int panel) {
  PanelRec* p = PanelOf(panel);
  if (!p) return kUiBadPanel;
  FitToScreenOnce(p->root);
  p->root->show();
  p->root->raise();
  if (p->root->isWindow()) p->root->activateWindow();
  return 0;
}

int HidePanel(int panel) {
  PanelRec* p = PanelOf(panel);
  if (!p) return kUiBadPanel;
  p->root->hide();
  return 0;
}

bool IsPanelVisible(int panel) {
  PanelRec* p = PanelOf(panel);
  return p && !p->root->isHidden();
}

int InstallPopup(int panel) {
  PanelRec* p = PanelOf(panel);
  if (!p) return kUiBadPanel;
  // Set before show, since a change of modality has no effect on a window already visible.
  p->root->setWindowModality(Qt::ApplicationModal);
  FitToScreenOnce(p->root);
  p->root->show();
  p->root->raise();
  p->root->activateWindow();
  g_popups.push_back(p->root);
  return 0;
}

int RemovePopup(int panel) {
  // Popups gone or hidden by another call drop out first, so 0 means the newest still shown: with
  // A and B installed and B hidden by HidePanel, it removes A.
  std::erase_if(g_popups, [](const QPointer<QWidget>& w) { return w.isNull() || w->isHidden(); });
  QWidget* target = nullptr;
  if (panel == 0) {
    if (g_popups.empty()) return kUiBadPanel;
    target = g_popups.back();
  } else {
    PanelRec* p = PanelOf(panel);
    if (!p) return kUiBadPanel;
    target = p->root;
  }
  target->hide();
  target->setWindowModality(Qt::NonModal);
  std::erase(g_popups, target);
  return 0;
}

int SetPanelPos(int panel, int top, int left) {
  PanelRec* p = PanelOf(panel);
  if (!p) return kUiBadPanel;
  QWidget* w = p->root;
  if (!w->isWindow()) {
    // Positions of child panels count from the parent panel's top edge, menu bar included;
    // the host area begins below the menu bar.
    PanelRec* parent = PanelOf(p->parent);
    auto* mw = parent ? qobject_cast<QMainWindow*>(parent->root.data()) : nullptr;
    const int menuHeight = mw && mw->menuBar() ? mw->menuBar()->sizeHint().height() : 0;
    // With a menu bar 24 high, top 60 becomes 36; top 10 would come out at -14 and is held at 0.
    w->move(left, std::max(0, top - menuHeight));
    if (w->parentWidget()) w->resize(w->parentWidget()->size());
  } else {
    w->move(left, top);
  }
  return 0;
}

int GetPanelMenuBar(int panel) {
  PanelRec* p = PanelOf(panel);
  if (!p) return kUiBadPanel;
  auto* mw = qobject_cast<QMainWindow*>(p->root.data());
  if (!mw || !mw->menuBar()) return 0;
  return RegisterMenuBar(mw->menuBar(), panel);
}

int SetWaitCursor(int on) {
  // Override cursors form a stack: two calls with on need two without, and a call without on does
  // nothing once the stack is empty.
  if (on)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else if (QApplication::overrideCursor())
    QApplication::restoreOverrideCursor();
  return 0;
}
