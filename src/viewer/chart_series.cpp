/*
 * Adds line series to Qt charts, sets the locale of their numbers and keeps axis ticks at round
 * values. AddSegments() makes each segment a series of its own, so gaps stay open, and leaves only
 * the first in the chart's legend. KeepRoundTicks() calls SetRoundRange() again whenever the plot
 * area or the range changes.
 */
#include "viewer/chart_series.h"

#include <QChart>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace vemo::viewer {

// Series and axes must already belong to the chart, or attachAxis() fails.
void Attach(QAbstractSeries* s, QAbstractAxis* x, QAbstractAxis* y) {
  s->attachAxis(x);
  s->attachAxis(y);
}

void HideLegend(QChart* chart, QAbstractSeries* s) {
  for (QLegendMarker* m : chart->legend()->markers(s)) m->setVisible(false);
}

QLineSeries* AddLine(QChart* chart, const QPen& pen, const QString& name) {
  auto* s = new QLineSeries;
  s->setPen(pen);
  s->setName(name);
  chart->addSeries(s);
  return s;
}

void AddSegments(QChart* chart, const std::vector<Segment>& segments, const QPen& pen, const QString& name,
                 QAbstractAxis* x, QAbstractAxis* y) {
  bool first = true;
  for (const Segment& seg : segments) {
    QList<QPointF> points;
    points.reserve(qsizetype(seg.size()));
    for (const Point& p : seg) points.append(QPointF(p.t, p.v));
    auto* s = new QLineSeries;
    s->setPen(pen);
    s->setName(name);
    s->replace(points);  // before adding: the chart lays the points out once
    chart->addSeries(s);
    Attach(s, x, y);
    if (!first) HideLegend(chart, s);
    first = false;
  }
}

QLocale ShownLocale() {
  QLocale locale;
  locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
  return locale;
}

char ShownDecimalPoint() {
  const QString point = ShownLocale().decimalPoint();
  // A separator that is not a single ASCII character cannot be returned as a char, so '.' stands
  // in.
  return point.size() == 1 && point[0].unicode() < 128 ? char(point[0].unicode()) : '.';
}

void UseShownLocale(QChart* chart) {
  chart->setLocale(ShownLocale());
  chart->setLocalizeNumbers(true);
}

double RoundStep(double lo, double hi, int most) {
  const double rough = (hi - lo) / std::max(1, most - 1);
  // Written as a negation so that NaN is caught along with empty and reversed ranges.
  if (!(rough > 0) || !std::isfinite(rough)) return 1;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  // A range of 0 to 70 with at most 5 ticks gives a rough step of 17.5 and a power of 10, so 20 is
  // chosen.
  for (double f : {1.0, 2.0, 5.0})
    if (f * power >= rough * (1 - 1e-9)) return f * power;
  return 10 * power;
}

void SetRoundRange(QValueAxis* axis, double lo, double hi, int most, int leastDecimals) {
  axis->setRange(lo, hi);
  const double step = RoundStep(lo, hi, most);
  axis->setTickType(QValueAxis::TicksDynamic);
  axis->setTickAnchor(0);  // ticks at whole multiples of the step
  axis->setTickInterval(step);
  // A step of 0.5 needs 1 decimal and 0.02 needs 2; 20 gives -1, so leastDecimals decides. The
  // 1e-9 offsets a logarithm that lands just below a whole number.
  const int decimals = std::max(leastDecimals, -int(std::floor(std::log10(step) + 1e-9)));
  axis->setLabelFormat(QStringLiteral("%.%1f").arg(decimals));
}

void KeepRoundTicks(QChart* chart, QValueAxis* axis, int leastDecimals, int pixelsPerTick) {
  auto apply = [chart, axis, leastDecimals, pixelsPerTick] {
    const double h = chart->plotArea().height();
    const int most = h > 0 ? std::max(2, int(h / pixelsPerTick) + 1) : 5;
    SetRoundRange(axis, axis->min(), axis->max(), most, leastDecimals);
  };
  // A new tick interval may change the numbers' width and so the plot's: the second turn
  // finds the same step and changes nothing.
  QObject::connect(chart, &QChart::plotAreaChanged, axis, apply);
  // apply() sets the range it has just read, so the axis reports no further change and the calls
  // do not loop.
  QObject::connect(axis, &QValueAxis::rangeChanged, axis, apply);
  apply();
}

}  // namespace vemo::viewer
