/*
 * Draws one file's control charts, their legend, the limits statement and the breach list, all
 * from a single result held in data_. Each change of file, range, rules or frozen lines is stored
 * in a member and followed by Redraw, which computes data_ anew and then updates every part from
 * it. Zooming runs the other way: a range changed in a chart goes to the window, and Show takes in
 * the range to draw. The flag updatingAxis_ separates these two directions, and signal blockers do
 * the same for the file box and the freeze button.
 */
#include "viewer/control_chart_view.h"

#include <QAbstractTableModel>
#include <QCategoryAxis>
#include <QChart>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QPushButton>
#include <QScatterSeries>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "viewer/chart_legend.h"
#include "viewer/chart_series.h"
#include "viewer/clock_changes.h"
#include "viewer/decimate.h"
#include "viewer/viewer_window.h"
#include "viewer/zoom_chart_view.h"

namespace vemo::viewer {

namespace {
// The rules offered at first: the six that every control chart of individuals is judged by.
constexpr unsigned kViewerRules = RuleBit(1) | RuleBit(2) | RuleBit(3) | RuleBit(4) | RuleBit(5) | RuleBit(6);
// More marks than this are thinned to one per slice of the time axis.
constexpr std::size_t kMostMarks = 3000;
// The charts share their width with the breach list: fewer clock labels keep them whole.
constexpr int kNarrowAxisLabels = 4;
// The least heights of the two charts' views: enough for the axis title and a few numbers
// whole on a 768-line screen.
constexpr int kIndividualsLeast = 170, kRangesLeast = 140;
const QColor kBreachColor(220, 0, 0);

// A level across the shown range.
void Level(QChart* chart, double v, double t0, double t1, const QPen& pen, const QString& name, QAbstractAxis* x,
           QAbstractAxis* y) {
  QLineSeries* s = AddLine(chart, pen, name);
  s->append({QPointF(t0, v), QPointF(t1, v)});
  Attach(s, x, y);
}

// The decimated line of `values` in the file's colour, its legend entry once.
void Trace(QChart* chart, const Recording& r, const std::vector<double>& values, double t0, double t1, double gap,
           const QColor& color, const QString& name, QAbstractAxis* x, QAbstractAxis* y, double* lo, double* hi) {
  const std::vector<Segment> segments = Decimate(r, values, t0, t1, kScreenBuckets, gap);
  // Only points inside the shown range widen lo and hi, so a neighbour beyond the edge cannot
  // stretch the value axis. The two are widened and never reset here: the caller chooses their
  // starting values.
  for (const Segment& seg : segments)
    for (const Point& p : seg)
      if (p.t >= t0 && p.t <= t1) *lo = std::min(*lo, p.v), *hi = std::max(*hi, p.v);
  AddSegments(chart, segments, QPen(color, 1.2), name, x, y);
}

// Marks at the given lines, at most about one per slice of the time axis when they are many.
void Marks(QChart* chart, const Recording& r, const std::vector<double>& values, std::vector<std::size_t> lines,
           double t0, double t1, const QString& name, QAbstractAxis* x, QAbstractAxis* y) {
  auto* s = new QScatterSeries;
  s->setName(name);
  s->setMarkerSize(8);
  s->setColor(kBreachColor);
  s->setBorderColor(kBreachColor);
  const std::vector<double>& t = r.AxisTimes();
  const double slice = (t1 - t0) / kScreenBuckets;
  QList<QPointF> points;
  // Slices count from 0 at t0, so -1 matches none of them and the first mark in range is kept.
  // Only the previous slice is remembered, which is enough because the lines come in ascending
  // order.
  double lastSlice = -1;
  for (std::size_t i : lines) {
    // The test looks at the full number of lines, so either every mark is drawn or the whole set
    // is thinned. The first mark of a slice stands for the rest of it.
    if (lines.size() > kMostMarks) {
      const double k = std::floor((t[i] - t0) / slice);
      if (k == lastSlice) continue;
      lastSlice = k;
    }
    points.append(QPointF(t[i], values[i]));
  }
  // The points go in with one call before the series joins the chart, so the chart has no changes
  // to follow for single points.
  s->replace(points);
  chart->addSeries(s);
  Attach(s, x, y);
}

QChart* NewChart(const QString& yTitle, QCategoryAxis** x, QValueAxis** y) {
  auto* chart = new QChart;
  *x = new QCategoryAxis;
  (*x)->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  *y = new QValueAxis;
  (*y)->setTitleText(yTitle);
  // The chart takes ownership of both axes. They stay when a redraw removes all series, which is
  // why the view can keep the pointers handed back through x and y.
  chart->addAxis(*x, Qt::AlignBottom);
  chart->addAxis(*y, Qt::AlignLeft);
  // These charts are low, so the ticks stand closer than the default 40 pixels: a plot 100 pixels
  // high gets about 4 numbers instead of about 2.
  KeepRoundTicks(chart, *y, kGfDecimals, /*pixelsPerTick=*/25);
  chart->legend()->setVisible(false);  // one legend above both charts
  chart->setMargins(QMargins(4, 0, 4, 0));
  UseShownLocale(chart);
  return chart;
}
}  // namespace

// The breaches of the shown range, one row each; rows are made as they are seen, so a
// file with thousands of breaches costs nothing until it is scrolled.
class BreachModel : public QAbstractTableModel {
 public:
  explicit BreachModel(QObject* parent) : QAbstractTableModel(parent) {}
  // The model keeps pointers and copies nothing, so the recording and the breach list must outlive
  // their use here. Redraw calls this after each new result; the reset makes the list drop rows
  // that belonged to the previous one.
  void Set(const Recording* r, const std::vector<Breach>* breaches) {
    beginResetModel();
    r_ = r;
    breaches_ = breaches;
    endResetModel();
  }
  int rowCount(const QModelIndex& parent) const override {
    // Before the first Set there is no list and the table is empty. A valid parent is a cell, and
    // cells of a flat table have no children.
    return parent.isValid() || !breaches_ ? 0 : int(breaches_->size());
  }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 3; }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const heads[] = {"Time", "Line", "Rule"};
    return QString::fromLatin1(heads[section]);
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !breaches_) return {};
    const Breach& b = (*breaches_)[std::size_t(index.row())];
    switch (index.column()) {
      case 0: return QString::fromStdString(ClockLabel(ClockAt(*r_, r_->AxisTimes()[b.first])));
      case 1: {
        QString line = QString::number(r_->LineOf(b.first));
        // A run shows its first and last line, such as 120–135, and a breach of a single point
        // just the one number.
        if (b.last > b.first) line += QStringLiteral("\u2013%1").arg(r_->LineOf(b.last));
        return line;
      }
      default: return RuleCell(b.rule);
    }
  }
  // Static and shared with the view's constructor, which measures these same texts to size the
  // rule column; a change of wording here therefore changes the width with it.
  static QString RuleCell(int rule) {
    return QStringLiteral("%1: %2").arg(rule).arg(QString::fromUtf8(RuleText(rule)));
  }

 private:
  const Recording* r_ = nullptr;
  const std::vector<Breach>* breaches_ = nullptr;
};

