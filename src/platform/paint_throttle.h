// Draws a window at most about thirty times a second however often its controls change:
// values are written on every frame, pixels only when the screen can show them.
#pragma once

class QWidget;

void ThrottlePainting(QWidget* window);
