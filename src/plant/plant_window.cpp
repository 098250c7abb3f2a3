/*
 * Shows the plant as a table and keeps it current by polling. A timer calls Refresh, which takes
 * the messages the feed has gathered, gives each to the model and lets ShowRows rebuild rows_ and
 * write the cells that differ. OpenLastHour looks table rows up in rows_ by index, so the two must
 * stay in the same order. With a settings error there is neither feed nor timer, and the window
 * shows that error alone.
 */
#include "plant/plant_window.h"

#include <QAction>
#include <QBrush>
#include <QColor>
#include <QCoreApplication>
#include <QDateTime>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "monitor/capability.h"
#include "monitor/control_chart.h"
#include "platform/dialogs.h"
#include "platform/timeutil.h"
#include "viewer/viewer.h"

namespace vemo::plant {

namespace {
const QColor kRed(255, 0, 0), kAmber(0xFF, 0xBF, 0x00), kGreen(0, 255, 0), kGrey(128, 128, 128);

// NaN stands for a figure that is not there and becomes a dash. The decimal sign follows the
// locale: 1.5 reads 1.50 or 1,50.
QString Number(double v) { return std::isnan(v) ? QStringLiteral("–") : QLocale().toString(v, 'f', 2); }

// The unit changes at two minutes and at two hours, and the divisions drop the remainder: 119999
// ms gives 119 s, 120000 ms gives 2 min, 7199 s still gives 119 min and 7200 s gives 2 h. A
// negative age means that no value has come.
QString Age(long long ms) {
  if (ms < 0) return QStringLiteral("none yet");
  const long long s = ms / 1000;
  if (s < 120) return QStringLiteral("%1 s ago").arg(s);
  if (s < 7200) return QStringLiteral("%1 min ago").arg(s / 60);
  return QStringLiteral("%1 h ago").arg(s / 3600);
}

QString RunText(const std::string& run) {
  if (run.empty()) return QStringLiteral("?");
  if (run == "started" || run == "continued") return QStringLiteral("running");
  return QString::fromStdString(run);
}

// An unknown grade leaves the switch and yields an invalid colour, which ShowRows takes as no
// background.
QColor GradeColour(const SensorRow& r) {
  switch (GradeOf({r.cp, r.cpk})) {
    case CapabilityGrade::Poor: return kRed;
    case CapabilityGrade::Marginal: return kAmber;
    case CapabilityGrade::Capable: return kGreen;
    case CapabilityGrade::Unknown: break;
  }
  return {};
}

struct Cell {
  QString text;
  QColor background;  // invalid: none
};

// Works from the row alone, so ShowRows can compare the result with what the table holds. Without
// a value the GF, tolerance and rule cells show a dash whatever their fields contain; mean and Cpk
// get theirs from Number when they are NaN.
Cell CellOf(const SensorRow& r, int column) {
  const bool value = r.hasValue;
  switch (column) {
    case kStation: return {QString::fromStdString(r.station), {}};
    // Sensor 0 marks a row without a sensor. Refresh leaves such rows out of its count and
    // OpenLastHour skips them.
    case kSensor: return {r.sensor ? QString::number(r.sensor) : QStringLiteral("–"), {}};
    case kName: return {QString::fromStdString(r.name), {}};
    case kConnection:
      if (r.connection == Connection::Online) return {QStringLiteral("online"), {}};
      if (r.connection == Connection::Offline) return {QStringLiteral("OFFLINE"), kRed};
      return {QStringLiteral("?"), {}};
    case kRun: return {RunText(r.run), {}};
    case kGf: return {value ? Number(r.gf) : QStringLiteral("–"), {}};
    case kInTolerance:
      if (!value) return {QStringLiteral("–"), {}};
      return r.inTolerance ? Cell{QStringLiteral("yes"), kGreen} : Cell{QStringLiteral("NO"), kRed};
    case kMean: return {Number(r.mean), {}};
    case kCpk: return {Number(r.cpk), value ? GradeColour(r) : QColor()};
    case kRule:
      if (!value || r.rule == 0) return {QStringLiteral("–"), {}};
      return {QStringLiteral("Rule %1: %2").arg(r.rule).arg(QString::fromUtf8(RuleText(r.rule))), kAmber};
    case kLastValue: return {(r.stale ? QStringLiteral("STALE, ") : QString()) + Age(r.ageMs), r.stale ? kAmber : QColor()};
  }
  return {};
}
}  // namespace

PlantWindow::PlantWindow(const historian::HistorianSettings& settings, const std::string& settingsError,
                         QWidget* parent)
    : QMainWindow(parent), settings_(settings), model_(settings.topicRoot) {
  setWindowTitle(QStringLiteral("VEMO Monitoring – Plant"));
  // Closing deletes the window together with its feed and timer, so it has to be created with new.
  setAttribute(Qt::WA_DeleteOnClose);
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  link_ = new QLabel(central);
  link_->setWordWrap(true);
  link_->setObjectName("PLANT_LINK");
  layout->addWidget(link_);
  table_ = new QTableWidget(0, kColumns, central);
  table_->setObjectName("PLANT_TABLE");
  table_->setHorizontalHeaderLabels({"Station", "Sensor", "Name", "Connection", "Run", "GF", "In tol.", "Mean", "Cpk",
                                     "Rule breach", "Last value"});
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);  // several lines to compare
  table_->verticalHeader()->setVisible(false);
  table_->setWordWrap(false);
  table_->resizeColumnsToContents();  // the headers' widths until rows come
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->setToolTip(QStringLiteral("Double click a sensor (or press Enter on it): its last hour from the historian; select several "
                                "(Ctrl or Shift) to compare their lines in one viewer"));
  layout->addWidget(table_, 1);
  auto* hint = new QLabel(
      QStringLiteral("Live from the broker. Stale: a running sensor that sent nothing for a minute. Double click a "
                     "sensor, or press Enter on it, for its last hour from the historian; select several (Ctrl, "
                     "Shift) to compare them in one viewer. Ctrl+W closes the view."),
      central);
  hint->setWordWrap(true);
  layout->addWidget(hint);
  setCentralWidget(central);
  resize(1000, 560);