ControlChartView::ControlChartView(ViewerWindow* window) : window_(window), rules_(kViewerRules) {
  files_ = new QComboBox;
  for (std::size_t i = 0; i < window_->recordings().size(); ++i)
    files_->addItem(QString::fromStdString(window_->recordings()[i].sensorName));
  // Connected only after the box is filled: the first item added makes itself current, and
  // ChooseFile would then run before the freeze button and the charts exist.
  connect(files_, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (i >= 0) ChooseFile(std::size_t(i));
  });
  auto* rulesButton = new QToolButton;
  rulesButton->setText(QStringLiteral("Rules"));
  rulesButton->setPopupMode(QToolButton::InstantPopup);
  rulesButton->setToolTip(QStringLiteral("The tests for special causes that mark points"));
  auto* menu = new QMenu(rulesButton);
  for (int rule = 1; rule <= kRules; ++rule) {
    QAction* a = menu->addAction(QStringLiteral("%1: %2").arg(rule).arg(QString::fromUtf8(RuleText(rule))));
    a->setCheckable(true);
    // Ticked before the signal is connected, for the same reason: SetRules redraws, and there is
    // nothing to draw on yet.
    a->setChecked(rules_ & RuleBit(rule));
    connect(a, &QAction::toggled, this,
            [this, rule](bool on) { SetRules(on ? rules_ | RuleBit(rule) : rules_ & ~RuleBit(rule)); });
  }
  rulesButton->setMenu(menu);
  freeze_ = new QPushButton(QStringLiteral("Freeze limits on the shown range"));
  freeze_->setCheckable(true);
  freeze_->setToolTip(
      QStringLiteral("Phase I: take the limits from the lines shown now and judge every other range against them"));
  // Both methods also set the button's state and text themselves, so a click and a direct call
  // from code end in the same state.
  connect(freeze_, &QPushButton::toggled, this, [this](bool on) { on ? FreezeLimits() : ReleaseLimits(); });
  statement_ = new QLabel;
  statement_->setWordWrap(true);
  statement_->setObjectName(QStringLiteral("controlLimitsStatement"));

  iChart_ = NewChart(QStringLiteral("GF [%1]").arg(ColumnUnit(Column::Gf)), &iX_, &iY_);
  mrChart_ = NewChart(QStringLiteral("MR [%1]").arg(ColumnUnit(Column::Gf)), &mrX_, &mrY_);
  legend_ = new ChartLegend;
  legend_->setObjectName(QStringLiteral("controlLegend"));
  // A drag in either chart zooms the viewer's time axis, and with it every chart.
  for (QCategoryAxis* x : {iX_, mrX_})
    connect(x, &QValueAxis::rangeChanged, this, [this](qreal a, qreal b) {
      // Redraw sets these axes too. Without the flag each of its own range changes would go back
      // to the window as if the user had zoomed.
      if (!updatingAxis_) window_->SetRange(a, b);
    });
  auto* iView = new ZoomChartView(iChart_, window_);
  auto* mrView = new ZoomChartView(mrChart_, window_);
  iView->setMinimumHeight(kIndividualsLeast);
  mrView->setMinimumHeight(kRangesLeast);

  model_ = new BreachModel(this);
  list_ = new QTableView;
  list_->setModel(model_);
  list_->verticalHeader()->setVisible(false);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->horizontalHeader()->setStretchLastSection(true);
  // Columns as wide as their widest text: a rule is read whole, not cut at the list's edge.
  const QFontMetrics fm = list_->fontMetrics();
  const int pad = 2 * list_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 12;
  int widestRule = fm.horizontalAdvance(QStringLiteral("Rule"));
  for (int rule = 1; rule <= kRules; ++rule)
    widestRule = std::max(widestRule, fm.horizontalAdvance(model_->RuleCell(rule)));
  // The first two widths come from sample texts as long as a full clock label and a pair of
  // six-digit line numbers, since measuring real rows would mean making every one of them.
  const int columnWidths[] = {fm.horizontalAdvance(QStringLiteral("00-00 00:00:00")) + pad,
                              fm.horizontalAdvance(QStringLiteral("000000\u2013000000")) + pad, widestRule + pad};
  for (int k = 0; k < 3; ++k) list_->horizontalHeader()->resizeSection(k, columnWidths[k]);
  const int listWidth = columnWidths[0] + columnWidths[1] + columnWidths[2] + 2 * list_->frameWidth() +
                        list_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  list_->setToolTip(QStringLiteral("Double-click a breach to see it"));
  // A breach double-clicked: the range around it, thirty lines either side.
  connect(list_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    // Rows stand in the order of data_.breaches, so the row number is the index.
    const Breach& b = data_.breaches[std::size_t(index.row())];
    const std::vector<double>& t = window_->recordings()[file_].AxisTimes();
    // The comparison comes before the subtraction because the indices are unsigned: a breach at
    // index 12 starts the range at 0. At the other end, a breach ending at 990 of 1000 lines stops
    // at 999.
    const std::size_t from = b.first > 30 ? b.first - 30 : 0, to = std::min(t.size() - 1, b.last + 30);
    // The range is at least one second wide, even if the lines around the breach share one axis
    // time.
    window_->SetRange(t[from], std::max(t[to], t[from] + 1));
  });

  auto* controls = new QHBoxLayout;
  controls->addWidget(new QLabel(QStringLiteral("File:")));
  controls->addWidget(files_);
  controls->addWidget(rulesButton);
  controls->addWidget(freeze_);
  controls->addStretch(1);
  // The individuals above the moving ranges, sharing their time axis and their legend; the
  // moving ranges need less height (they start at 0 and are read against one limit).
  auto* charts = new QSplitter(Qt::Vertical);
  charts->addWidget(iView);
  charts->addWidget(mrView);
  charts->setStretchFactor(0, 3);
  charts->setStretchFactor(1, 2);
  // 510 to 340, the same 3 to 2 as the stretch factors, so the proportion holds from the first
  // layout through later resizing.
  charts->setSizes({3 * kIndividualsLeast, 2 * kIndividualsLeast});
  charts->setChildrenCollapsible(false);
  auto* chartSide = new QWidget;
  auto* chartLayout = new QVBoxLayout(chartSide);
  chartLayout->setContentsMargins(0, 0, 0, 0);
  chartLayout->setSpacing(0);
  chartLayout->addWidget(legend_);
  chartLayout->addWidget(charts, 1);
  auto* listSide = new QWidget;
  auto* listLayout = new QVBoxLayout(listSide);
  listLayout->setContentsMargins(0, 0, 0, 0);
  listLayout->addWidget(new QLabel(QStringLiteral("Rule breaches in the shown range:")));
  listLayout->addWidget(list_);
  auto* split = new QSplitter(Qt::Horizontal);
  split->setObjectName(QStringLiteral("controlPanes"));
  split->addWidget(chartSide);
  split->addWidget(listSide);
  // Extra width goes to the charts alone; the list starts at the width its columns need and gains
  // nothing from a wider window.
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 0);
  split->setCollapsible(0, false);
  split->setSizes({window_->width() - listWidth, listWidth});
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(controls);
  layout->addWidget(statement_);
  layout->addWidget(split, 1);
  // One slot per recording, indexed like the window's list. A slot stays empty until DrawRanges
  // first needs it.
  ranges_.resize(window_->recordings().size());
}

