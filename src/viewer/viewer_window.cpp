/*
 * Builds the viewer's window and decides when it is drawn again. The constructor makes the
 * widgets, places them in splitters, adds the time axes and draws once. From then on the range
 * model holds what is shown: a change goes to the model first and a redraw follows. Range and
 * column changes start one shared timer, so a burst of them ends in a single drawing, while new
 * limits are drawn at once. The control chart stands apart: it is made on first use and drawn
 * while its tab is in front.
 */
#include "viewer/viewer_window.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <QValueAxis>

#include "platform/screen_fit.h"
#include "viewer/chart_legend.h"
#include "viewer/chart_series.h"
#include "viewer/control_chart_view.h"
#include "viewer/limits_dialog.h"
#include "viewer/zoom_chart_view.h"

namespace vemo::viewer {

namespace {
// The least heights of the charts' views: enough for their axis numbers and titles whole.
constexpr int kTimeChartLeast = 220, kHistogramLeast = 170;
}  // namespace

QColor FileColor(std::size_t i) {
  static const QColor colors[] = {QColor(0, 90, 200),  QColor(220, 110, 0), QColor(0, 150, 70), QColor(170, 0, 170),
                                  QColor(120, 80, 40), QColor(0, 160, 180), QColor(200, 0, 60), QColor(90, 90, 90)};
  // The eight colours repeat: the ninth file (i = 8) gets 8 % 8 = 0, the first file's blue again.
  return colors[i % std::size(colors)];
}

ViewerWindow::ViewerWindow(std::vector<Recording> recordings, std::vector<FileLimits> limits)
    : model_(std::move(recordings), std::move(limits)) {
  // Closing deletes the window, so it must be created with new, and a pointer kept to it is dead
  // after the close.
  setAttribute(Qt::WA_DeleteOnClose);
  QStringList names;
  for (const Recording& r : model_.recordings()) names << QString::fromStdString(r.sensorName);
  setWindowTitle(QStringLiteral("Recording \u2013 ") + names.join(QStringLiteral(", ")));

  // The parts come before the areas that place them: MakeTopArea needs timePane_ and columns_,
  // MakeBottomArea needs histView_, limitsLabel_ and table_.
  MakeToolBar();
  MakeTimeChart();
  MakeHistogram();
  MakeStatistics();
  MakeColumnList();
  auto* whole = new QSplitter(Qt::Vertical);
  whole->setObjectName(QStringLiteral("viewerPanes"));
  whole->addWidget(MakeTopArea());
  whole->addWidget(MakeBottomArea());
  // The charts above need the height more than the histogram and table below: on a panel
  // PC's 768 lines the control chart's two charts get two thirds of it. Either pane can be
  // dragged smaller down to what keeps its axes readable, or shut.
  whole->setStretchFactor(0, 2);
  whole->setStretchFactor(1, 1);
  setCentralWidget(whole);
  resize(OpeningSize(this, {1280, 860}, /*grow=*/true));
  const int room = height() - 40;  // less the tool bar
  // The lower pane takes the remainder, so rounding loses no pixel: a height of 860 leaves 820,
  // split into 546 and 274.
  whole->setSizes({room * 2 / 3, room - room * 2 / 3});
  // Must come before the first RedrawNow, since DrawTimeChart attaches its series to these axes.
  MakeTimeAxes();

  redraw_.setSingleShot(true);
  // Starting a running timer begins its 40 ms anew, so the drawing comes 40 ms after the last
  // change of a burst, not after the first.
  redraw_.setInterval(40);
  connect(&redraw_, &QTimer::timeout, this, [this] { RedrawNow(); });
  RedrawNow();
}

void ViewerWindow::MakeToolBar() {
  auto* tools = addToolBar(QStringLiteral("View"));
  tools->setObjectName(QStringLiteral("viewerTools"));
  tools->addAction(QStringLiteral("Whole run"), this, [this] { ResetZoom(); });
  tools->addAction(QStringLiteral("Limits…"), this, [this] { AskLimits(); })
      ->setToolTip(QStringLiteral("Show and change each file's tolerance limits"));
  tools->addSeparator();
  // ChooseExport compares these words and, except for "report", uses them as the file's extension
  // too. A word it does not know would end in the CSV export.
  tools->addAction(QStringLiteral("Export PNG…"), this, [this] { ChooseExport("png"); });
  tools->addAction(QStringLiteral("Export PDF…"), this, [this] { ChooseExport("pdf"); });
  tools->addAction(QStringLiteral("Export range as CSV…"), this, [this] { ChooseExport("csv"); });
  tools->addAction(QStringLiteral("Report…"), this, [this] { ChooseExport("report"); })
      ->setToolTip(QStringLiteral("A PDF report of the shown range: files, statistics, charts and rule breaches"));
  tools->addSeparator();
  QAction* closing = tools->addAction(QStringLiteral("Close"), this, [this] { close(); });
  closing->setObjectName(QStringLiteral("viewerClose"));
  closing->setShortcut(Qt::Key_Escape);
  closing->setShortcutContext(Qt::WindowShortcut);
  closing->setToolTip(QStringLiteral("Close this window (Escape)"));
}

void ViewerWindow::MakeTimeChart() {
  timeChart_ = new QChart;
  UseShownLocale(timeChart_);
  // Qt's own legend has an entry per series, so limits drawn file by file would fill it;
  // FillTimeLegend names each kind once in timeLegend_ instead.
  timeChart_->legend()->setVisible(false);
  timeView_ = new ZoomChartView(timeChart_, this);
  timeView_->setMinimumHeight(kTimeChartLeast);
  timeLegend_ = new ChartLegend;
  timeLegend_->setObjectName(QStringLiteral("timeLegend"));
  // Legend and chart share one widget because ExportPdf scales and renders the two as a whole.
  timePane_ = new QWidget;
  auto* layout = new QVBoxLayout(timePane_);
  layout->setContentsMargins(0, 2, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(timeLegend_);
  layout->addWidget(timeView_, 1);
}

void ViewerWindow::MakeHistogram() {
  histChart_ = new QChart;
  UseShownLocale(histChart_);
  histView_ = new QChartView(histChart_);
  histView_->setRenderHint(QPainter::Antialiasing);
  histView_->setMinimumSize(320, kHistogramLeast);
}

void ViewerWindow::MakeStatistics() {
  table_ = new QTableWidget;
  // WriteReport copies the cells' text into the report, so a cell typed over here would be printed
  // there.
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->verticalHeader()->setVisible(false);
  limitsLabel_ = new QLabel;
  limitsLabel_->setObjectName(QStringLiteral("viewerLegend"));
  limitsLabel_->setTextFormat(Qt::RichText);
  limitsLabel_->setWordWrap(true);  // its long line must not widen the window past a small screen
}

void ViewerWindow::MakeColumnList() {
  columns_ = new QListWidget;
  columns_->setToolTip(QStringLiteral("Columns drawn beside GF, on the right axis"));
  for (int k = 0; k < kColumnKinds; ++k) {
    const Column c = Column(k);
    if (c == Column::Gf || !model_.Held(c)) continue;
    auto* item = new QListWidgetItem(QStringLiteral("%1 [%2]").arg(ColumnName(c), ColumnUnit(c)));
    // Columns left out above shift the rows, so a row's index is not its column's number. The item
    // carries the number, and ShowColumn finds the row by it.
    item->setData(Qt::UserRole, k);
    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    item->setCheckState(Qt::Unchecked);
    columns_->addItem(item);
  }
  columns_->setMaximumWidth(170);
  connect(columns_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    ShowColumn(Column(item->data(Qt::UserRole).toInt()), item->checkState() == Qt::Checked);
  });
}

QWidget* ViewerWindow::MakeTopArea() {
  // The column list belongs to the time chart: the control chart's tab has the whole width.
  auto* timeTab = new QSplitter(Qt::Horizontal);
  timeTab->addWidget(timePane_);
  auto* side = new QWidget;
  auto* sideLayout = new QVBoxLayout(side);
  sideLayout->setContentsMargins(0, 0, 0, 0);
  sideLayout->addWidget(new QLabel(QStringLiteral("Other columns:")));
  sideLayout->addWidget(columns_);
  timeTab->addWidget(side);
  timeTab->setStretchFactor(0, 1);
  timeTab->setCollapsible(0, false);
  // The control chart is made when its tab is first shown: most looks do not need it.
  tabs_ = new QTabWidget;
  tabs_->addTab(timeTab, QStringLiteral("GF over time"));
  // An empty page holds index 1 until ShowControlChart replaces it. The handler below and
  // RedrawNow know the control chart by that index, so a tab put before it would break both.
  tabs_->addTab(new QWidget, QStringLiteral("Control chart (I-MR)"));
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) {
    if (tab == 1) ShowControlChart();
  });
  return tabs_;
}

