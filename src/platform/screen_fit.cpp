#include "platform/screen_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <utility>
#include <vector>

namespace {
// A window manager's title bar and borders lie outside the window's own size.
constexpr int kFrameWidth = 10, kFrameHeight = 40;
constexpr double kGrowShare = 0.95;
constexpr double kMostFontScale = 1.6;
}  // namespace

QSize OpeningSize(const QWidget* window, QSize preferred, bool grow) {
  const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return preferred;
  const QSize room = screen->availableGeometry().size() - QSize(kFrameWidth, kFrameHeight);
  QSize size = preferred;
  if (grow) size = size.expandedTo(room * kGrowShare);
  const QSize needed = window->minimumSizeHint().expandedTo(window->minimumSize());
  // The order decides conflicts: a layout needing 1100 pixels gets them even where the room is
  // 1014.
  return size.boundedTo(room).expandedTo(needed);
}

void ScaleFonts(QWidget* root, double scale) {
  // Sizes as they are before anything changes: a widget with a font of its own gets its
  // size times the scale, the others inherit the root's.
  // Each widget is marked, so that a panel scaled with its window is not scaled again
  // when it is shown.
  std::vector<std::pair<QWidget*, qreal>> own;
  root->setProperty("fontScale", scale);
  for (QWidget* w : root->findChildren<QWidget*>()) {
    w->setProperty("fontScale", scale);
    if (w->testAttribute(Qt::WA_SetFont)) own.push_back({w, w->font().pointSizeF()});
  }
  QFont f = root->font();
  f.setPointSizeF(f.pointSizeF() * scale);
  root->setFont(f);
  for (auto [w, size] : own) {
    QFont wf = w->font();
    wf.setPointSizeF(size * scale);
    w->setFont(wf);
  }
}

void FitToScreenOnce(QWidget* window) {
  // A panel shown inside a window whose texts were scaled takes the same scale.
  if (!window->isWindow()) {
    const double scale = window->window()->property("fontScale").toDouble();
    if (scale > 1 && !window->property("fontScale").isValid()) ScaleFonts(window, scale);
    return;
  }
  if (window->property("fittedToScreen").toBool()) return;
  window->setProperty("fittedToScreen", true);
  const bool grow = window->property("growOnLargeScreens").toBool();
  const QSize designed = window->size();
  const QSize size = OpeningSize(window, designed, grow);
  if (grow && window->property("scaleTextsOnLargeScreens").toBool() && designed.width() > 0 && designed.height() > 0) {
    const double scale =
        std::min({double(size.width()) / designed.width(), double(size.height()) / designed.height(), kMostFontScale});
    if (scale > 1.05) ScaleFonts(window, scale);
  }
  window->resize(size);
}