void ControlChartView::ChooseFile(std::size_t file) {
  if (file >= window_->recordings().size()) return;
  // Set before the freeze button is released below: unchecking it runs ReleaseLimits, which
  // redraws at once and must already find the new file.
  file_ = file;
  {
    // Moving the box to the new entry would otherwise emit its signal and call this method again.
    const QSignalBlocker quiet(files_);
    files_->setCurrentIndex(int(file));
  }
  // Frozen limits belong to the file they came from.
  if (freeze_->isChecked()) freeze_->setChecked(false);
  Redraw();
}

void ControlChartView::DrawFile(std::size_t file) {
  if (file >= window_->recordings().size()) return;
  const std::size_t chosen = file_;
  // The file and the frozen lines are members that Redraw reads, so they are swapped for one
  // redraw and put back. Afterwards file() names the chosen file again, while data(), the charts
  // and the list still hold the drawn one until the next redraw.
  const std::optional<LineRange> frozen = frozen_;
  if (file != chosen) frozen_.reset();
  file_ = file;
  Redraw();
  file_ = chosen;
  frozen_ = frozen;
}

void ControlChartView::FreezeLimits() {
  // The range is stored as line indices and not as times, so later zooming leaves the reference
  // lines as they are. They mean something for this file only.
  frozen_ = IndexRange(window_->recordings()[file_], t0_, t1_);
  {
    // When code calls this method the button is still up, and checking it would emit toggled and
    // enter the method a second time.
    const QSignalBlocker quiet(freeze_);
    freeze_->setChecked(true);
    freeze_->setText(QStringLiteral("Limits frozen: release"));
  }
  Redraw();
}

