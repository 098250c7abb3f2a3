#include "viewer/viewer_window.h"

#include <QAreaSeries>
#include <QChart>
#include <QCategoryAxis>
#include <QChartView>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QLegendMarker>
#include <QLineSeries>
#include <QListWidget>
#include <QPainter>
#include <QPdfWriter>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QValueAxis>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <fstream>

#include "platform/dialogs.h"
#include "platform/screen_fit.h"
#include "viewer/clock_changes.h"
#include "viewer/control_chart_view.h"
#include "viewer/csv_export.h"
#include "viewer/decimate.h"
#include "viewer/limits_dialog.h"
#include "viewer/zoom_chart_view.h"

namespace vemo::viewer {

QColor FileColor(std::size_t i) {
  static const QColor colors[] = {QColor(0, 90, 200), QColor(220, 110, 0), QColor(0, 150, 70),
                                  QColor(170, 0, 170), QColor(120, 80, 40), QColor(0, 160, 180),
                                  QColor(200, 0, 60), QColor(90, 90, 90)};
  return colors[i % std::size(colors)];
}

namespace {
constexpr int kHistogramBins = 40;

// Shown as the panels show numbers: in the operator's locale (files and exports stay in C).
QString Number(double v, int decimals = 3) {
  return std::isnan(v) ? QStringLiteral("\u2013") : QLocale().toString(v, 'f', decimals);
}

QLineSeries* Line(QChart* chart, const QPen& pen, const QString& name) {
  auto* s = new QLineSeries;
  s->setPen(pen);
  s->setName(name);
  chart->addSeries(s);
  return s;
}
void Attach(QAbstractSeries* s, QAbstractAxis* x, QAbstractAxis* y) {
  s->attachAxis(x);
  s->attachAxis(y);
}
void HideLegend(QChart* chart, QAbstractSeries* s) {
  for (QLegendMarker* m : chart->legend()->markers(s)) m->setVisible(false);
}

bool SameLimits(const Limits& a, const Limits& b) {
  auto same = [](double x, double y) { return x == y || (std::isnan(x) && std::isnan(y)); };
  return same(a.lower, b.lower) && same(a.upper, b.upper);
}
bool SharedLimits(const std::vector<FileLimits>& limits) {
  if (limits.empty()) return true;
  for (const FileLimits& l : limits)
    if (!SameLimits(l.limits, limits.front().limits)) return false;
  return true;
}

// Limits over [a, b] of the time axis: the band with its set value for two-sided limits,
// else the one limit. `owner` names the file when files have limits of their own.
void DrawLimits(QChart* chart, const Limits& l, const QColor& color, const QString& owner, double a,
                double b, QAbstractAxis* x, QAbstractAxis* y) {
  const QPen limitPen(color, 1.2, Qt::DashLine);
  if (std::isfinite(l.lower) && std::isfinite(l.upper)) {
    auto* upper = new QLineSeries, *lower = new QLineSeries;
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
    QLineSeries* s = Line(chart, QPen(owner.isEmpty() ? QColor(0, 120, 0) : color, 1.2, Qt::DashDotLine),
                          owner + QStringLiteral("Set value"));
    s->append({QPointF(a, setValue), QPointF(b, setValue)});
    Attach(s, x, y);
  } else {
    const double limit = std::isfinite(l.upper) ? l.upper : l.lower;
    QLineSeries* s = Line(chart, limitPen, owner + QStringLiteral("Limit"));
    s->append({QPointF(a, limit), QPointF(b, limit)});
    Attach(s, x, y);
  }
}
}  // namespace

ViewerWindow::ViewerWindow(std::vector<Recording> recordings, std::vector<FileLimits> limits)
    : recordings_(std::move(recordings)), limits_(std::move(limits)) {
  limits_.resize(recordings_.size());
  setAttribute(Qt::WA_DeleteOnClose);
  QStringList names;
  bool any = false;
  for (const Recording& r : recordings_) {
    names << QString::fromStdString(r.sensorName);
    gaps_.push_back(GapThreshold(r));
    if (r.size() == 0) continue;
    first_ = any ? std::min(first_, r.AxisTimes().front()) : r.AxisTimes().front();
    last_ = any ? std::max(last_, r.AxisTimes().back()) : r.AxisTimes().back();
    any = true;
  }
  if (!(last_ > first_)) last_ = first_ + 1;
  setWindowTitle(QStringLiteral("Recording \u2013 ") + names.join(QStringLiteral(", ")));

  auto* tools = addToolBar(QStringLiteral("View"));
  tools->setObjectName(QStringLiteral("viewerTools"));
  tools->addAction(QStringLiteral("Whole run"), this, [this] { ResetZoom(); });
  tools->addAction(QStringLiteral("Limits…"), this, [this] { AskLimits(); })
      ->setToolTip(QStringLiteral("Show and change each file's tolerance limits"));
  tools->addSeparator();
  tools->addAction(QStringLiteral("Export PNG…"), this, [this] { ChooseExport("png"); });
  tools->addAction(QStringLiteral("Export PDF…"), this, [this] { ChooseExport("pdf"); });
  tools->addAction(QStringLiteral("Export range as CSV…"), this, [this] { ChooseExport("csv"); });
  tools->addSeparator();
  QAction* closing = tools->addAction(QStringLiteral("Close"), this, [this] { close(); });
  closing->setObjectName(QStringLiteral("viewerClose"));
  closing->setShortcut(Qt::Key_Escape);
  closing->setShortcutContext(Qt::WindowShortcut);
  closing->setToolTip(QStringLiteral("Close this window (Escape)"));

  timeChart_ = new QChart;
  timeView_ = new ZoomChartView(timeChart_, this);
  histChart_ = new QChart;
  histView_ = new QChartView(histChart_);
  histView_->setRenderHint(QPainter::Antialiasing);
  table_ = new QTableWidget;
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->verticalHeader()->setVisible(false);
  columns_ = new QListWidget;
  columns_->setToolTip(QStringLiteral("Columns drawn beside GF, on the right axis"));
  for (int k = 0; k < kColumnKinds; ++k) {
    const Column c = Column(k);
    if (c == Column::Gf) continue;
    bool held = false;
    for (const Recording& r : recordings_) held = held || r.Of(c);
    if (!held) continue;
    auto* item = new QListWidgetItem(QStringLiteral("%1 [%2]").arg(ColumnName(c), ColumnUnit(c)));
    item->setData(Qt::UserRole, k);
    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    item->setCheckState(Qt::Unchecked);
    columns_->addItem(item);
  }
  columns_->setMaximumWidth(170);
  connect(columns_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    ShowColumn(Column(item->data(Qt::UserRole).toInt()), item->checkState() == Qt::Checked);
  });
  limitsLabel_ = new QLabel;
  limitsLabel_->setObjectName(QStringLiteral("viewerLegend"));
  limitsLabel_->setTextFormat(Qt::RichText);
  limitsLabel_->setWordWrap(true);  // its long line must not widen the window past a small screen