  auto* close = new QAction(QStringLiteral("Close"), this);
  close->setShortcut(QKeySequence::Close);
  connect(close, &QAction::triggered, this, &QWidget::close);
  addAction(close);
  connect(table_, &QTableWidget::cellActivated, this, [this](int row, int) { OpenLastHour(row); });
  // Returning here leaves feed_ null, which makes a later call of Refresh do nothing, so the error
  // text stays.
  if (!settingsError.empty()) {
    link_->setText(QString::fromStdString("The plant's settings cannot be read: " + settingsError));
    link_->setStyleSheet("color: #c80000");
    return;
  }
  historian::BrokerSettings broker = settings.broker;
  // The client id below is made anew for each window, so there is no earlier session to take up
  // again.
  broker.cleanSession = true;
  // One view per process: several views (or a view and a historian) never take each
  // other's connection.
  broker.clientId = "vemo-plant-" + std::to_string(QCoreApplication::applicationPid()) + "-" +
                    std::to_string(WallClockMs() % 100000);
  feed_ = std::make_unique<PlantFeed>(broker, model_.Filters());
  timer_ = new QTimer(this);
  connect(timer_, &QTimer::timeout, this, &PlantWindow::Refresh);
  timer_->start(500);
  // Fills the window at once instead of half a second later, at the first tick.
  Refresh();
}

PlantWindow::~PlantWindow() = default;

QString PlantWindow::linkText() const { return link_->text(); }

// One clock reading serves the whole pass: the messages are taken in and the ages measured against
// the same time. A refused message is counted and its reason kept, and the rest of the batch still
// goes in.
void PlantWindow::Refresh() {
  if (!feed_) return;
  std::vector<historian::BrokerMessage> came;
  const FeedState state = feed_->Take(&came);
  const long long now = WallClockMs();
  for (const historian::BrokerMessage& m : came)
    if (std::string why = model_.Take(m.topic, m.payload, now); !why.empty()) {
      ++refused_;
      lastRefusal_ = m.topic + ": " + why;
    }
  ShowRows(now);
  const std::string where = settings_.broker.host + ":" + std::to_string(settings_.broker.port);
  int sensors = 0;
  // Adds 1 for each row with a sensor: rows with sensors 0, 1 and 2 count as 2.
  for (const SensorRow& r : rows_) sensors += r.sensor != 0;
  // Without a connection the feed's note takes the place of the broker text, while the counts
  // still come from what the model holds.
  std::string text = state.connected ? "Broker " + where + ": connected" : state.note;
  text += " · " + std::to_string(model_.stations()) + " station(s), " + std::to_string(sensors) + " sensor(s)";
  if (refused_) text += " · " + std::to_string(refused_) + " message(s) not understood, the last: " + lastRefusal_;
  link_->setText(QString::fromStdString(text));
  link_->setStyleSheet(state.connected ? QString() : QStringLiteral("color: #c80000"));
}

