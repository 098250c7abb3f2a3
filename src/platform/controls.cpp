// Values and attributes of controls, by the widget class that carries the control.
#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPalette>
#include <QPixmap>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <algorithm>
#include <cmath>

#include "platform/panel_registry.h"
#include "platform/widgets.h"

namespace {
// A read-only field shows the start of a text too long for it (a status line's "1234 values
// dropped: …", not its end), and its tool tip then carries the whole text.
void ShowTextStart(QLineEdit* e) {
  e->setCursorPosition(0);
  if (!e->property("designTip").isValid()) e->setProperty("designTip", e->toolTip());
  const QString design = e->property("designTip").toString();
  const bool cut = e->fontMetrics().horizontalAdvance(e->text()) > e->contentsRect().width() - 8;
  e->setToolTip(cut ? e->text() + (design.isEmpty() ? QString() : "\n\n" + design) : design);
}

QString Rgb(int rgb) { return QString("#%1").arg(rgb & 0xFFFFFF, 6, 16, QChar('0')); }

// A spin box's colours go into its palette. A style sheet would do the same on the screen,
// but the style then builds a fresh palette for every drawing of the box, and the
// picture cache of the style keeps one picture per palette it sees: a value shown thirty
// times a second (the live GF, the mean) added a picture and its name to memory on every
// frame, for as long as the program ran. A palette changes only when the colour does.
void ApplySpinBoxColours(QAbstractSpinBox* spin) {
  QPalette p = spin->palette();
  const QVariant bg = spin->property("vemoBg"), fg = spin->property("vemoFg");
  if (bg.isValid()) {
    const QBrush brush =
        bg.toInt() == VAL_TRANSPARENT ? QBrush(Qt::transparent) : QBrush(QColor::fromRgb(QRgb(bg.toInt())));
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Window, QPalette::Button}) p.setBrush(role, brush);
  }
  if (fg.isValid()) {
    const QBrush brush(QColor::fromRgb(QRgb(fg.toInt())));
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
      p.setBrush(role, brush);
  }
  spin->setPalette(p);
}

// Other controls' colours go into a widget style sheet rebuilt from the two remembered
// colours; they are set seldom (buttons, labels, frames).
void ApplyColours(QWidget* w) {
  if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) {
    ApplySpinBoxColours(spin);
    return;
  }
  QStringList rules;
  const QVariant bg = w->property("vemoBg"), fg = w->property("vemoFg");
  if (bg.isValid())
    rules << (bg.toInt() == VAL_TRANSPARENT ? QString("background-color: transparent")
                                            : "background-color: " + Rgb(bg.toInt()));
  if (fg.isValid()) rules << "color: " + Rgb(fg.toInt());
  w->setStyleSheet(rules.join("; "));
}

// A spin box repaints itself (and what lies beneath it) on every setValue, also when what
// it shows stays the same, as live values written thirty times a second mostly do. One the
// user is typing into is written all the same: that puts back the text of its value.
bool ShowsAlready(const QSpinBox* s, int v) { return s->value() == v && !s->hasFocus(); }
bool ShowsAlready(const QDoubleSpinBox* d, double v) {
  // The spin box keeps its value rounded to its decimals, as this rounds it.
  return d->value() == QString::number(v, 'f', d->decimals()).toDouble() && !d->hasFocus();
}

bool Manages(const QLayout* layout, const QWidget* w) {
  if (!layout) return false;
  if (layout->indexOf(w) >= 0) return true;
  for (int i = 0; i < layout->count(); ++i)
    if (Manages(layout->itemAt(i)->layout(), w)) return true;
  return false;
}

// Whether a layout places the widget: its parent's layout or one nested in it. Asked once
// per widget (the panel files fix it), as a label's text may change thirty times a second.
bool InLayout(QWidget* w) {
  const QVariant known = w->property("vemoInLayout");
  if (known.isValid()) return known.toBool();
  const bool managed = w->parentWidget() && Manages(w->parentWidget()->layout(), w);
  w->setProperty("vemoInLayout", managed);
  return managed;
}

