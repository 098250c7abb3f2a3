#include "platform/widgets.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <algorithm>
#include <cmath>

// ---- SlideControl ------------------------------------------------------------

SlideControl::SlideControl(QWidget* parent)
    : QWidget(parent), slider_(new QSlider(Qt::Horizontal, this)), box_(new QSpinBox(this)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(slider_, 1);
  layout->addWidget(box_);
  box_->setKeyboardTracking(false);
  setMinimum(0);
  setMaximum(1000);
  setFocusProxy(box_);
  connect(slider_, &QSlider::valueChanged, this, [this](int v) {
    QSignalBlocker block(box_);
    box_->setValue(v);
    emit valueEdited(v);
    if (!slider_->isSliderDown()) emit valueCommitted(v);
  });
  connect(slider_, &QSlider::sliderReleased, this, [this] { emit valueCommitted(slider_->value()); });
  connect(box_, &QSpinBox::valueChanged, this, [this](int v) {
    QSignalBlocker block(slider_);
    slider_->setValue(v);
    emit valueEdited(v);
    emit valueCommitted(v);
  });
}

int SlideControl::minimum() const { return slider_->minimum(); }
int SlideControl::maximum() const { return slider_->maximum(); }
int SlideControl::value() const { return slider_->value(); }
// Signals are not blocked here: a minimum raised above the current value moves it, and listeners
// hear of that as an edit and a commit.
void SlideControl::setMinimum(int v) {
  slider_->setMinimum(v);
  box_->setMinimum(v);
}
void SlideControl::setMaximum(int v) {
  slider_->setMaximum(v);
  box_->setMaximum(v);
}
void SlideControl::setValue(int v) {
  // Both are blocked, so a value set by the program emits neither valueEdited nor valueCommitted.
  QSignalBlocker a(slider_), b(box_);
  slider_->setValue(v);
  // Takes the value back from the slider, which has clamped it: with the range 0 to 1000, 1200
  // shows as 1000 in both.
  box_->setValue(slider_->value());
}
void SlideControl::setReadOnly(bool on) {
  // The slider has no read-only mode, so it is cut off from mouse and keyboard instead. Unlike
  // disabling, this does not grey it, and setValue still moves it.
  slider_->setAttribute(Qt::WA_TransparentForMouseEvents, on);
  slider_->setFocusPolicy(on ? Qt::NoFocus : Qt::StrongFocus);
  box_->setReadOnly(on);
  box_->setButtonSymbols(on ? QAbstractSpinBox::NoButtons : QAbstractSpinBox::UpDownArrows);
}

// ---- shared drawing --------------------------------------------------------------