  auto* top = new QSplitter(Qt::Horizontal);
  // The control chart is made when its tab is first shown: most looks do not need it.
  tabs_ = new QTabWidget;
  tabs_->addTab(timeView_, QStringLiteral("GF over time"));
  tabs_->addTab(new QWidget, QStringLiteral("Control chart (I-MR)"));
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) {
    if (tab == 1) ShowControlChart();
  });
  top->addWidget(tabs_);
  auto* side = new QWidget;
  auto* sideLayout = new QVBoxLayout(side);
  sideLayout->setContentsMargins(0, 0, 0, 0);
  sideLayout->addWidget(new QLabel(QStringLiteral("Other columns:")));
  sideLayout->addWidget(columns_);
  top->addWidget(side);
  top->setStretchFactor(0, 1);
  auto* bottom = new QSplitter(Qt::Horizontal);
  bottom->addWidget(histView_);
  auto* right = new QWidget;
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  rightLayout->addWidget(limitsLabel_);
  rightLayout->addWidget(table_);
  bottom->addWidget(right);
  histView_->setMinimumWidth(320);
  bottom->setStretchFactor(0, 2);
  bottom->setStretchFactor(1, 3);
  auto* whole = new QSplitter(Qt::Vertical);
  whole->addWidget(top);
  whole->addWidget(bottom);
  whole->setStretchFactor(0, 3);
  whole->setStretchFactor(1, 2);
  setCentralWidget(whole);
  resize(OpeningSize(this, {1280, 860}, /*grow=*/true));

  // The labels are the files' own clock, made by us: a date-time axis would show the
  // viewer's time zone and could not follow a clock change inside a file.
  xAxis_ = new QCategoryAxis;
  xAxis_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  xAxis_->setTitleText(QStringLiteral("Time"));
  yGf_ = new QValueAxis;
  yGf_->setTitleText(QStringLiteral("GF [%1]").arg(ColumnUnit(Column::Gf)));
  yOther_ = new QValueAxis;
  yOther_->setVisible(false);
  timeChart_->addAxis(xAxis_, Qt::AlignBottom);
  timeChart_->addAxis(yGf_, Qt::AlignLeft);
  timeChart_->addAxis(yOther_, Qt::AlignRight);
  timeChart_->legend()->setAlignment(Qt::AlignTop);
  timeChart_->setMargins(QMargins(4, 4, 4, 4));
  connect(xAxis_, &QValueAxis::rangeChanged, this, [this](qreal a, qreal b) {
    if (updatingAxis_) return;  // our own SetRange
    t0_ = a;
    t1_ = b;
    redraw_.start();
  });
  redraw_.setSingleShot(true);
  redraw_.setInterval(40);
  connect(&redraw_, &QTimer::timeout, this, [this] { RedrawNow(); });

  for (std::size_t i = 0; i < recordings_.size(); ++i) {
    const std::vector<double>* gf = recordings_[i].Of(Column::Gf);
    whole_.push_back(gf ? ComputeStatistics(*gf, 0, gf->size(), limits_[i].limits) : Statistics{});
    resolution_.push_back(gf ? Resolution(*gf) : 0);
  }
  t0_ = first_;
  t1_ = last_;
  RedrawNow();
}

