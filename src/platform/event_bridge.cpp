// Maps Qt signals and mouse/close events of panels and controls onto the callbacks'
// event codes, in one place.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>

#include "platform/dialogs.h"
#include "platform/panel_registry.h"
#include "platform/widgets.h"

namespace {
struct Binding {
  int panel;
  int control;
  const BoundCallback* callback;
  QWidget* widget;  // the control's widget; its connections die with it
};

void Fire(const Binding& b, int event, int data1 = 0, int data2 = 0) {
  if (!b.callback) return;
  CommitPendingEdit(b.widget);
  RunBound(*b.callback, {b.panel, b.control, event, data1, data2});
}

// The open editor of an item view that holds `w`, or nullptr.
QWidget* OpenItemEditor(QWidget* w) {
  for (QWidget* editor = w; editor && editor->parentWidget(); editor = editor->parentWidget()) {
    auto* view = qobject_cast<QAbstractItemView*>(editor->parentWidget()->parentWidget());
    if (view && editor->parentWidget() == view->viewport()) return editor;
  }
  return nullptr;
}

// A control without help of its own tells what its tool tip says, so that a right click
// explains every control of a panel.
void ShowToolTipAsHelp(const QWidget* w) {
  if (w->toolTip().isEmpty()) return;
  MessagePopup(w->window()->windowTitle().toStdString(), w->toolTip().toStdString());
}

// Mouse events of a control and of the widgets inside it (a spin box's editor, a table's
// viewport) become click events of the control.
class ControlMouseFilter : public QObject {
 public:
  ControlMouseFilter(Binding b, QObject* parent) : QObject(parent), b_(b) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::MouseButtonPress) {
      auto* me = static_cast<QMouseEvent*>(e);
      if (me->button() == Qt::RightButton) {
        if (AnswersRightClick(b_.callback, b_.control))
          Fire(b_, EVENT_RIGHT_CLICK);
        else
          ShowToolTipAsHelp(b_.widget);
        return true;
      }
      if (me->button() == Qt::LeftButton) Fire(b_, EVENT_LEFT_CLICK);
    } else if (e->type() == QEvent::MouseButtonDblClick) {
      if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) Fire(b_, EVENT_LEFT_DOUBLE_CLICK);
    } else if (e->type() == QEvent::ContextMenu) {
      return true;
    }
    return false;
  }

 private:
  Binding b_;
};

// Keys a control left unused reach its window. A panel shown as a popup closes on Escape
// (its close rules apply as for the close box); Return presses its default button.
bool KeyOfPopup(QWidget* root, const QKeyEvent* key) {
  if (root->windowModality() == Qt::NonModal) return false;
  if (key->key() == Qt::Key_Escape) {
    root->close();
    return true;
  }
  if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
  for (QPushButton* b : root->findChildren<QPushButton*>())
    if (b->isDefault() && b->isVisible() && b->isEnabled()) {
      b->click();
      return true;
    }
  return false;
}

class PanelEventFilter : public QObject {
 public:
  PanelEventFilter(int panel, QObject* parent) : QObject(parent), panel_(panel) {}
  bool eventFilter(QObject* watched, QEvent* e) override {
    PanelRec* p = PanelOf(panel_);
    if (!p) return false;
    if (watched == p->root && e->type() == QEvent::Close) {
      // The panel's callback decides what closing means; without one the panel hides.
      e->ignore();
      if (p->callback)
        RunBound(*p->callback, {panel_, 0, EVENT_CLOSE});
      else
        p->root->hide();
      return true;
    }
    if (watched == p->root && e->type() == QEvent::KeyPress && p->root->isWindow() &&
        KeyOfPopup(p->root, static_cast<QKeyEvent*>(e)))
      return true;
    if (watched == p->root && e->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(e)->button() == Qt::RightButton && p->callback) {
      RunBound(*p->callback, {panel_, 0, EVENT_RIGHT_CLICK});
      return true;
    }
    if (watched != p->root && e->type() == QEvent::Resize && !p->root->isWindow()) {
      p->root->resize(static_cast<QWidget*>(watched)->size());
    }
    return false;
  }

 private:
  int panel_;
};

void WatchMouse(QWidget* w, QObject* filter) {
  w->installEventFilter(filter);
  w->setContextMenuPolicy(Qt::PreventContextMenu);
  for (QWidget* child : w->findChildren<QWidget*>()) {
    child->installEventFilter(filter);
    child->setContextMenuPolicy(Qt::PreventContextMenu);
  }
}
}  // namespace

void CommitPendingEdit(const QWidget* source) {
  static bool committing = false;  // the commit fires the edited control's own callback
  QWidget* focus = QApplication::focusWidget();
  if (committing || !focus) return;
  if (source && (focus == source || source->isAncestorOf(focus))) return;
  committing = true;
  if (QWidget* editor = OpenItemEditor(focus)) {
    auto* view = static_cast<QAbstractItemView*>(editor->parentWidget()->parentWidget());
    QAbstractItemDelegate* delegate = view->itemDelegateForIndex(view->currentIndex());
    emit delegate->commitData(editor);
    emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
  } else {
    QWidget* w = focus;
    while (w && !qobject_cast<QAbstractSpinBox*>(w)) w = w->parentWidget();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) {
      spin->interpretText();
    } else if (auto* edit = qobject_cast<QLineEdit*>(focus); edit && edit->isModified()) {
      emit edit->editingFinished();
    }
  }
  committing = false;
}