QWidget* ViewerWindow::MakeBottomArea() {
  auto* bottom = new QSplitter(Qt::Horizontal);
  bottom->addWidget(histView_);
  // ExportPdf reaches this widget as the parent of limitsLabel_ and renders it whole, so the label
  // and the table must stay together in it.
  auto* right = new QWidget;
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  rightLayout->addWidget(limitsLabel_);
  rightLayout->addWidget(table_);
  bottom->addWidget(right);
  bottom->setStretchFactor(0, 2);
  bottom->setStretchFactor(1, 3);
  bottom->setCollapsible(1, false);
  return bottom;
}

void ViewerWindow::MakeTimeAxes() {
  // The labels are the files' own clock, made by us: a date-time axis would show the
  // viewer's time zone and could not follow a clock change inside a file.
  xAxis_ = new QCategoryAxis;
  // Puts each label at its own time; by default it would stand in the middle of the stretch
  // between two labels' values.
  xAxis_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  xAxis_->setTitleText(QStringLiteral("Time"));
  yGf_ = new QValueAxis;
  yGf_->setTitleText(QStringLiteral("GF [%1]").arg(ColumnUnit(Column::Gf)));
  yOther_ = new QValueAxis;
  yOther_->setVisible(false);
  // The chart owns the axes from here on. A redraw removes the series but keeps these axes, so the
  // connection below holds for the chart's life.
  timeChart_->addAxis(xAxis_, Qt::AlignBottom);
  timeChart_->addAxis(yGf_, Qt::AlignLeft);
  timeChart_->addAxis(yOther_, Qt::AlignRight);
  KeepRoundTicks(timeChart_, yGf_, kGfDecimals);
  KeepRoundTicks(timeChart_, yOther_, 0);
  timeChart_->setMargins(QMargins(4, 4, 4, 4));
  connect(xAxis_, &QValueAxis::rangeChanged, this, [this](qreal a, qreal b) {
    // DrawTimeChart sets the flag while it moves the axis. Without this test every drawing would
    // feed its range back to the model and schedule the next one.
    if (updatingAxis_) return;  // our own SetRange
    model_.Follow(a, b);
    redraw_.start();
  });
}

