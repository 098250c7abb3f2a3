// Inside the run-time layer only: the loaded panels and how a constant finds its widget.
#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

#include "platform/ui_runtime.h"

class QMenuBar;

enum { kUiBadPanel = -1, kUiBadControl = -2, kUiBadValue = -3, kUiNotLoaded = -4 };

struct PanelRec {
  QPointer<QWidget> root;
  int parent = 0;
  PanelCallbackPtr callback = nullptr;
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

// Named callbacks.
CtrlCallbackPtr FindCtrlCallback(const QString& name);
PanelCallbackPtr FindPanelCallback(const QString& name);
MenuCallbackPtr FindMenuCallback(const QString& name);

// Connects a control's signals and mouse events to its callback.
void WireControl(int panel, int control, QWidget* widget, CtrlCallbackPtr callback);
void WirePanel(int panel, QWidget* root);
// Text typed into the focused control and not yet taken by it (a spin box before Return,
// a table cell's open editor, a modified text field) is committed, so that a callback
// started by a function key, a mnemonic or a menu sees what the panel shows. Nothing
// happens when the focus lies inside `source`, the control whose callback is starting.
void CommitPendingEdit(const QWidget* source);
int RegisterMenuBar(QMenuBar* bar, int panel);
void SetIndicatorMode(QWidget* w, bool indicator);