namespace {
constexpr int kRepaintIntervalMs = 33;  // about 30 pictures a second
const QColor kTraceColors[] = {QColor(0x1f, 0x4e, 0x9c), QColor(0xd6, 0x27, 0x28), QColor(0x2c, 0x8a, 0x2c),
                               QColor(0x9c, 0x6a, 0x00)};

QString AxisNumber(double v) {
  return std::fabs(v) >= 1000 || v == std::floor(v) ? QString::number(v, 'f', 0) : QString::number(v, 'g', 4);
}

// Plot rectangle inside the widget, leaving room for the axis numbers and the titles; with
// numbers under the x axis, half the widest of them beyond the right edge.
QRectF PlotArea(const QWidget* w, bool title = false, bool xTitle = false, bool yTitle = false, bool xNumbers = false,
                bool legend = false) {
  const int line = w->fontMetrics().height();
  const int left = w->fontMetrics().horizontalAdvance("-00000") + 6 + (yTitle ? line + 2 : 0);
  const int right = xNumbers ? w->fontMetrics().horizontalAdvance("00000") / 2 + 4 : 8;
  const int top = 6 + (title ? line + 2 : 0) + (legend ? line + 3 : 0);
  const int bottom = line + 4 + (xTitle ? line + 2 : 0);
  return QRectF(left, top, std::max(10, w->width() - left - right), std::max(10, w->height() - top - bottom - 4));
}

void DrawXNumber(QPainter& p, const QRectF& area, double x, double value) {
  p.drawLine(QPointF(x, area.bottom()), QPointF(x, area.bottom() + 3));
  p.drawText(QRectF(x - 40, area.bottom() + 3, 80, 16), Qt::AlignHCenter | Qt::AlignTop, AxisNumber(value));
}

// Appends a point to a trace; a level stretch (a limit that stays) ends in its last point
// instead of growing by one point per value: the same picture for a fraction of the drawing.
// Points before `from` (the start of the stretch being drawn) are left as they are.
void Extend(QPolygonF& line, const QPointF& point, int from = 0) {
  const int n = int(line.size());
  if (n - 2 >= from && line[n - 1].y() == point.y() && line[n - 2].y() == point.y()) {
    line[n - 1] = point;
    return;
  }
  line << point;
}

// Relative luminance of a colour (0 black, 1 white), as the eye weighs its components.
double Luminance(QColor c) {
  auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

// A trace in a colour close to the plot's background (a red limit on a red plot), or of
// nearly its lightness (a blue line on red), gets an outline in black or white, whichever
// stands out from the background.
void DrawTrace(QPainter& p, const QPointF* points, int count, const QPen& pen, QColor background) {
  const QColor c = pen.color();
  const int dr = c.red() - background.red(), dg = c.green() - background.green(), db = c.blue() - background.blue();
  const double lc = Luminance(c) + 0.05, lb = Luminance(background) + 0.05;
  if (dr * dr + dg * dg + db * db < 120 * 120 || std::max(lc, lb) / std::min(lc, lb) < 2) {
    QPen halo = pen;
    halo.setWidthF(pen.widthF() + 3);
    halo.setColor(qGray(background.rgb()) < 140 ? Qt::white : Qt::black);
    p.setPen(halo);
    p.drawPolyline(points, count);
  }
  p.setPen(pen);
  p.drawPolyline(points, count);
}

void DrawTitles(QPainter& p, const QWidget* w, const QRectF& area, const QString& title, const QString& xTitle,
                const QString& yTitle) {
  const int line = w->fontMetrics().height();
  p.setPen(Qt::black);
  if (!title.isEmpty()) {
    QFont bold = p.font();
    bold.setBold(true);
    p.save();
    p.setFont(bold);
    p.drawText(QRectF(area.left(), 2, area.width(), line + 2), Qt::AlignHCenter | Qt::AlignTop, title);
    p.restore();
  }
  if (!xTitle.isEmpty())
    p.drawText(QRectF(area.left(), w->height() - line - 2, area.width(), line), Qt::AlignHCenter | Qt::AlignBottom,
               xTitle);
  if (!yTitle.isEmpty()) {
    p.save();
    p.translate(2, area.center().y());
    p.rotate(-90);
    p.drawText(QRectF(-area.height() / 2, 0, area.height(), line), Qt::AlignCenter, yTitle);
    p.restore();
  }
}

void DrawYAxis(QPainter& p, const QRectF& area, double min, double max) {
  p.setPen(Qt::black);
  const std::vector<double> ticks = YAxisTicks(min, max);
  for (double v : ticks) {
    const double y = area.bottom() - (v - min) / (max - min) * area.height();
    p.drawLine(QPointF(area.left() - 3, y), QPointF(area.left(), y));
    p.drawText(QRectF(0, y - 8, area.left() - 5, 16), Qt::AlignRight | Qt::AlignVCenter, AxisNumber(v));
  }
}
}  // namespace

std::vector<double> YAxisTicks(double min, double max) {
  std::vector<double> ticks = RoundTicks(min, max, 5);
  return ticks.size() >= 3 ? ticks : RoundTicks(min, max, 9);
}

// Picks the smallest step of 1, 2, 5 or 10 times a power of ten that needs no more than `most`
// ticks. For 0 to 1000 and 5 ticks the rough step is 250 and the power 100; 200 is too small, so
// the step is 500 and the ticks are 0, 500 and 1000.
std::vector<double> RoundTicks(double min, double max, int most) {
  std::vector<double> ticks;
  // Written as a negation so that a NaN limit also ends here with no ticks.
  if (!(max > min) || most < 2) return ticks;
  const double rough = (max - min) / (most - 1);
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  double step = power;
  for (double f : {1.0, 2.0, 5.0, 10.0})
    if (f * power >= rough) {
      step = f * power;
      break;
    }
  // Multiples of the step, computed from whole counts so that 0.1 steps print as 0.3, not 0.30000000000000004.
  for (double k = std::ceil(min / step - 1e-9); k * step <= max + step * 1e-9; ++k)
    ticks.push_back(std::abs(k * step) < step * 1e-9 ? 0.0 : k * step);
  return ticks;
}

// One row above the plot, ending at its right edge: a short line in each named trace's
// colour, its name.
namespace {
constexpr int kSwatch = 14, kGap = 4, kPad = 2;
}

namespace {
double LegendWidth(const QStringList& names, const QFontMetrics& fm) {
  double width = kPad;
  for (const QString& n : names)
    if (!n.isEmpty()) width += kSwatch + kGap + fm.horizontalAdvance(n) + 2 * kGap;
  return width;
}

// The trace names as the legend shows them in `room` pixels: whole, or each by its first
// word when the plot is narrow ("upper limit" becomes "upper"), so that the legend stays
// within the plot's width.
QStringList LegendNames(const QString& traceNames, const QFontMetrics& fm, double room) {
  QStringList names = traceNames.split(',');
  for (QString& n : names) n = n.trimmed();
  while (!names.isEmpty() && names.back().isEmpty()) names.removeLast();
  if (LegendWidth(names, fm) <= room) return names;
  for (QString& n : names) n = n.section(' ', 0, 0);
  return names;
}
}  // namespace

// ---- StripChart -----------------------------------------------------------------

StripChart::StripChart(QWidget* parent) : QWidget(parent) {
  // One shot per request: points arriving while it runs share a single repaint.
  repaintTimer_.setSingleShot(true);
  repaintTimer_.setInterval(kRepaintIntervalMs);
  connect(&repaintTimer_, &QTimer::timeout, this, [this] { update(); });
  setTraces(1);
  // Qt then does not clear the widget before painting; paintEvent must cover it fully, which the
  // frame picture does.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void StripChart::scheduleRepaint() {
  // A running timer is left alone. Restarting it would put the repaint off for as long as points
  // arrive faster than the interval.
  if (!repaintTimer_.isActive()) repaintTimer_.start();
}

void StripChart::setTraces(int n) {
  traces_ = std::max(1, n);
  data_.assign(traces_, {});
  times_.clear();
  update();
}
void StripChart::setPointsPerScreen(int n) {
  pointsPerScreen_ = std::max(2, n);
  trim();
  update();
}
void StripChart::setPointsKept(int n) {
  pointsKept_ = std::max(0, n);
  trim();
  update();
}
void StripChart::setYMin(double v) { setYRange(v, yMax_, false); }
void StripChart::setYMax(double v) { setYRange(yMin_, v, false); }
void StripChart::setYRange(double min, double max, bool autoscale) {
  if (min == yMin_ && max == yMax_ && autoscale == autoscale_) return;
  yMin_ = min;
  yMax_ = max;
  autoscale_ = autoscale;
  scheduleRepaint();
}
void StripChart::setPlotBackground(QColor c) {
  if (c == plotBg_) return;
  plotBg_ = c;
  scheduleRepaint();
}

void StripChart::setTraceColors(const QString& colors) {
  traceColors_ = colors;
  colors_.clear();
  for (const QString& name : colors.split(',', Qt::SkipEmptyParts)) {
    const QColor c = QColor::fromString(name.trimmed());
    colors_.push_back(c.isValid() ? c : Qt::black);
  }
  update();
}
QColor StripChart::traceColor(int index) const {
  return index < int(colors_.size()) ? colors_[std::size_t(index)] : kTraceColors[index % 4];
}

void StripChart::append(const double* values, int count) {
  times_.clear();  // these points have no times
  for (int i = 0; i + traces_ <= count; i += traces_)
    for (int t = 0; t < traces_; ++t) data_[t].push_back(values[i + t]);
  trim();
  scheduleRepaint();
}

void StripChart::setPoints(const double* values, int count, const double* times) {
  for (auto& d : data_) d.clear();
  times_.clear();
  for (int i = 0; i + traces_ <= count; i += traces_)
    for (int t = 0; t < traces_; ++t) data_[t].push_back(values[i + t]);
  if (times) times_.assign(times, times + data_[0].size());
  trim();
  // This picture shows everything set before it: one waiting for the repaint timer is not needed.
  repaintTimer_.stop();
  update();
}

void StripChart::clear() {
  for (auto& d : data_) d.clear();
  times_.clear();
  scheduleRepaint();
}

std::vector<double> StripChart::trace(int index) const {
  if (index < 0 || index >= traces_) return {};
  const auto& d = data_[index];
  // A copy of the part on show. The stored vector may also hold older points that trim has not yet
  // dropped, which is why readers start at firstShown.
  return {d.begin() + firstShown(d), d.end()};
}

QPolygonF StripChart::drawn(int index) const {
  return index >= 0 && index < int(lines_.size()) ? lines_[std::size_t(index)] : QPolygonF();
}

// Points that scrolled out are dropped once they are as many as those shown, so that a
// point appended costs the same however long the screen.
void StripChart::trim() {
  for (auto& d : data_)
    if (int(d.size()) >= 2 * shown()) d.erase(d.begin(), d.begin() + firstShown(d));
  if (int(times_.size()) >= 2 * shown()) times_.erase(times_.begin(), times_.begin() + firstShown(times_));
}

double StripChart::MedianStep(int first, int count) {
  steps_.clear();
  for (int i = 1; i < count; ++i) steps_.push_back(times_[std::size_t(first + i)] - times_[std::size_t(first + i - 1)]);
  if (steps_.size() < 2) return 0;
  auto middle = steps_.begin() + std::ptrdiff_t(steps_.size() / 2);
  std::nth_element(steps_.begin(), middle, steps_.end());
  return *middle;
}

double StripChart::placePoints(int count) {
  xs_.resize(std::size_t(count));
  const QRectF& area = area_;
  const int first = firstShown(data_[0]);
  const bool timed = xTime_ && times_.size() == data_[0].size() && count > 1;
  const double span = timed ? times_.back() - times_[std::size_t(first)] : 0;
  if (timed && span > 0) {
    // By time, oldest at the left edge, newest at the right. A clock set back moves no point
    // before the one ahead of it.
    const double t0 = times_[std::size_t(first)], scale = area.width() / span;
    double last = area.left();
    for (int i = 0; i < count; ++i) {
      last = std::max(last, std::min(area.right(), area.left() + (times_[std::size_t(first + i)] - t0) * scale));
      xs_[std::size_t(i)] = last;
    }
    return span;
  }
  if (xTime_) {
    // Times that span nothing (one point, or points of one instant): evenly across the width.
    for (int i = 0; i < count; ++i)
      xs_[std::size_t(i)] = count > 1 ? area.left() + i * area.width() / (count - 1) : area.right();
    return 0;
  }
  // Scrolling: the newest point at the right edge, one slot of the screen per point.
  const double dx = area.width() / std::max(1, pointsPerScreen_ - 1);
  const int offset = pointsPerScreen_ - count;
  for (int i = 0; i < count; ++i) xs_[std::size_t(i)] = area.left() + (offset + i) * dx;
  return 0;
}

// The numbers of a time axis over `span` seconds, in the largest unit that still gives a
// few of them, and the pixels they stand at (counted back from the plot's right edge). A
// span that moves them by less than a pixel keeps the last ones (and the picture beneath
// the traces): a full window's span wavers with the values' times at every value.
void StripChart::timeAxis(double span) {
  struct Unit {
    double seconds;
    const char* title;
  };
  static const Unit kUnits[] = {{1, "seconds ago"}, {60, "minutes ago"}, {3600, "hours ago"}};
  const Unit* unit = &kUnits[0];
  for (const Unit& u : kUnits)
    if (span >= 3 * u.seconds) unit = &u;
  const double width = area_.width();
  if (span > 0 && axisSpan_ > 0 && timeTitle_ == unit->title && axisWidth_ == width &&
      std::fabs(span - axisSpan_) / std::min(span, axisSpan_) * width < 1)
    return;
  axisSpan_ = span;
  axisWidth_ = width;
  timeTitle_ = unit->title;
  xNumbers_.clear();
  xPixels_.clear();
  if (!(span > 0)) {
    if (!data_[0].empty()) xNumbers_ = {0}, xPixels_ = {0};
    return;
  }
  for (double ago : RoundTicks(0, span / unit->seconds, 6)) {
    xNumbers_.push_back(ago);
    xPixels_.push_back(int(std::lround(ago * unit->seconds / span * width)));
  }
}

void StripChart::updateFrame(const Frame& wanted) {
  if (wanted == frameKey_) return;
  frameKey_ = wanted;
  frame_ = QPixmap(size() * wanted.pixelRatio);
  frame_.setDevicePixelRatio(wanted.pixelRatio);
  QPainter p(&frame_);
  p.setFont(font());
  p.fillRect(rect(), palette().window());
  p.fillRect(area_, plotBg_);
  DrawYAxis(p, area_, wanted.min, wanted.max);
  p.setPen(Qt::black);
  for (std::size_t i = 0; i < wanted.xNumbers.size(); ++i)
    DrawXNumber(p, area_, area_.right() - wanted.xPixels[i], wanted.xNumbers[i]);
  DrawTitles(p, this, area_, title_, xTime_ ? timeTitle_ : xTitle_, yTitle_);
  const QRectF box = legendBox(area_);
  if (!box.isEmpty()) drawLegend(p, box);
}

void StripChart::paintEvent(QPaintEvent*) {
  double min = yMin_, max = yMax_;
  if (autoscale_) {
    min = 1e300;
    max = -1e300;
    for (const auto& d : data_)
      for (auto v = d.begin() + firstShown(d); v != d.end(); ++v) {
        min = std::min(min, *v);
        max = std::max(max, *v);
      }
    if (min > max) min = 0, max = 1;
  }
  if (max <= min) max = min + 1;
  const Layout layout{size(), font(), title_.isEmpty(), xTitle_.isEmpty(), yTitle_.isEmpty(), xTime_, traceNames_};
  if (!(layout == layoutKey_)) {
    layoutKey_ = layout;
    area_ = PlotArea(this, !title_.isEmpty(), xTime_ || !xTitle_.isEmpty(), !yTitle_.isEmpty(), xTime_,
                     !LegendNames(traceNames_, fontMetrics(), 1e9).isEmpty());
  }
  const int count = int(data_[0].size()) - firstShown(data_[0]);
  if (xTime_)
    timeAxis(placePoints(count));
  else
    placePoints(count);
  updateFrame({size(), devicePixelRatioF(), min, max, pointsPerScreen_, xTime_, xNumbers_, xPixels_, plotBg_,
               palette().window().color(), font(), title_, xTitle_, yTitle_, traceNames_, traceColors_});
  const QRectF area = area_;
  QPainter p(this);
  p.drawPixmap(0, 0, frame_);
  p.setClipRect(area);
  // Points closer than two pixels: each pixel column is drawn as its lowest and highest point,
  // without smoothing, which looks the same and costs a fraction.
  const bool dense = count > int(area.width()) / 2;
  lines_.resize(std::size_t(traces_));
  stretches_.resize(std::size_t(traces_));
  auto y = [&](double v) { return area.bottom() - (v - min) / (max - min) * area.height(); };
  // A gap in the values' times (a sensor lost for a while, a pause) stays open instead of a
  // line through values never measured: a step over three times the usual one, and over a
  // second (values read in one turn share a time, and turns come late by some milliseconds),
  // ends a stretch.
  const int first = firstShown(data_[0]);
  const bool timed = xTime_ && times_.size() == data_[0].size() && count > 2;
  const double gap = timed ? std::max(1.0, 3 * MedianStep(first, count)) : 0;
  auto gapBefore = [&](int i) {
    return timed && gap > 0 && i > 0 && times_[std::size_t(first + i)] - times_[std::size_t(first + i - 1)] > gap;
  };
  // The first trace (the measured value) is drawn last, over the others.
  for (int t = traces_ - 1; t >= 0; --t) {
    const double* d = data_[t].data() + firstShown(data_[t]);
    QPolygonF& line = lines_[std::size_t(t)];
    line.clear();
    line.reserve(dense ? 2 * int(area.width()) + 2 : count + 1);
    // One value on a time axis: a level line across the plot, as wide as the history it is.
    if (count == 1 && xTime_) line << QPointF(area.left(), y(d[0]));
    std::vector<int>& starts = stretches_[std::size_t(t)];
    starts.assign(1, 0);
    for (int i = 0; i < count;) {
      const double x = xs_[std::size_t(i)];
      if (gapBefore(i)) starts.push_back(int(line.size()));
      const int from = starts.back();
      if (!dense) {
        Extend(line, QPointF(x, y(d[i++])), from);
        continue;
      }
      double lo = d[i], hi = d[i];
      const int column = int(x);
      for (++i; i < count && int(xs_[std::size_t(i)]) == column; ++i) {
        lo = std::min(lo, d[i]);
        hi = std::max(hi, d[i]);
      }
      Extend(line, QPointF(column, y(lo)), from);
      if (hi != lo) Extend(line, QPointF(column, y(hi)), from);
    }
    const QPen pen = dense ? QPen(traceColor(t), 1) : QPen(traceColor(t), 1.5);
    p.setRenderHint(QPainter::Antialiasing, !dense);
    starts.push_back(int(line.size()));
    for (std::size_t k = 0; k + 1 < starts.size(); ++k)
      DrawTrace(p, line.constData() + starts[k], starts[k + 1] - starts[k], pen, plotBg_);
  }
  p.setClipping(false);
  p.setPen(Qt::gray);
  p.drawRect(area);
}

QRectF StripChart::legendBox(const QRectF& area) const {
  const QFontMetrics fm = fontMetrics();
  const QStringList names = LegendNames(traceNames_, fm, area.width());
  if (names.isEmpty()) return {};
  const double width = std::min(area.width(), LegendWidth(names, fm));
  return QRectF(area.right() - width, area.top() - fm.height() - 3, width, fm.height());
}

void StripChart::drawLegend(QPainter& p, const QRectF& box) const {
  const QFontMetrics fm = fontMetrics();
  const QStringList names = LegendNames(traceNames_, fm, area_.width());
  p.setRenderHint(QPainter::Antialiasing, false);
  double x = box.left() + kPad;
  const double mid = box.center().y();
  for (int t = 0; t < names.size(); ++t) {
    const QString& name = names[t];
    if (name.isEmpty()) continue;
    p.setPen(QPen(traceColor(t), 2));
    p.drawLine(QPointF(x, mid), QPointF(x + kSwatch, mid));
    x += kSwatch + kGap;
    p.setPen(Qt::black);
    p.drawText(QRectF(x, box.top(), fm.horizontalAdvance(name) + 1, box.height()), Qt::AlignVCenter, name);
    x += fm.horizontalAdvance(name) + 2 * kGap;
  }
}

// ---- XYGraph ----------------------------------------------------------------------

XYGraph::XYGraph(QWidget* parent) : QWidget(parent) {}

int XYGraph::addPlot(const double* x, const double* y, int count, QColor color) {
  // Handles count up and are not reused after a deletion, so an old handle cannot hit a newer
  // plot.
  Plot plot{nextHandle_++, {}, color};
  plot.points.reserve(count);
  // The points are copied, so the caller's arrays may go away after the call.
  for (int i = 0; i < count; ++i) plot.points << QPointF(x[i], y[i]);
  plots_.push_back(std::move(plot));
  update();
  return plots_.back().handle;
}

void XYGraph::deletePlot(int handle) {
  // A negative handle removes every plot; an unknown one removes none.
  std::erase_if(plots_, [handle](const Plot& p) { return handle < 0 || p.handle == handle; });
  update();
}

void XYGraph::setXRange(double min, double max, bool autoscale) {
  // The limits are kept even with autoscale on, as paintEvent falls back on them when the points
  // have no extent.
  xMin_ = min, xMax_ = max, xAuto_ = autoscale;
  update();
}
void XYGraph::setYRange(double min, double max, bool autoscale) {
  yMin_ = min, yMax_ = max, yAuto_ = autoscale;
  update();
}
void XYGraph::xRange(double* min, double* max, bool* autoscale) const {
  *min = xMin_, *max = xMax_, *autoscale = xAuto_;
}
void XYGraph::yRange(double* min, double* max, bool* autoscale) const {
  *min = yMin_, *max = yMax_, *autoscale = yAuto_;
}

void XYGraph::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().window());
  const QRectF area = PlotArea(this, false, !xTitle_.isEmpty(), !yTitle_.isEmpty(), true);
  double x0 = xMin_, x1 = xMax_, y0 = yMin_, y1 = yMax_;
  if (xAuto_ || yAuto_) {
    QRectF bounds;
    // The rectangle is in data units, where top is the smallest y, hence y0 is taken from top and
    // y1 from bottom.
    for (const auto& plot : plots_) bounds |= plot.points.boundingRect();
    // A vertical line of points has width 0 and so keeps the set x limits; a level one keeps the
    // set y limits in the same way.
    if (xAuto_ && bounds.width() > 0) x0 = bounds.left(), x1 = bounds.right();
    if (yAuto_ && bounds.height() > 0) y0 = bounds.top(), y1 = bounds.bottom();
  }
  // Keeps the mapping below from dividing by zero when the limits are equal or reversed.
  if (x1 <= x0) x1 = x0 + 1;
  if (y1 <= y0) y1 = y0 + 1;
  p.fillRect(area, Qt::white);
  DrawYAxis(p, area, y0, y1);
  for (double v : RoundTicks(x0, x1, 6)) DrawXNumber(p, area, area.left() + (v - x0) / (x1 - x0) * area.width(), v);
  p.setClipRect(area);
  p.setRenderHint(QPainter::Antialiasing, true);
  for (const auto& plot : plots_) {
    QPolygonF line;
    line.reserve(plot.points.size());
    // Stored points stay in data units and are mapped at each paint, so a resize or a new range
    // needs no change to them. The y term is subtracted because screen y grows downward.
    for (const QPointF& pt : plot.points)
      line << QPointF(area.left() + (pt.x() - x0) / (x1 - x0) * area.width(),
                      area.bottom() - (pt.y() - y0) / (y1 - y0) * area.height());
    p.setPen(QPen(plot.color, 1.5));
    p.drawPolyline(line);
  }
  p.setClipping(false);
  p.setPen(Qt::gray);
  p.drawRect(area);
  DrawTitles(p, this, area, {}, xTitle_, yTitle_);
}