void ViewerWindow::SetRange(double t0, double t1) {
  if (!(t1 > t0)) return;
  const double span = std::min(t1 - t0, (last_ - first_) * 1.5);
  if (span < 1e-3) return;  // narrower than a millisecond: nothing more to see
  t0_ = t0;
  t1_ = t0 + span;
  redraw_.start();
}

void ViewerWindow::ResetZoom() { SetRange(first_, last_); }

void ViewerWindow::ShowColumn(Column c, bool shown) {
  shown_[int(c)] = shown;
  for (int i = 0; i < columns_->count(); ++i) {
    QListWidgetItem* item = columns_->item(i);
    if (item->data(Qt::UserRole).toInt() == int(c)) {
      const QSignalBlocker quiet(columns_);
      item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
    }
  }
  redraw_.start();
}

void ViewerWindow::SetLimits(std::vector<FileLimits> limits) {
  limits_ = std::move(limits);
  limits_.resize(recordings_.size());
  for (std::size_t i = 0; i < recordings_.size(); ++i) {
    const std::vector<double>* gf = recordings_[i].Of(Column::Gf);
    whole_[i] = gf ? ComputeStatistics(*gf, 0, gf->size(), limits_[i].limits) : Statistics{};
  }
  RedrawNow();
}

ControlChartView* ViewerWindow::ShowControlChart() {
  if (!control_) {
    const QSignalBlocker quiet(tabs_);
    control_ = new ControlChartView(this);
    delete tabs_->widget(1);
    tabs_->insertTab(1, control_, QStringLiteral("Control chart (I-MR)"));
  }
  {
    const QSignalBlocker quiet(tabs_);
    tabs_->setCurrentIndex(1);
  }
  control_->Show(t0_, t1_);
  return control_;
}

void ViewerWindow::RedrawNow() {
  redraw_.stop();
  if (control_ && tabs_->currentIndex() == 1) control_->Show(t0_, t1_);
  BuildTimeChart();
  BuildHistogram();
  FillStatistics();
}

