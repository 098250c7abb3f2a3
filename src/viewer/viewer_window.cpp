#include "viewer/viewer_window.h"

#include <QAreaSeries>
#include <QChart>
#include <QCategoryAxis>
#include <QChartView>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QListWidget>
#include <QPainter>
#include <QPdfWriter>
#include <QSplitter>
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
#include "viewer/csv_export.h"
#include "viewer/decimate.h"

namespace vemo::viewer {

namespace {
constexpr int kBuckets = 1500;   // slices of the time axis: about one per screen pixel
constexpr int kHistogramBins = 40;
const QColor kFileColors[] = {QColor(0, 90, 200), QColor(220, 110, 0), QColor(0, 150, 70),
                              QColor(170, 0, 170), QColor(120, 80, 40), QColor(0, 160, 180),
                              QColor(200, 0, 60), QColor(90, 90, 90)};
QColor FileColor(std::size_t i) { return kFileColors[i % std::size(kFileColors)]; }

QString Number(double v, int decimals = 3) {
  return std::isnan(v) ? QStringLiteral("\u2013") : QString::number(v, 'f', decimals);
}

// Wheel and keys zoom and pan the time axis; a drag with the left button zooms to the
// range it covers (the chart's rubber band), the right button zooms out.
class ZoomChartView : public QChartView {
 public:
  ZoomChartView(QChart* chart, ViewerWindow* window) : QChartView(chart), window_(window) {
    setRubberBand(QChartView::HorizontalRubberBand);
    setRenderHint(QPainter::Antialiasing);
    setFocusPolicy(Qt::StrongFocus);
  }

 protected:
  void wheelEvent(QWheelEvent* e) override {
    const double steps = e->angleDelta().y() / 120.0;
    if (steps == 0) return;
    if (e->modifiers() & Qt::ShiftModifier) return Pan(-0.1 * steps);
    const QRectF area = chart()->plotArea();
    const double at = std::clamp((e->position().x() - area.left()) / area.width(), 0.0, 1.0);
    Zoom(std::pow(0.8, steps), at);
  }
  void keyPressEvent(QKeyEvent* e) override {
    switch (e->key()) {
      case Qt::Key_Plus: case Qt::Key_Equal: Zoom(0.5, 0.5); break;
      case Qt::Key_Minus: Zoom(2, 0.5); break;
      case Qt::Key_Left: Pan(-0.2); break;
      case Qt::Key_Right: Pan(0.2); break;
      case Qt::Key_Home: case Qt::Key_0: window_->ResetZoom(); break;
      default: QChartView::keyPressEvent(e);
    }
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::MiddleButton) {
      panFrom_ = e->position().x();
      return;
    }
    QChartView::mousePressEvent(e);
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (e->buttons() & Qt::MiddleButton) {
      const double dx = e->position().x() - panFrom_;
      panFrom_ = e->position().x();
      Pan(-dx / chart()->plotArea().width());
      return;
    }
    QChartView::mouseMoveEvent(e);
  }

 private:
  void Zoom(double factor, double at) {
    const auto [t0, t1] = window_->Range();
    const double pivot = t0 + at * (t1 - t0);
    window_->SetRange(pivot - (pivot - t0) * factor, pivot + (t1 - pivot) * factor);
  }
  void Pan(double share) {
    const auto [t0, t1] = window_->Range();
    const double d = share * (t1 - t0);
    window_->SetRange(t0 + d, t1 + d);
  }
  ViewerWindow* window_;
  double panFrom_ = 0;
};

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
}  // namespace