// ---- BarIndicator -------------------------------------------------------------------

BarIndicator::BarIndicator(QWidget* parent) : QWidget(parent) {}

void BarIndicator::setValue(double v) {
  // Repeated readings of the same value cause no repaint.
  if (v == value_) return;
  value_ = v;
  update();
}

void BarIndicator::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Drawn in by one pixel so that the outline stays inside the widget.
  const QRectF frame = QRectF(rect()).adjusted(1, 1, -1, -1);
  p.fillRect(frame, QColor(0xF4, 0xF4, 0xF4));
  // An empty or reversed range counts as 1 wide, which avoids a division by zero.
  const double span = max_ > min_ ? max_ - min_ : 1;
  // With limits 0 and 200 a value of 50 fills a quarter. Values outside the limits show as an
  // empty or a full bar.
  const double part = std::clamp((value_ - min_) / span, 0.0, 1.0);
  QRectF fill = frame;
  if (orientation_ == Qt::Vertical)
    fill.setTop(frame.bottom() - frame.height() * part);
  else
    fill.setWidth(frame.width() * part);
  // The bar turns red once the value reaches the maximum, and is blue below it.
  p.fillRect(fill, part >= 1.0 ? QColor(0xd6, 0x27, 0x28) : QColor(0x1f, 0x4e, 0x9c));
  p.setPen(Qt::gray);
  p.drawRect(frame);
}