int SetNumber(QWidget* w, double v) {
  const QSignalBlocker block(w);
  if (auto* s = qobject_cast<QSpinBox*>(w)) {
    if (!ShowsAlready(s, int(std::trunc(v)))) s->setValue(int(std::trunc(v)));
  } else if (auto* d = qobject_cast<QDoubleSpinBox*>(w)) {
    if (!ShowsAlready(d, v)) d->setValue(v);
  } else if (auto* sl = qobject_cast<SlideControl*>(w))
    sl->setValue(int(std::trunc(v)));
  else if (auto* bar = qobject_cast<BarIndicator*>(w))
    bar->setValue(v);
  else if (auto* b = qobject_cast<QAbstractButton*>(w))
    b->setChecked(v != 0);
  else if (auto* c = qobject_cast<QComboBox*>(w)) {
    if (c->isEditable()) {
      c->setEditText(QString::number(v));
      return 0;
    }
    const int index = c->findData(int(std::trunc(v)));
    if (index < 0) return kUiBadValue;
    c->setCurrentIndex(index);
  } else if (auto* e = qobject_cast<QLineEdit*>(w))
    e->setText(QString::number(v));
  else if (auto* l = qobject_cast<QLabel*>(w))
    l->setText(QString::number(v));
  else
    return kUiBadControl;
  return 0;
}

// The smallest or largest value a control holds: a numeric's range, the lowest or highest
// item value of a ring, 0 and 1 for a switch.
int ValueRange(QWidget* w, bool max, int* value) {
  if (auto* s = qobject_cast<QSpinBox*>(w))
    *value = max ? s->maximum() : s->minimum();
  else if (auto* d = qobject_cast<QDoubleSpinBox*>(w))
    *value = int(max ? d->maximum() : d->minimum());
  else if (auto* sl = qobject_cast<SlideControl*>(w))
    *value = max ? sl->maximum() : sl->minimum();
  else if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isCheckable())
    *value = max ? 1 : 0;
  else if (auto* c = qobject_cast<QComboBox*>(w); c && !c->isEditable() && c->count() > 0) {
    *value = c->itemData(0).toInt();
    for (int i = 1; i < c->count(); ++i)
      *value = max ? std::max(*value, c->itemData(i).toInt()) : std::min(*value, c->itemData(i).toInt());
  } else {
    return kUiBadControl;
  }
  return 0;
}

bool GetNumber(QWidget* w, double* v) {
  if (auto* s = qobject_cast<QSpinBox*>(w))
    *v = s->value();
  else if (auto* d = qobject_cast<QDoubleSpinBox*>(w))
    *v = d->value();
  else if (auto* sl = qobject_cast<SlideControl*>(w))
    *v = sl->value();
  else if (auto* bar = qobject_cast<BarIndicator*>(w))
    *v = bar->value();
  else if (auto* b = qobject_cast<QAbstractButton*>(w))
    *v = b->isChecked() ? 1 : 0;
  else if (auto* c = qobject_cast<QComboBox*>(w)) {
    if (c->isEditable())
      *v = c->currentText().toDouble();
    else
      *v = c->currentIndex() < 0 ? 0 : c->currentData().toInt();
  } else if (auto* e = qobject_cast<QLineEdit*>(w))
    *v = e->text().toDouble();
  else
    return false;
  return true;
}
}  // namespace

int SetCtrlVal(int panel, int control, double value) {
  QWidget* w = ControlWidget(panel, control);
  return w ? SetNumber(w, value) : kUiBadControl;
}
int SetCtrlVal(int panel, int control, int value) { return SetCtrlVal(panel, control, double(value)); }
int SetCtrlVal(int panel, int control, unsigned value) { return SetCtrlVal(panel, control, double(value)); }

int SetCtrlVal(int panel, int control, const std::string& text) {
  QWidget* w = ControlWidget(panel, control);
  if (!w) return kUiBadControl;
  const QSignalBlocker block(w);
  const QString t = QString::fromStdString(text);
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    e->setText(t);
    e->setModified(false);
    if (e->isReadOnly()) ShowTextStart(e);
  } else if (auto* l = qobject_cast<QLabel*>(w)) {
    l->setText(t);
    // A label outside any layout (a text created at run time) takes the size of its text.
    if (!InLayout(l)) l->adjustSize();
  } else if (auto* c = qobject_cast<QComboBox*>(w); c && c->isEditable()) {
    c->setEditText(t);
    c->lineEdit()->setModified(false);
  } else if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->isCheckable())
    b->setText(t);
  else
    return kUiBadControl;
  return 0;
}
int SetCtrlVal(int panel, int control, const char* text) {
  return SetCtrlVal(panel, control, std::string(text ? text : ""));
}