void WireControl(int panel, int control, QWidget* w, const BoundCallback* callback) {
  const Binding b{panel, control, callback, w};
  WatchMouse(w, new ControlMouseFilter(b, w));
  if (!callback) return;
  // Values set by the program block signals, so only the user's changes arrive here.
  if (auto* slide = qobject_cast<SlideControl*>(w)) {
    QObject::connect(slide, &SlideControl::valueEdited, w, [b] { Fire(b, EVENT_VAL_CHANGED); });
    QObject::connect(slide, &SlideControl::valueCommitted, w, [b] { Fire(b, EVENT_COMMIT); });
  } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    QObject::connect(button, &QAbstractButton::clicked, w, [b, button] {
      if (button->isCheckable()) Fire(b, EVENT_VAL_CHANGED);
      Fire(b, EVENT_COMMIT);
    });
  } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
    spin->setKeyboardTracking(false);
    QObject::connect(spin, &QSpinBox::valueChanged, w, [b] {
      Fire(b, EVENT_VAL_CHANGED);
      Fire(b, EVENT_COMMIT);
    });
  } else if (auto* dspin = qobject_cast<QDoubleSpinBox*>(w)) {
    dspin->setKeyboardTracking(false);
    QObject::connect(dspin, &QDoubleSpinBox::valueChanged, w, [b] {
      Fire(b, EVENT_VAL_CHANGED);
      Fire(b, EVENT_COMMIT);
    });
  } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
    if (combo->isEditable()) {
      combo->setInsertPolicy(QComboBox::NoInsert);
      // Return commits the text as typed: a list item differing only in case is not
      // taken in its place.
      if (combo->completer()) combo->completer()->setCaseSensitivity(Qt::CaseSensitive);
      QLineEdit* edit = combo->lineEdit();
      QObject::connect(edit, &QLineEdit::editingFinished, w, [b, edit] {
        if (!edit->isModified()) return;
        edit->setModified(false);
        Fire(b, EVENT_COMMIT);
      });
      QObject::connect(combo, &QComboBox::activated, w, [b, edit] {
        edit->setModified(false);
        Fire(b, EVENT_COMMIT);
      });
    } else {
      QObject::connect(combo, &QComboBox::activated, w, [b] {
        Fire(b, EVENT_VAL_CHANGED);
        Fire(b, EVENT_COMMIT);
      });
    }
  } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    // Return commits what the field holds even when nothing was typed (an empty password
    // is an answer too); leaving the field commits only a change.
    QObject::connect(edit, &QLineEdit::returnPressed, w, [b, edit] {
      edit->setModified(false);
      Fire(b, EVENT_VAL_CHANGED);
      Fire(b, EVENT_COMMIT);
    });
    QObject::connect(edit, &QLineEdit::editingFinished, w, [b, edit] {
      if (!edit->isModified()) return;
      edit->setModified(false);
      Fire(b, EVENT_VAL_CHANGED);
      Fire(b, EVENT_COMMIT);
    });
  } else if (auto* table = qobject_cast<QTableWidget*>(w)) {
    QObject::connect(table, &QTableWidget::cellChanged, w,
                     [b](int row, int column) { Fire(b, EVENT_COMMIT, row + 1, column + 1); });
  }
}

void WirePanel(int panel, QWidget* root) {
  auto* filter = new PanelEventFilter(panel, root);
  root->installEventFilter(filter);
  // A button marked "closesPanel" in the panel file is the close box inside the panel.
  for (QPushButton* b : root->findChildren<QPushButton*>())
    if (b->property("closesPanel").toBool())
      QObject::connect(b, &QPushButton::clicked, root, [root] { root->close(); });
  if (!root->isWindow() && root->parentWidget()) root->parentWidget()->installEventFilter(filter);
  // Fields paint their own background (the window's colour, as behind them): a new number in
  // one repaints the field alone, not the group box around it.
  for (QAbstractSpinBox* spin : root->findChildren<QAbstractSpinBox*>()) spin->setAutoFillBackground(true);
}

// A field switched to showing only takes no focus and no longer looks like one to type
// into: its background is the window's (unless a colour of its own is set).
void ShowFieldReadOnly(QWidget* w, bool readOnly) {
  if (!w->property("hotFocusPolicy").isValid()) w->setProperty("hotFocusPolicy", int(w->focusPolicy()));
  if (readOnly && w->hasFocus()) w->clearFocus();
  w->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::FocusPolicy(w->property("hotFocusPolicy").toInt()));
  QPalette p = w->palette();
  if (readOnly)
    p.setBrush(QPalette::Base, w->parentWidget() ? w->parentWidget()->palette().window() : p.window());
  else
    p.setBrush(QPalette::Base, QApplication::palette(w).base());
  if (!w->property("vemoBg").isValid()) w->setPalette(p);
}

void SetIndicatorMode(QWidget* w, bool indicator) {
  w->setProperty("indicator", indicator);
  if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) {
    spin->setReadOnly(indicator);
    spin->setButtonSymbols(indicator ? QAbstractSpinBox::NoButtons : QAbstractSpinBox::UpDownArrows);
    ShowFieldReadOnly(spin, indicator);
  } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    edit->setReadOnly(indicator);
    ShowFieldReadOnly(edit, indicator);
  } else if (auto* slide = qobject_cast<SlideControl*>(w)) {
    slide->setReadOnly(indicator);
  } else if (qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QTableWidget*>(w)) {
    w->setAttribute(Qt::WA_TransparentForMouseEvents, indicator);
    w->setFocusPolicy(indicator ? Qt::NoFocus : Qt::StrongFocus);
    if (auto* table = qobject_cast<QTableWidget*>(w))
      table->setEditTriggers(indicator ? QAbstractItemView::NoEditTriggers : QAbstractItemView::AllEditTriggers);
  }
}
