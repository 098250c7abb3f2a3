// The series every chart of the viewer is drawn with: lines on a pair of axes, a line broken
// at the recording's gaps with one legend entry.
#pragma once

#include <QString>
#include <vector>

#include "viewer/decimate.h"

class QAbstractAxis;
class QAbstractSeries;
class QChart;
class QLineSeries;
class QPen;

namespace vemo::viewer {

void Attach(QAbstractSeries* s, QAbstractAxis* x, QAbstractAxis* y);
void HideLegend(QChart* chart, QAbstractSeries* s);
// An empty line added to the chart, its points still to come.
QLineSeries* AddLine(QChart* chart, const QPen& pen, const QString& name);
// One series per segment in the same pen; the legend names the first only.
void AddSegments(QChart* chart, const std::vector<Segment>& segments, const QPen& pen, const QString& name,
                 QAbstractAxis* x, QAbstractAxis* y);

}  // namespace vemo::viewer