void ViewerWindow::BuildTimeChart() {
  // Attaching series may move the axis to their data: the range is set again at the end,
  // and range changes meanwhile are not the user's.
  updatingAxis_ = true;
  timeChart_->removeAllSeries();

  double lo = INFINITY, hi = -INFINITY, otherLo = INFINITY, otherHi = -INFINITY;
  QStringList otherTitles;
  for (std::size_t i = 0; i < recordings_.size(); ++i) {
    const Recording& r = recordings_[i];
    for (int k = 0; k < kColumnKinds; ++k) {
      const Column c = Column(k);
      const std::vector<double>* values = r.Of(c);
      if (!values || (c != Column::Gf && !shown_[k])) continue;
      QPen pen(FileColor(i), c == Column::Gf ? 1.5 : 1.0);
      if (c != Column::Gf) pen.setStyle(k % 2 ? Qt::DashLine : Qt::DotLine);
      const QString name = QStringLiteral("%1 %2").arg(QString::fromStdString(r.sensorName), ColumnName(c));
      bool first = true;
      for (const Segment& seg : Decimate(r, *values, t0_, t1_, kScreenBuckets, gaps_[i])) {
        QList<QPointF> points;
        points.reserve(qsizetype(seg.size()));
        for (const Point& p : seg) {
          points.append(QPointF(p.t, p.v));
          if (p.t < t0_ || p.t > t1_) continue;
          (c == Column::Gf ? lo : otherLo) = std::min(c == Column::Gf ? lo : otherLo, p.v);
          (c == Column::Gf ? hi : otherHi) = std::max(c == Column::Gf ? hi : otherHi, p.v);
        }
        QLineSeries* s = Line(timeChart_, pen, name);
        s->replace(points);
        Attach(s, xAxis_, c == Column::Gf ? yGf_ : yOther_);
        if (!first) HideLegend(timeChart_, s);
        first = false;
      }
      if (c != Column::Gf) {
        const QString title = QStringLiteral("%1 [%2]").arg(ColumnName(c), ColumnUnit(c));
        if (!otherTitles.contains(title)) otherTitles << title;
      }
    }
  }
  // The tolerance band and the set value over the whole axis when the files share their
  // limits; else each file's limits as lines in its colour.
  const bool shared = SharedLimits(limits_);
  for (std::size_t i = 0; i < recordings_.size(); ++i) {
    const Limits& l = limits_[i].limits;
    if (!l.any() || (shared && i > 0)) continue;
    const QString owner = shared ? QString() : QString::fromStdString(recordings_[i].sensorName) + QLatin1Char(' ');
    DrawLimits(timeChart_, l, shared ? QColor(200, 0, 0) : FileColor(i), owner, t0_, t1_, xAxis_, yGf_);
    for (double v : {l.lower, l.upper})
      if (std::isfinite(v)) lo = std::min(lo, v), hi = std::max(hi, v);
  }
  if (!std::isfinite(lo)) lo = 0, hi = 1;
  const double pad = std::max(0.5, 0.05 * (hi - lo));
  yGf_->setRange(lo - pad, hi + pad);
  yOther_->setVisible(!otherTitles.isEmpty());
  if (std::isfinite(otherLo)) {
    const double otherPad = std::max(0.5, 0.05 * (otherHi - otherLo));
    yOther_->setRange(otherLo - otherPad, otherHi + otherPad);
  }
  yOther_->setTitleText(otherTitles.join(QStringLiteral(", ")));
  xAxis_->setRange(t0_, t1_);
  LabelAxis(xAxis_);
  updatingAxis_ = false;
}

double ViewerWindow::ClockOfAxis(double axisSeconds) const {
  // The file that holds the place, else the one whose lines lie nearest to it.
  const Recording* best = nullptr;
  double distance = INFINITY;
  for (const Recording& r : recordings_) {
    if (r.size() == 0) continue;
    const double from = r.AxisTimes().front(), to = r.AxisTimes().back();
    const double d = axisSeconds < from ? from - axisSeconds : axisSeconds > to ? axisSeconds - to : 0;
    if (d < distance) best = &r, distance = d;
  }
  return best ? ClockAt(*best, axisSeconds) : axisSeconds;
}

void ViewerWindow::LabelAxis(QCategoryAxis* axis) const {
  for (const QString& label : axis->categoriesLabels()) axis->remove(label);
  QStringList used;
  for (double x : AxisTicks(t0_, t1_, 6)) {
    QString label = QString::fromStdString(ClockLabel(ClockOfAxis(x)));
    // Labels must differ: the hour repeated in autumn shows the same clock twice.
    while (used.contains(label)) label += QLatin1Char(' ');
    used << label;
    axis->append(label, x);
  }
  axis->setStartValue(t0_);
}

