/*
 * Works out a window's opening size from its screen and applies it once per window, remembering
 * that in a property on the widget.
 */
#include "platform/screen_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {
// A window manager's title bar and borders lie outside the window's own size.
constexpr int kFrameWidth = 10, kFrameHeight = 40;
constexpr double kGrowShare = 0.85;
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

void FitToScreenOnce(QWidget* window) {
  if (!window->isWindow() || window->property("fittedToScreen").toBool()) return;
  // Marks the window so that later calls leave a size the user chose alone.
  window->setProperty("fittedToScreen", true);
  window->resize(OpeningSize(window, window->size(), window->property("growOnLargeScreens").toBool()));
}