void ControlChartView::ReleaseLimits() {
  frozen_.reset();
  {
    const QSignalBlocker quiet(freeze_);
    freeze_->setChecked(false);
    freeze_->setText(QStringLiteral("Freeze limits on the shown range"));
  }
  Redraw();
}

void ControlChartView::SetRules(unsigned rules) {
  // Bits outside the known rules are dropped before they can reach the rule search.
  rules_ = rules & kAllRules;
  Redraw();
}

void ControlChartView::Show(double t0, double t1) {
  t0_ = t0;
  t1_ = t1;
  Redraw();
}

QString ControlChartView::ClockOfLine(const Recording& r, std::size_t line) const {
  return QString::fromStdString(ClockLabel(ClockAt(r, r.AxisTimes()[line])));
}

void ControlChartView::Redraw() {
  // Raised before any axis is touched and lowered after the last drawing step, so every range
  // change made in between stays inside this view.
  updatingAxis_ = true;
  const Recording& r = window_->recordings()[file_];
  const std::vector<double>* gf = r.Of(Column::Gf);
  // A file without a GF column is drawn from an empty vector that lasts as long as the program.
  // ComputeControlChart clamps every range on it to (0, 0), so the drawing code needs no case of
  // its own.
  static const std::vector<double> none;
  const std::vector<double>& values = gf ? *gf : none;
  data_ = ComputeControlChart(values, IndexRange(r, t0_, t1_), frozen_, rules_);
  std::string from, to;
  // A reference range can be set and yet hold no lines. Then second - 1 would not be a line of the
  // range, so the labels stay empty.
  if (data_.reference && data_.reference->second > data_.reference->first) {
    from = ClockOfLine(r, data_.reference->first).toStdString();
    to = ClockOfLine(r, data_.reference->second - 1).toStdString();
  }
  const QString statement = gf ? QString::fromStdString(LimitsStatement(data_, from, to, ShownDecimalPoint()))
                               : QStringLiteral("%1 holds no GF column.").arg(QString::fromStdString(r.sensorName));
  statement_->setText(statement);
  // The address of data_.breaches is the same each time, but its contents were just replaced; the
  // call is needed for the reset it makes.
  model_->Set(&r, &data_.breaches);
  DrawIndividuals(r, values);
  DrawRanges(r, values);
  // Last, because it looks through the series the two drawing steps have added.
  FillLegend(r);
  updatingAxis_ = false;
}

