// Status bars: the main window's own, or one added at the bottom of any other panel window
// the first time it is asked for. Fields are permanent labels on the right, in the order
// first set; messages pass in the free space on the left.
#include <QBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QStatusBar>
#include <algorithm>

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
  // How much of its room a field keeps while a message passes (the message is read whole;
  // the fields come back when it is gone).
  enum class Room { Whole, Short, None };
  void setRoom(Room room) {
    if (room_ == room) return;
    room_ = room;
    updateGeometry();
  }
  QSize minimumSizeHint() const override {
    if (room_ == Room::None) return {0, QLabel::minimumSizeHint().height()};
    const QString& least = short_.isEmpty() ? text() : short_;
    return {fontMetrics().horizontalAdvance(least) + 2 * margin() + 2, QLabel::minimumSizeHint().height()};
  }
  QSize sizeHint() const override {
    if (room_ != Room::Whole) return minimumSizeHint();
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
  Room room_ = Room::Whole;
};

// A message gets the room its text needs: the fields first shrink to their short forms,
// then the rightmost step aside, one after another.
void MakeRoomForMessage(QStatusBar* bar, const QString& message) {
  QList<FieldLabel*> fields;
  for (FieldLabel* f : bar->findChildren<FieldLabel*>(QString(), Qt::FindDirectChildrenOnly))
    if (!f->isHidden()) fields << f;
  std::sort(fields.begin(), fields.end(), [](FieldLabel* a, FieldLabel* b) { return a->x() < b->x(); });
  for (FieldLabel* f : fields) f->setRoom(FieldLabel::Room::Whole);
  if (message.isEmpty()) return;
  const int need = bar->fontMetrics().horizontalAdvance(message) + 24;
  auto taken = [&] {
    int w = 0;
    for (FieldLabel* f : fields) w += f->sizeHint().width() + (f->sizeHint().width() > 0 ? 8 : 0);
    return w;
  };
  if (bar->width() - taken() >= need) return;
  for (FieldLabel* f : fields) f->setRoom(FieldLabel::Room::Short);
  for (int i = int(fields.size()) - 1; i >= 0 && bar->width() - taken() < need; --i)
    fields[i]->setRoom(FieldLabel::Room::None);
}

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
    if (!bar->property("makesRoomForMessages").toBool()) {
      bar->setProperty("makesRoomForMessages", true);
      QObject::connect(bar, &QStatusBar::messageChanged, bar,
                       [bar](const QString& message) { MakeRoomForMessage(bar, message); });
    }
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