ViewerWindow::ViewerWindow(std::vector<Recording> recordings, Limits limits, bool limitsFromHeader)
    : recordings_(std::move(recordings)), limits_(limits), limitsFromHeader_(limitsFromHeader) {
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
  tools->addAction(QStringLiteral("Limits…"), this, [this] { AskLimits(); });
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
  limitsLabel_->setWordWrap(true);  // its long line must not widen the window past a small screen

  auto* top = new QSplitter(Qt::Horizontal);
  top->addWidget(timeView_);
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
    whole_.push_back(gf ? ComputeStatistics(*gf, 0, gf->size(), limits_) : Statistics{});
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

void ViewerWindow::SetLimits(const Limits& limits) {
  limits_ = limits;
  limitsFromHeader_ = false;
  for (std::size_t i = 0; i < recordings_.size(); ++i) {
    const std::vector<double>* gf = recordings_[i].Of(Column::Gf);
    whole_[i] = gf ? ComputeStatistics(*gf, 0, gf->size(), limits_) : Statistics{};
  }
  RedrawNow();
}

void ViewerWindow::RedrawNow() {
  redraw_.stop();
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
      for (const Segment& seg : Decimate(r, *values, t0_, t1_, kBuckets, gaps_[i])) {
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
  // The tolerance band and the set value over the whole axis.
  const double a = t0_, b = t1_;
  if (limits_.any()) {
    const QPen limitPen(QColor(200, 0, 0), 1.2, Qt::DashLine);
    if (std::isfinite(limits_.lower) && std::isfinite(limits_.upper)) {
      auto* upper = new QLineSeries, *lower = new QLineSeries;
      upper->append({QPointF(a, limits_.upper), QPointF(b, limits_.upper)});
      lower->append({QPointF(a, limits_.lower), QPointF(b, limits_.lower)});
      auto* band = new QAreaSeries(upper, lower);
      upper->setParent(band);  // the borders go with the band at the next redraw
      lower->setParent(band);
      band->setName(QStringLiteral("Tolerance band"));
      band->setBrush(QColor(0, 170, 0, 35));
      band->setPen(limitPen);
      timeChart_->addSeries(band);
      Attach(band, xAxis_, yGf_);
      const double setValue = (limits_.upper + limits_.lower) / 2;
      QLineSeries* s = Line(timeChart_, QPen(QColor(0, 120, 0), 1.2, Qt::DashDotLine), QStringLiteral("Set value"));
      s->append({QPointF(a, setValue), QPointF(b, setValue)});
      Attach(s, xAxis_, yGf_);
    } else {
      const double limit = std::isfinite(limits_.upper) ? limits_.upper : limits_.lower;
      QLineSeries* s = Line(timeChart_, limitPen, QStringLiteral("Limit"));
      s->append({QPointF(a, limit), QPointF(b, limit)});
      Attach(s, xAxis_, yGf_);
    }
    for (double v : {limits_.lower, limits_.upper})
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
  LabelTimeAxis();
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

void ViewerWindow::LabelTimeAxis() {
  for (const QString& label : xAxis_->categoriesLabels()) xAxis_->remove(label);
  QStringList used;
  for (double x : AxisTicks(t0_, t1_, 6)) {
    QString label = QString::fromStdString(ClockLabel(ClockOfAxis(x)));
    // Labels must differ: the hour repeated in autumn shows the same clock twice.
    while (used.contains(label)) label += QLatin1Char(' ');
    used << label;
    xAxis_->append(label, x);
  }
  xAxis_->setStartValue(t0_);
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
  for (double v : {limits_.lower, limits_.upper})
    if (std::isfinite(v)) lo = std::min(lo, v), hi = std::max(hi, v);
  double top = 1;
  for (std::size_t i = 0; i < recordings_.size(); ++i) {
    const std::vector<double>* gf = recordings_[i].Of(Column::Gf);
    if (!gf) continue;
    const auto [from, to] = ranges[i];
    const Histogram h = MakeHistogram(*gf, from, to, lo, hi, kHistogramBins);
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
    const Statistics s = ComputeStatistics(*gf, from, to, limits_);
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
  for (double v : {limits_.lower, limits_.upper}) {
    if (!std::isfinite(v)) continue;
    QLineSeries* s = Line(histChart_, QPen(QColor(200, 0, 0), 1.5, Qt::DashLine), QStringLiteral("Limit"));
    s->append({QPointF(v, 0), QPointF(v, top * 1.1)});
    Attach(s, x, y);
  }
  const double pad = std::max(0.1, 0.03 * (hi - lo));
  x->setRange(lo - pad, hi + pad);
  y->setRange(0, top * 1.1);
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
    const Statistics range = gf ? ComputeStatistics(*gf, from, to, limits_) : Statistics{};
    const Statistics* rows[2] = {&whole_[i], &range};
    for (int w = 0; w < 2; ++w) {
      const Statistics& s = *rows[w];
      const int row = int(2 * i) + w;
      const bool none = !gf || s.count == 0;
      const QStringList cells = {
          QString::fromStdString(r.sensorName), w == 0 ? QStringLiteral("whole file") : QStringLiteral("shown range"),
          QString::number(s.count), none ? QString() : Number(s.mean), none ? QString() : Number(s.stdDev),
          none ? QString() : Number(s.min, 1), none ? QString() : Number(s.max, 1),
          none || !limits_.any() ? QString() : Number(s.percentOut, 2), none ? QString() : Number(s.cp, 2),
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
  QString limits;
  if (!limits_.any()) limits = QStringLiteral("No tolerance limits: use Limits… for % out of tolerance, Cp and Cpk.");
  else
    limits = QStringLiteral("Limits: lower %1, upper %2 (%3). Cp = (U \u2212 L) / 6s, Cpk = min(U \u2212 mean, mean \u2212 L) / 3s.")
                 .arg(Number(limits_.lower, 2), Number(limits_.upper, 2),
                      limitsFromHeader_ ? QStringLiteral("from the file header") : QStringLiteral("entered"));
  limitsLabel_->setText(limits);
}

void ViewerWindow::AskLimits() {
  // Lower and upper limit rather than set value and tolerance, so that one side may stay
  // open (an empty answer) for one-sided limits.
  auto ask = [](const char* which, double current, double* out) {
    std::string answer = std::isnan(current) ? std::string() : QString::number(current).toStdString();
    if (!PromptPopup("Limits", std::string(which) + " limit of GF (empty: none):", &answer, 20)) return false;
    if (answer.empty()) {
      *out = NAN;
      return true;
    }
    const auto number = ParseNumber(answer);
    const bool ok = number.has_value();
    if (ok) *out = *number;
    else MessagePopup("Limits", "\"" + answer + "\" is not a number; the limits are unchanged.");
    return ok;
  };
  Limits l;
  if (!ask("Lower", limits_.lower, &l.lower) || !ask("Upper", limits_.upper, &l.upper)) return;
  if (l.lower > l.upper) {
    MessagePopup("Limits", "The lower limit lies above the upper one; the limits are unchanged.");
    return;
  }
  SetLimits(l);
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