int GetCtrlVal(int panel, int control, double* value) {
  QWidget* w = ControlWidget(panel, control);
  if (!w) return kUiBadControl;
  return GetNumber(w, value) ? 0 : kUiBadControl;
}
int GetCtrlVal(int panel, int control, int* value) {
  double v = 0;
  const int rc = GetCtrlVal(panel, control, &v);
  if (rc == 0) *value = int(std::trunc(v));
  return rc;
}
int GetCtrlVal(int panel, int control, unsigned short* value) {
  double v = 0;
  const int rc = GetCtrlVal(panel, control, &v);
  if (rc == 0) *value = static_cast<unsigned short>(static_cast<long long>(std::trunc(v)));
  return rc;
}
int GetCtrlVal(int panel, int control, std::string* text) {
  QWidget* w = ControlWidget(panel, control);
  if (!w) return kUiBadControl;
  QString t;
  if (auto* e = qobject_cast<QLineEdit*>(w))
    t = e->text();
  else if (auto* l = qobject_cast<QLabel*>(w))
    t = l->text();
  else if (auto* c = qobject_cast<QComboBox*>(w))
    t = c->currentText();
  else if (auto* b = qobject_cast<QAbstractButton*>(w))
    t = b->text();
  else
    return kUiBadControl;
  *text = t.toStdString();
  return 0;
}

int SetCtrlAttribute(int panel, int control, int attribute, int value) {
  QWidget* w = ControlWidget(panel, control);
  if (!w) return kUiBadControl;
  switch (attribute) {
    case ATTR_DIMMED: w->setEnabled(!value); break;
    case ATTR_VISIBLE:
      // Unchanged after a first full pass: spare the label search (lamps are set per value).
      if (w->isHidden() == (value == 0) && w->property("vemoLabelsSynced").toBool()) break;
      w->setProperty("vemoLabelsSynced", true);
      w->setVisible(value != 0);
      // A label that names the control as its buddy comes and goes with it; a label that
      // "follows" several controls (one of which shows at a time) shows while any of them does.
      if (QWidget* top = w->window())
        for (QLabel* label : top->findChildren<QLabel*>()) {
          if (label->buddy() == w) {
            label->setVisible(value != 0);
            continue;
          }
          const QStringList follows = label->property("follows").toString().split(',', Qt::SkipEmptyParts);
          if (!follows.contains(w->objectName())) continue;
          bool any = false;
          for (const QString& name : follows)
            if (QWidget* other = top->findChild<QWidget*>(name.trimmed())) any |= !other->isHidden();
          label->setVisible(any);
        }
      break;
    case ATTR_CTRL_MODE: SetIndicatorMode(w, value == VAL_INDICATOR); break;
    case ATTR_TOP: w->move(w->x(), value); break;
    case ATTR_LEFT: w->move(value, w->y()); break;
    case ATTR_WIDTH: w->resize(value, w->height()); break;
    case ATTR_HEIGHT: w->resize(w->width(), value); break;
    case ATTR_TEXT_BGCOLOR:
    case ATTR_CMD_BUTTON_COLOR:
    case ATTR_FRAME_COLOR:
      if (w->property("vemoBg") == QVariant(value)) break;  // restyling costs; skip repeats
      w->setProperty("vemoBg", value);
      ApplyColours(w);
      break;
    case ATTR_TEXT_COLOR:
      w->setProperty("vemoFg", value);
      ApplyColours(w);
      break;
    case ATTR_PLOT_BGCOLOR:
      if (auto* chart = qobject_cast<StripChart*>(w))
        chart->setPlotBackground(QColor::fromRgb(QRgb(value)));
      else
        return kUiBadControl;
      break;
    case ATTR_POINTS_PER_SCREEN:
      if (auto* chart = qobject_cast<StripChart*>(w))
        chart->setPointsPerScreen(value);
      else
        return kUiBadControl;
      break;
    case ATTR_POINTS_KEPT:
      if (auto* chart = qobject_cast<StripChart*>(w))
        chart->setPointsKept(value);
      else
        return kUiBadControl;
      break;
    case ATTR_TEXT_POINT_SIZE: {
      QFont f = w->font();
      f.setPointSize(value);
      w->setFont(f);
      if (qobject_cast<QLabel*>(w)) w->adjustSize();
      break;
    }
    case ATTR_PRECISION:
      if (auto* d = qobject_cast<QDoubleSpinBox*>(w))
        d->setDecimals(value);
      else
        return kUiBadControl;
      break;
    case ATTR_MAX_ENTRY_LENGTH:
      if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setMaxLength(value);
      else if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit())
        c->lineEdit()->setMaxLength(value);
      else
        return kUiBadControl;
      break;
    default: return kUiBadValue;
  }
  return 0;
}

