// The series every chart of the viewer is drawn with: lines on a pair of axes, a line broken
// at the recording's gaps with one legend entry.
#pragma once

#include <QLocale>
#include <QString>
#include <vector>

#include "viewer/decimate.h"

class QAbstractAxis;
class QAbstractSeries;
class QChart;
class QLineSeries;
class QPen;
class QValueAxis;

namespace vemo::viewer {

void Attach(QAbstractSeries* s, QAbstractAxis* x, QAbstractAxis* y);
void HideLegend(QChart* chart, QAbstractSeries* s);
// An empty line added to the chart, its points still to come.
QLineSeries* AddLine(QChart* chart, const QPen& pen, const QString& name);
// One series per segment in the same pen; the legend names the first only.
void AddSegments(QChart* chart, const std::vector<Segment>& segments, const QPen& pen, const QString& name,
                 QAbstractAxis* x, QAbstractAxis* y);

// The locale the window shows numbers in: the operator's, without digit grouping (a count
// of 5400 reads as in the table). Files and exports keep their own fixed format.
QLocale ShownLocale();
// Its decimal point, for the texts made without Qt ('.' where it is not one ASCII character).
char ShownDecimalPoint();
// A chart whose axes write their numbers in ShownLocale(), its legend left to a ChartLegend
// outside the plot.
void UseShownLocale(QChart* chart);
// The axis over lo … hi, ticked at most `most` times at a round step (1, 2 or 5 times a
// power of ten), its numbers written with as many decimals as the step needs, at least
// `leastDecimals` (GF is read to a tenth; numbers of one width also keep the time axis's
// first clock label, which may reach as far left as the value axis is wide).
constexpr int kGfDecimals = 1;
void SetRoundRange(QValueAxis* axis, double lo, double hi, int most, int leastDecimals = 0);
// Keeps a vertical axis of the chart ticked as SetRoundRange does, whatever range it is
// given, with about one tick per `pixelsPerTick` of the plot's height: a chart dragged
// smaller gets fewer numbers, never elided ones.
void KeepRoundTicks(QChart* chart, QValueAxis* axis, int leastDecimals, int pixelsPerTick = 40);
// The round step of at most `most` ticks over lo … hi.
double RoundStep(double lo, double hi, int most);

}  // namespace vemo::viewer
