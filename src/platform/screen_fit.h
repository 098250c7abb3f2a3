// Window sizes that suit the screen: a 1024 x 768 panel PC as well as a 1920 x 1080 desk.
#pragma once

#include <QSize>

class QWidget;

// The size a top-level window opens at: `preferred`, bounded by the free area of the
// screen it opens on less room for a title bar and frame, never below what its layout
// needs. With `grow`, a larger screen's room is used too: up to 85% of its free area.
QSize OpeningSize(const QWidget* window, QSize preferred, bool grow);
// Resizes a top-level panel to its opening size the first time it is shown; panels whose
// top widget carries the property growOnLargeScreens grow on a large screen.
void FitToScreenOnce(QWidget* window);