int SetCtrlAttribute(int panel, int control, int attribute, const char* text) {
  QWidget* w = ControlWidget(panel, control);
  if (!w) return kUiBadControl;
  if (attribute != ATTR_LABEL_TEXT) return kUiBadValue;
  if (auto* b = qobject_cast<QAbstractButton*>(w))
    b->setText(text);
  else if (auto* l = qobject_cast<QLabel*>(w))
    l->setText(text);
  else
    w->setToolTip(text);
  return 0;
}

int GetCtrlAttribute(int panel, int control, int attribute, int* value) {
  QWidget* w = ControlWidget(panel, control);
  if (!w) return kUiBadControl;
  switch (attribute) {
    case ATTR_DIMMED: *value = w->isEnabled() ? 0 : 1; break;
    case ATTR_VISIBLE: *value = w->isHidden() ? 0 : 1; break;
    case ATTR_CTRL_MODE: *value = w->property("indicator").toBool() ? VAL_INDICATOR : VAL_HOT; break;
    case ATTR_TOP: *value = w->y(); break;
    case ATTR_LEFT: *value = w->x(); break;
    case ATTR_WIDTH: *value = w->width(); break;
    case ATTR_HEIGHT: *value = w->height(); break;
    case ATTR_TEXT_BGCOLOR:
    case ATTR_CMD_BUTTON_COLOR:
    case ATTR_FRAME_COLOR: {
      const QVariant v = w->property("vemoBg");
      *value = v.isValid() ? v.toInt() : VAL_WHITE;
      break;
    }
    case ATTR_TEXT_COLOR: {
      const QVariant v = w->property("vemoFg");
      *value = v.isValid() ? v.toInt() : VAL_BLACK;
      break;
    }
    case ATTR_PLOT_BGCOLOR:
      if (auto* chart = qobject_cast<StripChart*>(w))
        *value = int(chart->plotBackground().rgb() & 0xFFFFFF);
      else
        return kUiBadControl;
      break;
    case ATTR_POINTS_PER_SCREEN:
      if (auto* chart = qobject_cast<StripChart*>(w))
        *value = chart->pointsPerScreen();
      else
        return kUiBadControl;
      break;
    case ATTR_POINTS_KEPT:
      if (auto* chart = qobject_cast<StripChart*>(w))
        *value = chart->pointsKept();
      else
        return kUiBadControl;
      break;
    case ATTR_TEXT_POINT_SIZE: *value = w->font().pointSize(); break;
    case ATTR_PRECISION:
      if (auto* d = qobject_cast<QDoubleSpinBox*>(w))
        *value = d->decimals();
      else
        *value = 0;
      break;
    case ATTR_MAX_ENTRY_LENGTH:
      if (auto* e = qobject_cast<QLineEdit*>(w))
        *value = e->maxLength();
      else if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit())
        *value = c->lineEdit()->maxLength();
      else
        return kUiBadControl;
      break;
    case ATTR_MIN_VALUE:
    case ATTR_MAX_VALUE: return ValueRange(w, attribute == ATTR_MAX_VALUE, value);
    default: return kUiBadValue;
  }
  return 0;
}

int SetActiveCtrl(int panel, int control) {
  QWidget* w = ControlWidget(panel, control);
  if (!w) return kUiBadControl;
  w->setFocus(Qt::OtherFocusReason);
  return 0;
}

int NewCtrlTextMsg(int panel, const char* label, int top, int left) {
  PanelRec* p = PanelOf(panel);
  if (!p) return kUiBadPanel;
  auto* l = new QLabel(QString::fromUtf8(label), p->root);
  l->move(left, top);
  l->adjustSize();
  l->show();
  l->raise();
  return AddDynamicControl(panel, l);
}

int LoadPictureFile(int panel, int control, const char* path) {
  auto* l = ControlAs<QLabel>(panel, control);
  if (!l) return kUiBadControl;
  QPixmap pix(QString::fromUtf8(path));
  if (pix.isNull()) return kUiBadValue;
  l->setPixmap(pix);
  l->adjustSize();
  return 0;
}

char PanelDecimalPoint() {
  // A spin box shows its number in the default locale; a separator of more than one byte
  // (none in use) falls back to the point.
  const QString point = QLocale().decimalPoint();
  return point.size() == 1 && point[0].unicode() < 128 ? char(point[0].unicode()) : '.';
}