void ControlChartView::DrawIndividuals(const Recording& r, const std::vector<double>& gf) {
  iChart_->removeAllSeries();
  const ControlLimits& l = data_.limits;
  // Infinities let the first shown point set both ends. If neither a point nor a valid limit
  // follows, lo stays infinite and the axis falls back to 0 to 1 below.
  double lo = INFINITY, hi = -INFINITY;
  Trace(iChart_, r, gf, t0_, t1_, window_->gap(file_), FileColor(file_),
        QString::fromStdString(r.sensorName) + QStringLiteral(" GF"), iX_, iY_, &lo, &hi);
  if (l.valid) {
    Level(iChart_, l.centre, t0_, t1_, QPen(QColor(0, 120, 0), 1.2), QStringLiteral("x\u0304"), iX_, iY_);
    Level(iChart_, l.upper, t0_, t1_, QPen(kBreachColor, 1.2, Qt::DashLine), QStringLiteral("UCL, LCL"), iX_, iY_);
    Level(iChart_, l.lower, t0_, t1_, QPen(kBreachColor, 1.2, Qt::DashLine), QStringLiteral("LCL"), iX_, iY_);
    // The upper line's name already covers both limits, so the lower one, the series added last,
    // needs no entry of its own.
    HideLegend(iChart_, iChart_->series().back());
    lo = std::min(lo, l.lower);
    hi = std::max(hi, l.upper);
  }
  // A point that breaks several rules has several marks but is drawn once. Marks are in order of
  // index, so comparing with the last one kept is enough: 12, 12, 13 becomes 12, 13.
  std::vector<std::size_t> marked;
  for (const RuleBreach& m : data_.marks)
    if (marked.empty() || marked.back() != std::size_t(m.index)) marked.push_back(std::size_t(m.index));
  if (!marked.empty()) Marks(iChart_, r, gf, std::move(marked), t0_, t1_, QStringLiteral("Rule breach"), iX_, iY_);
  if (!std::isfinite(lo)) lo = 0, hi = 1;
  // With values and limits from 84 to 86 the margin is 0.12 and the axis runs from 83.88 to 86.12.
  // The floor of 0.1 keeps a flat line from getting an axis of no height.
  const double pad = std::max(0.1, 0.06 * (hi - lo));
  iY_->setRange(lo - pad, hi + pad);
  if (data_.reference && data_.reference->second > data_.reference->first) {
    // The reference range as a bar along the chart's top.
    const std::vector<double>& t = r.AxisTimes();
    // Half the margin above the highest value puts the bar between the data and the edge of the
    // plot, at 86.06 in that example.
    const double y = hi + pad * 0.5;
    auto* bar = new QLineSeries;
    bar->setPen(QPen(QColor(0, 90, 200, 120), 6));
    bar->setName(QStringLiteral("Reference range"));
    // The range's end is exclusive, so the bar stops at the line before it.
    bar->append({QPointF(t[data_.reference->first], y), QPointF(t[data_.reference->second - 1], y)});
    iChart_->addSeries(bar);
    Attach(bar, iX_, iY_);
  }
  iX_->setRange(t0_, t1_);
  window_->LabelAxis(iX_, kNarrowAxisLabels);
}

