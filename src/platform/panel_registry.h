// Inside the run-time layer only: the loaded panels and how a constant finds its widget.
#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

#include "platform/callback_table.h"
#include "platform/ui_runtime.h"

class QMenuBar;
struct BoundCallback;

enum { kUiBadPanel = -1, kUiBadControl = -2, kUiBadValue = -3, kUiNotLoaded = -4 };

struct PanelRec {
  QPointer<QWidget> root;
  int parent = 0;
  const BoundCallback* callback = nullptr;
  QHash<int, QPointer<QWidget>> controls;  // constants found so far and created controls
  int nextDynamicId = 100000;
};

PanelRec* PanelOf(int handle);
int PanelHandleOf(const QWidget* root);
QWidget* ControlWidget(int panel, int control);
template <class T>
T* ControlAs(int panel, int control) {
  return qobject_cast<T*>(ControlWidget(panel, control));
}
int AddDynamicControl(int panel, QWidget* widget);

// Named callbacks: what a panel file names, bound at start from the subsystems' tables.
const BoundCallback* FindCallback(const QString& name);
// A right click on a name with help shows the help; any other event runs the name's rows.
void RunBound(const BoundCallback& callback, const CallbackArgs& args);
// Whether a right click on `control` has help or rows of its own to run.
bool AnswersRightClick(const BoundCallback* callback, int control);

// Connects a control's signals and mouse events to its callback.
void WireControl(int panel, int control, QWidget* widget, const BoundCallback* callback);
void WirePanel(int panel, QWidget* root);
// Text typed into the focused control and not yet taken by it (a spin box before Return,
// a table cell's open editor, a modified text field) is committed, so that a callback
// started by a function key, a mnemonic or a menu sees what the panel shows. Nothing
// happens when the focus lies inside `source`, the control whose callback is starting.
void CommitPendingEdit(const QWidget* source);
int RegisterMenuBar(QMenuBar* bar, int panel);
void SetIndicatorMode(QWidget* w, bool indicator);