void ViewerWindow::BuildHistogram() {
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

  double lo = INFINITY, hi = -INFINITY;
  std::vector<std::pair<std::size_t, std::size_t>> ranges;
  for (const Recording& r : recordings_) {
    ranges.push_back(IndexRange(r, t0_, t1_));
    const std::vector<double>* gf = r.Of(Column::Gf);
    if (!gf) continue;
    const Statistics s = ComputeStatistics(*gf, ranges.back().first, ranges.back().second, {});
    if (s.count == 0) continue;
    lo = std::min(lo, s.min);
    hi = std::max(hi, s.max);
  }
  if (!std::isfinite(lo)) {
    x->setRange(0, 1);
    return;
  }
  double resolution = 0;  // the coarsest step: a whole multiple of every file's
  for (std::size_t i = 0; i < recordings_.size(); ++i) {
    resolution = std::max(resolution, resolution_[i]);
    for (double v : {limits_[i].limits.lower, limits_[i].limits.upper})
      if (std::isfinite(v)) lo = std::min(lo, v), hi = std::max(hi, v);
  }
  double top = 1;
  for (std::size_t i = 0; i < recordings_.size(); ++i) {
    const std::vector<double>* gf = recordings_[i].Of(Column::Gf);
    if (!gf) continue;
    const auto [from, to] = ranges[i];
    const Histogram h = MakeHistogram(*gf, from, to, lo, hi, kHistogramBins, resolution);
    auto* upper = new QLineSeries, *lower = new QLineSeries;
    for (std::size_t k = 0; k < h.counts.size(); ++k) {
      const double left = h.start + double(k) * h.width;
      upper->append(left, double(h.counts[k]));
      upper->append(left + h.width, double(h.counts[k]));
      top = std::max(top, double(h.counts[k]));
    }
    lower->append(h.start, 0);
    lower->append(h.start + h.width * double(h.counts.size()), 0);
    auto* bars = new QAreaSeries(upper, lower);
    upper->setParent(bars);
    lower->setParent(bars);
    QColor fill = FileColor(i);
    bars->setPen(QPen(fill, 1));
    fill.setAlpha(70);
    bars->setBrush(fill);
    histChart_->addSeries(bars);
    Attach(bars, x, y);
    const Statistics s = ComputeStatistics(*gf, from, to, {});
    if (s.stdDev > 0) {
      QLineSeries* curve = Line(histChart_, QPen(FileColor(i), 2), QStringLiteral("Normal"));
      for (int k = 0; k <= 200; ++k) {
        const double v = h.start + (h.width * double(h.counts.size())) * k / 200.0;
        const double n = NormalCountPerBin(v, s.mean, s.stdDev, s.count, h.width);
        curve->append(v, n);
        top = std::max(top, n);
      }
      Attach(curve, x, y);
    }
  }
  // Whole counts on the y axis, at a round step from 0.
  const double step = CountTickStep(top * 1.05, 5);
  const double yTop = std::ceil(top * 1.05 / step) * step;
  const bool shared = SharedLimits(limits_);
  for (std::size_t i = 0; i < recordings_.size(); ++i) {
    if (shared && i > 0) break;
    for (double v : {limits_[i].limits.lower, limits_[i].limits.upper}) {
      if (!std::isfinite(v)) continue;
      QLineSeries* s = Line(histChart_, QPen(shared ? QColor(200, 0, 0) : FileColor(i), 1.5, Qt::DashLine),
                            QStringLiteral("Limit"));
      s->append({QPointF(v, 0), QPointF(v, yTop)});
      Attach(s, x, y);
    }
  }
  const double pad = std::max(0.1, 0.03 * (hi - lo));
  x->setRange(lo - pad, hi + pad);
  y->setRange(0, yTop);
  y->setTickType(QValueAxis::TicksDynamic);
  y->setTickAnchor(0);
  y->setTickInterval(step);
}