void PlantWindow::ShowRows(long long nowMs) {
  rows_ = model_.Rows(nowMs);
  table_->setRowCount(int(rows_.size()));
  for (int i = 0; i < int(rows_.size()); ++i) {
    const SensorRow& r = rows_[std::size_t(i)];
    // Old figures stay readable but turn grey, so they are not taken for live ones.
    const bool faded = r.stale || r.connection == Connection::Offline;
    for (int c = 0; c < kColumns; ++c) {
      QTableWidgetItem* item = table_->item(i, c);
      // New rows come without items. The alignment is set once here, as later passes reuse the
      // item.
      if (!item) {
        item = new QTableWidgetItem;
        if (c == kGf || c == kMean || c == kCpk) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (c == kSensor || c == kInTolerance) item->setTextAlignment(Qt::AlignCenter);
        table_->setItem(i, c, item);
      }
      const Cell cell = CellOf(r, c);
      // Only what changed: a plant of many lines repaints little twice a second.
      if (item->text() != cell.text) item->setText(cell.text);
      // The empty brush matters: it removes an earlier colour, for example the red of NO once the
      // cell shows a dash.
      const QBrush background = cell.background.isValid() ? QBrush(cell.background) : QBrush();
      if (item->background() != background) item->setBackground(background);
      // Cells with a colour of their own keep the normal text colour: in an offline row the
      // OFFLINE cell stays plain on red while uncoloured cells turn grey.
      const QBrush foreground = faded && !cell.background.isValid() ? QBrush(kGrey) : QBrush();
      if (item->foreground() != foreground) item->setForeground(foreground);
    }
  }
  // A column grows when a text longer than any before it comes (a Cpk once there are
  // enough values, a rule's text); measuring every cell of a large plant twice a second
  // would cost more than the view.
  for (int c = 0; c < kColumns; ++c) {
    // Characters stand in for width. The remembered length only grows, so a column whose longest
    // text goes from 8 to 12 characters is fitted once, and going back to 8 changes nothing.
    int longest = 0;
    for (int i = 0; i < int(rows_.size()); ++i) longest = std::max(longest, int(table_->item(i, c)->text().size()));
    if (longest > longestText_[std::size_t(c)]) {
      longestText_[std::size_t(c)] = longest;
      table_->resizeColumnToContents(c);
    }
  }
}

void PlantWindow::OpenLastHour(int row) {
  if (row < 0 || row >= int(rows_.size())) return;
  std::vector<int> chosen;
  const QModelIndexList selected = table_->selectionModel()->selectedRows();
  for (const QModelIndex& i : selected) chosen.push_back(i.row());
  // With rows 2 and 5 selected, activating 5 opens both, while activating 7 opens 7 alone.
  if (std::find(chosen.begin(), chosen.end(), row) == chosen.end()) chosen = {row};
  // Puts the sensors in table order, whatever order the selection reports.
  std::sort(chosen.begin(), chosen.end());
  std::vector<viewer::StationSensor> sensors;
  for (int r : chosen)
    if (r < int(rows_.size()) && rows_[std::size_t(r)].sensor != 0)
      sensors.push_back({rows_[std::size_t(r)].station, rows_[std::size_t(r)].sensor});
  // Reached when only rows without a sensor were chosen; there is nothing to open then.
  if (sensors.empty()) return;
  if (settings_.database.empty()) {
    MessagePopup("Open from historian",
                 "The plant's settings name no database (database = … in historian.conf): the historian's values "
                 "cannot be opened.");
    return;
  }
  // The viewer is given microseconds, the clock gives milliseconds. An hour is 3,600,000,000 of
  // them, more than 32 bits hold, hence the 64-bit arithmetic.
  const std::int64_t now = std::int64_t(WallClockMs()) * 1000;
  constexpr std::int64_t kHourUs = 3600LL * 1000000;
  // A minute beyond now: a station whose clock runs a little ahead of this PC's.
  viewer::OpenHistorianSensors(settings_.database, sensors, now - kHourUs, now + 60LL * 1000000);
}

}  // namespace vemo::plant
