// Status bars: the main window's own, or one added at the bottom of any other panel window
// the first time it is asked for. Fields are permanent labels on the right, in the order
// first set; messages pass in the free space on the left.
#include <QBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QStatusBar>

#include "platform/panel_registry.h"

namespace {
// A field that gives up room when the bar is short (a 1024-pixel screen, eight sensors):
// it then shows its short form, which it never goes below, and its tool tip carries the
// whole text. text() stays the whole text.
class FieldLabel : public QLabel {
 public:
  using QLabel::QLabel;
  void setForms(const QString& text, const QString& shortText, const QString& toolTip) {
    if (text == this->text() && shortText == short_ && toolTip == tip_) return;
    short_ = shortText;
    tip_ = toolTip;
    setText(text);
    updateGeometry();
    update();
  }
  QSize minimumSizeHint() const override {
    const QString& least = short_.isEmpty() ? text() : short_;
    return {fontMetrics().horizontalAdvance(least) + 2 * margin() + 2, QLabel::minimumSizeHint().height()};
  }
  QSize sizeHint() const override {
    return {fontMetrics().horizontalAdvance(text()) + 2 * margin() + 2, QLabel::sizeHint().height()};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const QRect room = contentsRect().adjusted(margin(), 0, -margin(), 0);
    const bool whole = fontMetrics().horizontalAdvance(text()) <= room.width();
    const QString shown =
        whole ? text() : fontMetrics().elidedText(short_.isEmpty() ? text() : short_, Qt::ElideRight, room.width());
    const QString tip = whole ? tip_ : tip_.isEmpty() ? text() : text() + "\n\n" + tip_;
    if (toolTip() != tip) setToolTip(tip);
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(room, Qt::AlignLeft | Qt::AlignVCenter, shown);
  }

 private:
  QString short_, tip_;
};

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

int SetStatusBarField(int panel, const std::string& field, const std::string& text, const std::string& toolTip,
                      const std::string& shortText) {
  QStatusBar* bar = StatusBarOf(panel);
  if (!bar) return kUiBadPanel;
  const QString name = QString::fromStdString(field);
  auto* label = bar->findChild<FieldLabel*>(name);
  if (!label) {
    label = new FieldLabel(bar);
    label->setObjectName(name);
    bar->addPermanentWidget(label);
  }
  const QString t = QString::fromStdString(text);
  label->setForms(t, QString::fromStdString(shortText), QString::fromStdString(toolTip));
  label->setVisible(!t.isEmpty());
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
