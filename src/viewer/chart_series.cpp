/*
 * Builds the line series of a chart. A series joins the chart first and gets its axes second, and
 * its legend marker can be hidden only once the chart holds it.
 */
#include "viewer/chart_series.h"

#include <QChart>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>

namespace vemo::viewer {

// The chart must already hold the series and both axes, or Qt refuses to attach them.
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
    // Three segments make three series but one legend entry: the markers of the second and third
    // are hidden.
    if (!first) HideLegend(chart, s);
    first = false;
  }
}

}  // namespace vemo::viewer