void ViewerWindow::SetRange(double t0, double t1) {
  // The model answers whether a redraw is needed. The axis itself moves later, when the timer
  // fires and DrawTimeChart sets it from the model.
  if (model_.Zoom(t0, t1)) redraw_.start();
}

void ViewerWindow::ResetZoom() {
  if (model_.ShowWhole()) redraw_.start();
}

// Reached from a tick in the list and from callers in code; for the latter the loop brings the
// list's tick into line with the model.
void ViewerWindow::ShowColumn(Column c, bool shown) {
  model_.ShowColumn(c, shown);
  for (int i = 0; i < columns_->count(); ++i) {
    QListWidgetItem* item = columns_->item(i);
    if (item->data(Qt::UserRole).toInt() == int(c)) {
      // Setting the tick fires itemChanged, whose handler would call this method again for the
      // same column.
      const QSignalBlocker quiet(columns_);
      item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
    }
  }
  redraw_.start();
}

// Needs one entry per recording, in the same order: WriteReport reads limits()[i] for recording i
// without checking the size.
void ViewerWindow::SetLimits(std::vector<FileLimits> limits) {
  model_.SetLimits(std::move(limits));
  RedrawNow();
}

void ViewerWindow::AskLimits() {
  LimitsDialog dialog(model_.recordings(), model_.limits(), this);
  // The dialog blocks here until it is closed; a cancelled one leaves limits and charts as they
  // were.
  if (dialog.exec() == QDialog::Accepted) SetLimits(dialog.chosen());
}

ControlChartView* ViewerWindow::ShowControlChart() {
  if (!control_) {
    // Swapping the page changes the current tab, and the currentChanged handler would call this
    // method again in the middle of the swap.
    const QSignalBlocker quiet(tabs_);
    control_ = new ControlChartView(this);
    delete tabs_->widget(1);
    tabs_->insertTab(1, control_, QStringLiteral("Control chart (I-MR)"));
  }
  {
    const QSignalBlocker quiet(tabs_);
    // Needed even after a click on this tab: deleting the empty page made tab 0 current.
    tabs_->setCurrentIndex(1);
  }
  const auto [t0, t1] = model_.Range();
  // Drawn on every call, because RedrawNow passes over the control chart while another tab is in
  // front and its range may be old.
  control_->Show(t0, t1);
  return control_;
}

void ViewerWindow::RedrawNow() {
  // A redraw still waiting would only repeat this one, so it is dropped. Exports call this method
  // first, so that pictures and report match the model even within the timer's 40 ms.
  redraw_.stop();
  const auto [t0, t1] = model_.Range();
  if (control_ && tabs_->currentIndex() == 1) control_->Show(t0, t1);
  DrawTimeChart();
  DrawHistogram();
  FillStatistics();
  FillLegend();
}

}  // namespace vemo::viewer