void ControlChartView::DrawRanges(const Recording& r, const std::vector<double>& gf) {
  mrChart_->removeAllSeries();
  // Moving ranges do not depend on the shown range, the limits or the rules, so each file's are
  // computed once and kept. The sizes differ only while the slot is empty; a file without GF has 0
  // on both sides and computes nothing.
  if (ranges_[file_].size() != gf.size()) ranges_[file_] = MovingRanges(gf);
  const std::vector<double>& mr = ranges_[file_];
  const ControlLimits& l = data_.limits;
  double lo = 0, hi = -INFINITY;
  Trace(mrChart_, r, mr, t0_, t1_, window_->gap(file_), FileColor(file_), QStringLiteral("MR"), mrX_, mrY_, &lo, &hi);
  if (l.valid) {
    Level(mrChart_, l.mrBar, t0_, t1_, QPen(QColor(0, 120, 0), 1.2), QStringLiteral("MR\u0304"), mrX_, mrY_);
    Level(mrChart_, l.mrUpper, t0_, t1_, QPen(kBreachColor, 1.2, Qt::DashLine), QStringLiteral("UCL(MR)"), mrX_, mrY_);
    hi = std::max(hi, l.mrUpper);
    // Moving ranges above their limit, within the shown lines (the first has no range there).
    std::vector<std::size_t> above;
    // The range of the first shown line reaches back to a line that is not shown, so the loop
    // starts one later. With no lines shown, the start is already past the end.
    for (std::size_t i = data_.shown.first + 1; i < data_.shown.second; ++i)
      if (mr[i] > l.mrUpper) above.push_back(i);
    if (!above.empty()) Marks(mrChart_, r, mr, std::move(above), t0_, t1_, QStringLiteral("Above UCL(MR)"), mrX_, mrY_);
  }
  // Ranges that are all 0 leave hi at 0, and no points leave it infinite; either way the axis
  // still needs some height.
  if (!std::isfinite(hi) || hi <= 0) hi = 1;
  mrY_->setRange(0, hi * 1.08);
  mrX_->setRange(t0_, t1_);
  window_->LabelAxis(mrX_, kNarrowAxisLabels);
}

void ControlChartView::FillLegend(const Recording& r) {
  // What both charts draw, each kind once: the file's values and ranges in its colour, the
  // centre lines, the control limits, the marked breaches and a frozen reference range.
  std::vector<LegendEntry> entries = {
      {QString::fromStdString(r.sensorName), LegendEntry::kLine, QPen(FileColor(file_), 1.5)}};
  // Follows the same condition as the drawing, so without valid limits the legend names no lines
  // that are missing from the charts.
  if (data_.limits.valid) {
    entries.push_back({QStringLiteral("x\u0304, MR\u0304"), LegendEntry::kLine, QPen(QColor(0, 120, 0), 1.2)});
    entries.push_back({QStringLiteral("UCL, LCL, UCL(MR)"), LegendEntry::kLine, QPen(kBreachColor, 1.2, Qt::DashLine)});
  }
  bool marked = false;
  // The series themselves are asked because data_.marks knows only the broken rules: points above
  // UCL(MR) are found while the ranges are drawn and can be the only marks there are.
  for (const QChart* chart : {iChart_, mrChart_})
    for (const QAbstractSeries* s : chart->series()) marked = marked || qobject_cast<const QScatterSeries*>(s);
  if (marked) entries.push_back({QStringLiteral("Rule breach"), LegendEntry::kMark, QPen(kBreachColor), kBreachColor});
  if (data_.reference && data_.reference->second > data_.reference->first)
    entries.push_back({QStringLiteral("Reference range"), LegendEntry::kLine, QPen(QColor(0, 90, 200, 120), 6)});
  legend_->SetEntries(std::move(entries));
}

}  // namespace vemo::viewer
