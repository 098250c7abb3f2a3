// Window sizes that suit the screen: a 1024 x 768 panel PC as well as a 1920 x 1080 desk.
#pragma once

#include <QSize>

class QWidget;

// The size a top-level window opens at: `preferred`, bounded by the free area of the
// screen it opens on less room for a title bar and frame, never below what its layout
// needs. With `grow`, a larger screen's room is used too: up to 95% of its free area.
QSize OpeningSize(const QWidget* window, QSize preferred, bool grow);
// Resizes a top-level panel to its opening size the first time it is shown; panels whose
// top widget carries the property growOnLargeScreens grow on a large screen; with
// scaleTextsOnLargeScreens as well their texts grow with them (larger numbers rather than
// larger gaps), as do those of the panels shown inside them later.
void FitToScreenOnce(QWidget* window);
// Every text of `root` and its children `scale` times its size.
void ScaleFonts(QWidget* root, double scale);
