// The window's two charts drawn from what the range model computes for the shown range.
#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QLineSeries>
#include <QValueAxis>
#include <cmath>

#include "viewer/chart_legend.h"
#include "viewer/chart_series.h"
#include "viewer/viewer_window.h"

namespace vemo::viewer {

namespace {
QString ColumnTitle(Column c) { return QStringLiteral("%1 [%2]").arg(ColumnName(c), ColumnUnit(c)); }

// The histogram's numbers stand side by side in its narrow width: a few ticks only.
constexpr int kHistogramTicks = 5;

// The columns beside GF are told apart by their line's style, each file's in its colour.
Qt::PenStyle OtherColumnStyle(Column c) { return int(c) % 2 ? Qt::DashLine : Qt::DotLine; }

// Limits over [a, b] of the time axis: the band with its set value for two-sided limits,
// else the one limit. `owner` names the file when files have limits of their own.
void DrawLimits(QChart* chart, const Limits& l, const QColor& color, const QString& owner, double a, double b,
                QAbstractAxis* x, QAbstractAxis* y) {
  const QPen limitPen(color, 1.2, Qt::DashLine);
  if (std::isfinite(l.lower) && std::isfinite(l.upper)) {
    auto *upper = new QLineSeries, *lower = new QLineSeries;
    upper->append({QPointF(a, l.upper), QPointF(b, l.upper)});
    lower->append({QPointF(a, l.lower), QPointF(b, l.lower)});
    auto* band = new QAreaSeries(upper, lower);
    upper->setParent(band);  // the borders go with the band at the next redraw
    lower->setParent(band);
    band->setName(owner + QStringLiteral("Tolerance band"));
    band->setBrush(owner.isEmpty() ? QColor(0, 170, 0, 35) : QColor(0, 0, 0, 0));
    band->setPen(limitPen);
    chart->addSeries(band);
    Attach(band, x, y);
    const double setValue = (l.upper + l.lower) / 2;
    QLineSeries* s = AddLine(chart, QPen(owner.isEmpty() ? QColor(0, 120, 0) : color, 1.2, Qt::DashDotLine),
                             owner + QStringLiteral("Set value"));
    s->append({QPointF(a, setValue), QPointF(b, setValue)});
    Attach(s, x, y);
  } else {
    const double limit = std::isfinite(l.upper) ? l.upper : l.lower;
    QLineSeries* s = AddLine(chart, limitPen, owner + QStringLiteral("Limit"));
    s->append({QPointF(a, limit), QPointF(b, limit)});
    Attach(s, x, y);
  }
}

// One file's bars of counts, filled lightly in its colour.
QAreaSeries* Bars(const Histogram& h, const QColor& color) {
  auto *upper = new QLineSeries, *lower = new QLineSeries;
  for (std::size_t k = 0; k < h.counts.size(); ++k) {
    const double left = h.start + double(k) * h.width;
    upper->append(left, double(h.counts[k]));
    upper->append(left + h.width, double(h.counts[k]));
  }
  lower->append(h.start, 0);
  lower->append(h.start + h.width * double(h.counts.size()), 0);
  auto* bars = new QAreaSeries(upper, lower);
  upper->setParent(bars);
  lower->setParent(bars);
  QColor fill = color;
  bars->setPen(QPen(fill, 1));
  fill.setAlpha(70);
  bars->setBrush(fill);
  return bars;
}
}  // namespace

void ViewerWindow::DrawTimeChart() {
  // Attaching series may move the axis to their data: the range is set again at the end,
  // and range changes meanwhile are not the user's.
  updatingAxis_ = true;
  timeChart_->removeAllSeries();
  const TimeChartData d = model_.TimeChart();
  const std::vector<Recording>& recordings = model_.recordings();
  for (const TimeLine& line : d.lines) {
    const bool gf = line.column == Column::Gf;
    QPen pen(FileColor(line.file), gf ? 1.5 : 1.0);
    if (!gf) pen.setStyle(OtherColumnStyle(line.column));
    const QString name =
        QStringLiteral("%1 %2").arg(QString::fromStdString(recordings[line.file].sensorName), ColumnName(line.column));
    AddSegments(timeChart_, line.segments, pen, name, xAxis_, gf ? yGf_ : yOther_);
  }
  // The tolerance band and the set value over the whole axis when the files share their
  // limits; else each file's limits as lines in its colour.
  for (const LimitsDrawn& l : d.limits) {
    const QString owner =
        d.sharedLimits ? QString() : QString::fromStdString(recordings[l.file].sensorName) + QLatin1Char(' ');
    DrawLimits(timeChart_, l.limits, d.sharedLimits ? QColor(200, 0, 0) : FileColor(l.file), owner, d.t0, d.t1, xAxis_,
               yGf_);
  }
  yGf_->setRange(d.gfLo, d.gfHi);
  QStringList otherTitles;
  for (Column c : d.otherColumns) otherTitles << ColumnTitle(c);
  yOther_->setVisible(!otherTitles.isEmpty());
  if (d.otherRange) yOther_->setRange(d.otherRange->first, d.otherRange->second);
  yOther_->setTitleText(otherTitles.join(QStringLiteral(", ")));
  xAxis_->setRange(d.t0, d.t1);
  LabelAxis(xAxis_);
  FillTimeLegend(d);
  updatingAxis_ = false;
}

void ViewerWindow::FillTimeLegend(const TimeChartData& d) {
  std::vector<LegendEntry> entries;
  const std::vector<Recording>& recordings = model_.recordings();
  // A file is its colour; GF is drawn solid, the other columns each in a style of their own.
  for (std::size_t i = 0; i < recordings.size(); ++i)
    entries.push_back({QString::fromStdString(recordings[i].sensorName), LegendEntry::kLine, QPen(FileColor(i), 1.5)});
  for (Column c : d.otherColumns)
    entries.push_back({ColumnTitle(c), LegendEntry::kLine, QPen(Qt::darkGray, 1.0, OtherColumnStyle(c))});
  bool band = false, single = false;
  for (const LimitsDrawn& l : d.limits)
    (std::isfinite(l.limits.lower) && std::isfinite(l.limits.upper) ? band : single) = true;
  // Shared limits in their own colours; each file's own in the file's colour, named once.
  const QColor limit = d.sharedLimits ? QColor(200, 0, 0) : QColor(Qt::darkGray);
  if (band) {
    entries.push_back({d.sharedLimits ? QStringLiteral("Tolerance band") : QStringLiteral("Tolerance limits"),
                       LegendEntry::kBox, QPen(limit, 1.2, Qt::DashLine),
                       d.sharedLimits ? QBrush(QColor(0, 170, 0, 35)) : QBrush(Qt::NoBrush)});
    entries.push_back({QStringLiteral("Set value"), LegendEntry::kLine,
                       QPen(d.sharedLimits ? QColor(0, 120, 0) : limit, 1.2, Qt::DashDotLine)});
  }
  if (single) entries.push_back({QStringLiteral("Limit"), LegendEntry::kLine, QPen(limit, 1.2, Qt::DashLine)});
  timeLegend_->SetEntries(std::move(entries));
}

void ViewerWindow::LabelAxis(QCategoryAxis* axis, int count) const {
  for (const QString& label : axis->categoriesLabels()) axis->remove(label);
  for (const AxisLabel& label : model_.AxisLabels(count)) axis->append(QString::fromStdString(label.text), label.at);
  axis->setStartValue(model_.Range().first);
}

void ViewerWindow::DrawHistogram() {
  histChart_->removeAllSeries();
  for (QAbstractAxis* axis : histChart_->axes()) {
    histChart_->removeAxis(axis);
    delete axis;
  }
  auto* x = new QValueAxis;
  x->setTitleText(QStringLiteral("GF [%1], shown range").arg(ColumnUnit(Column::Gf)));
  auto* y = new QValueAxis;
  y->setTitleText(QStringLiteral("Values per bin"));
  y->setLabelFormat(QStringLiteral("%.0f"));
  histChart_->addAxis(x, Qt::AlignBottom);
  histChart_->addAxis(y, Qt::AlignLeft);
  histChart_->legend()->setVisible(false);
  histChart_->setMargins(QMargins(4, 4, 4, 4));

  const HistogramData d = model_.HistogramChart();
  if (d.empty) {
    x->setRange(0, 1);
    return;
  }
  for (const FileHistogram& f : d.files) {
    QAreaSeries* bars = Bars(f.bins, FileColor(f.file));
    histChart_->addSeries(bars);
    Attach(bars, x, y);
    if (f.normal.empty()) continue;
    QLineSeries* curve = AddLine(histChart_, QPen(FileColor(f.file), 2), QStringLiteral("Normal"));
    for (const CurvePoint& p : f.normal) curve->append(p.x, p.y);
    Attach(curve, x, y);
  }
  for (const LimitsDrawn& l : d.limits)
    for (double v : {l.limits.lower, l.limits.upper}) {
      if (!std::isfinite(v)) continue;
      QLineSeries* s =
          AddLine(histChart_, QPen(d.sharedLimits ? QColor(200, 0, 0) : FileColor(l.file), 1.5, Qt::DashLine),
                  QStringLiteral("Limit"));
      s->append({QPointF(v, 0), QPointF(v, d.yTop)});
      Attach(s, x, y);
    }
  SetRoundRange(x, d.xLo, d.xHi, kHistogramTicks);
  y->setRange(0, d.yTop);
  y->setTickType(QValueAxis::TicksDynamic);
  y->setTickAnchor(0);
  y->setTickInterval(d.yStep);
}

}  // namespace vemo::viewer