void ViewerWindow::FillStatistics() {
  const QStringList heads = {QStringLiteral("File"), QStringLiteral("Values"), QStringLiteral("Count"),
                             QStringLiteral("Mean"), QStringLiteral("Std. dev."), QStringLiteral("Min"),
                             QStringLiteral("Max"), QStringLiteral("% out of tol."), QStringLiteral("Cp"),
                             QStringLiteral("Cpk")};
  table_->setColumnCount(int(heads.size()));
  table_->setHorizontalHeaderLabels(heads);
  table_->setRowCount(int(2 * recordings_.size()));
  for (std::size_t i = 0; i < recordings_.size(); ++i) {
    const Recording& r = recordings_[i];
    const std::vector<double>* gf = r.Of(Column::Gf);
    const auto [from, to] = IndexRange(r, t0_, t1_);
    const Limits& limits = limits_[i].limits;
    const Statistics range = gf ? ComputeStatistics(*gf, from, to, limits) : Statistics{};
    const Statistics* rows[2] = {&whole_[i], &range};
    for (int w = 0; w < 2; ++w) {
      const Statistics& s = *rows[w];
      const int row = int(2 * i) + w;
      const bool none = !gf || s.count == 0;
      const QStringList cells = {
          QString::fromStdString(r.sensorName), w == 0 ? QStringLiteral("whole file") : QStringLiteral("shown range"),
          QString::number(s.count), none ? QString() : Number(s.mean), none ? QString() : Number(s.stdDev),
          none ? QString() : Number(s.min, 1), none ? QString() : Number(s.max, 1),
          none || !limits.any() ? QString() : Number(s.percentOut, 2), none ? QString() : Number(s.cp, 2),
          none ? QString() : Number(s.cpk, 2)};
      for (int c = 0; c < int(cells.size()); ++c) {
        auto* item = new QTableWidgetItem(cells[c]);
        if (c == 0) item->setForeground(FileColor(i));
        if (c >= 2) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (!gf && c == 1) item->setText(QStringLiteral("no GF column"));
        table_->setItem(row, c, item);
      }
    }
  }
  table_->resizeColumnsToContents();
  // The legend of the files: colour, sensor, file and limits; exports show it too.
  QString legend;
  bool anyLimits = false;
  for (std::size_t i = 0; i < recordings_.size(); ++i) {
    const Recording& r = recordings_[i];
    const FileLimits& l = limits_[i];
    anyLimits = anyLimits || l.limits.any();
    legend += QStringLiteral("<span style=\"color:%1\">\u25A0 %2</span> %3: limits %4%5<br>")
                  .arg(FileColor(i).name(), QString::fromStdString(r.sensorName).toHtmlEscaped(),
                       QFileInfo(QString::fromStdString(r.path)).fileName().toHtmlEscaped(),
                       QString::fromStdString(LimitsText(l.limits)),
                       l.limits.any() ? QStringLiteral(" (%1)").arg(SourceText(l.source)) : QString());
  }
  legend += anyLimits ? QStringLiteral("Cp = (U \u2212 L) / 6s, Cpk = min(U \u2212 mean, mean \u2212 L) / 3s.")
                      : QStringLiteral("No tolerance limits: use Limits\u2026 for % out of tolerance, Cp and Cpk.");
  QString limits = legend;
  limitsLabel_->setText(limits);
}

void ViewerWindow::AskLimits() {
  LimitsDialog dialog(recordings_, limits_, this);
  if (dialog.exec() == QDialog::Accepted) SetLimits(dialog.chosen());
}

void ViewerWindow::ChooseExport(const char* kind) {
  const QString k = QString::fromLatin1(kind);
  const QString filter = k == QLatin1String("png")   ? QStringLiteral("PNG images (*.png)")
                         : k == QLatin1String("pdf") ? QStringLiteral("PDF documents (*.pdf)")
                                                      : QStringLiteral("CSV files (*.csv)");
  QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export"), QString(), filter);
  if (path.isEmpty()) return;
  if (!path.endsWith(QLatin1Char('.') + k, Qt::CaseInsensitive)) path += QLatin1Char('.') + k;
  const std::string p = path.toStdString();
  const bool ok = k == QLatin1String("png") ? ExportPng(p) : k == QLatin1String("pdf") ? ExportPdf(p) : ExportCsv(p);
  if (!ok) MessagePopup("Export", "The file could not be written:\n" + p);
}

bool ViewerWindow::ExportPng(const std::string& path) {
  RedrawNow();
  return centralWidget()->grab().save(QString::fromStdString(path), "PNG");
}

bool ViewerWindow::ExportPdf(const std::string& path) {
  RedrawNow();
  QPdfWriter pdf(QString::fromStdString(path));
  pdf.setPageSize(QPageSize(QPageSize::A4));
  pdf.setPageOrientation(QPageLayout::Landscape);
  pdf.setResolution(150);
  pdf.setTitle(windowTitle());
  QPainter painter;
  if (!painter.begin(&pdf)) return false;
  const QRect page = painter.viewport();
  const int h = page.height();
  timeView_->render(&painter, QRectF(0, 0, page.width(), h * 0.55));
  histView_->render(&painter, QRectF(0, h * 0.57, page.width() * 0.4, h * 0.43));
  // The limits and the table drawn as widgets, so their text stays text in the PDF.
  QWidget* right = limitsLabel_->parentWidget();
  const QRectF target(page.width() * 0.42, h * 0.57, page.width() * 0.58, h * 0.43);
  const double scale = std::min(target.width() / right->width(), target.height() / right->height());
  painter.save();
  painter.translate(target.topLeft());
  painter.scale(scale, scale);
  right->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
  painter.restore();
  return painter.end();
}

bool ViewerWindow::ExportCsv(const std::string& path) {
  std::vector<const Recording*> all;
  for (const Recording& r : recordings_) all.push_back(&r);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << CsvText(all, t0_, t1_);
  out.close();
  return bool(out);
}

}  // namespace vemo::viewer
