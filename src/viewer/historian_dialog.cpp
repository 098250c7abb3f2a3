/*
 * Lets the user pick historian values through a chain of queries: the station fills the sensor
 * list, and the selected sensors fill the run list. Load has to succeed before Ask, since it opens
 * the connection and fills the first station's lists. Database ids travel as item data beside the
 * shown texts, and Request reads them back from there. Each refill blocks the signals of the
 * widget it fills and then calls the next step itself, so that the step runs once.
 */
#include "viewer/historian_dialog.h"

#include <QComboBox>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "platform/dialogs.h"

namespace vemo::viewer {

namespace {
const char* const kTitle = "Open from historian";
constexpr int kId = Qt::UserRole;

// Takes microseconds since 1970, drops what is below a millisecond and shows local time, as the
// two time fields do.
QString TimeText(std::int64_t us) {
  return QDateTime::fromMSecsSinceEpoch(us / 1000).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}
}  // namespace

HistorianDialog::HistorianDialog(const std::string& conninfo, QWidget* parent)
    : QDialog(parent),
      conninfo_(conninfo),
      stations_(new QComboBox),
      sensors_(new QListWidget),
      runs_(new QComboBox),
      byRun_(new QRadioButton(QStringLiteral("&Run:"))),
      byRange_(new QRadioButton(QStringLiteral("&Time range, from:"))),
      from_(new QDateTimeEdit),
      to_(new QDateTimeEdit) {
  setWindowTitle(QString::fromLatin1(kTitle));
  sensors_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  sensors_->setToolTip(QStringLiteral("Several sensors overlay their lines"));
  const QDateTime now = QDateTime::currentDateTime();
  for (QDateTimeEdit* e : {from_, to_}) {
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    e->setCalendarPopup(true);
  }
  from_->setDateTime(now.addSecs(-3600));
  to_->setDateTime(now);
  // The time range is the starting choice because it works without any run.
  byRange_->setChecked(true);
  auto* form = new QFormLayout(this);
  form->addRow(QStringLiteral("&Station:"), stations_);
  form->addRow(QStringLiteral("S&ensors:"), sensors_);
  // As label widgets of the form both radio buttons get the dialog as parent, which is what makes
  // them exclude each other.
  form->addRow(byRun_, runs_);
  form->addRow(byRange_, from_);
  form->addRow(QStringLiteral("&Up to:"), to_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel);
  form->addRow(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(stations_, &QComboBox::currentIndexChanged, this, [this] { StationChosen(); });
  connect(sensors_, &QListWidget::itemSelectionChanged, this, [this] { SensorsChosen(); });
  // activated comes only from the user's own choice, so refilling the list in SensorsChosen does
  // not switch the dialog from range to run.
  connect(runs_, &QComboBox::activated, this, [this] { byRun_->setChecked(true); });
}

void HistorianDialog::Failed(const std::string& why) {
  MessagePopup(kTitle, "The historian's database cannot be read:\n" + why);
}

bool HistorianDialog::Load() {
  std::string why = query_.Open(conninfo_);
  std::vector<historian::StationRow> stations;
  // Asked only once the connection is open; why keeps the first error, and an empty text means
  // success.
  if (why.empty()) why = query_.Stations(&stations);
  if (!why.empty()) {
    Failed(why);
    return false;
  }
  if (stations.empty()) {
    MessagePopup(kTitle, "The historian holds no station's values yet.");
    return false;
  }
  // The first item added to an empty combo box becomes current and would signal StationChosen in
  // the middle of the fill; the call below does it once, after all stations are in.
  QSignalBlocker block(stations_);
  for (const historian::StationRow& s : stations) stations_->addItem(QString::fromStdString(s.name), s.id);
  StationChosen();
  return true;
}

void HistorianDialog::StationChosen() {
  sensors_->clear();
  std::vector<historian::SensorRow> sensors;
  if (std::string why = query_.Sensors(stations_->currentData().toInt(), &sensors); !why.empty()) return Failed(why);
  {
    // Covers the fill and the first selection; it ends with this scope, before SensorsChosen is
    // called directly.
    QSignalBlocker block(sensors_);
    for (const historian::SensorRow& s : sensors) {
      auto* item = new QListWidgetItem(
          s.number ? QStringLiteral("%1 (sensor %2)").arg(QString::fromStdString(s.name)).arg(s.number)
                   : QString::fromStdString(s.name),
          sensors_);
      item->setData(kId, s.id);
    }
    // Starts with one sensor selected, so that its runs are listed at once.
    if (sensors_->count()) sensors_->item(0)->setSelected(true);
  }
  SensorsChosen();
}

void HistorianDialog::SensorsChosen() {
  runs_->clear();
  for (int i = 0; i < sensors_->count(); ++i) {
    QListWidgetItem* item = sensors_->item(i);
    if (!item->isSelected()) continue;
    std::vector<historian::RunRow> runs;
    if (std::string why = query_.Runs(item->data(kId).toInt(), &runs); !why.empty()) return Failed(why);
    // A run without values shows dashes, as its first and last times would mean nothing. The
    // item's data holds the run's id for Request.
    for (const historian::RunRow& r : runs)
      runs_->addItem(QStringLiteral("%1: %2, %3 values (%4 … %5)")
                         .arg(item->text(), TimeText(r.startUs))
                         .arg(r.values)
                         .arg(r.values ? TimeText(r.firstUs) : QStringLiteral("-"),
                              r.values ? TimeText(r.lastUs) : QStringLiteral("-")),
                     QVariant::fromValue(qlonglong(r.id)));
  }
  // With no run to pick, the choice falls back to the time range, so a disabled button does not
  // stay checked.
  byRun_->setEnabled(runs_->count() > 0);
  if (!runs_->count()) byRange_->setChecked(true);
}

HistorianRequest HistorianDialog::Request() const {
  HistorianRequest request;
  request.conninfo = conninfo_;
  // A chosen run is enough by itself: sensors and times stay at their defaults, and Ask accepts
  // the request without checking them.
  if (byRun_->isChecked() && runs_->currentIndex() >= 0) {
    request.runs.push_back(runs_->currentData().toLongLong());
    return request;
  }
  for (int i = 0; i < sensors_->count(); ++i)
    if (sensors_->item(i)->isSelected()) request.sensors.push_back(sensors_->item(i)->data(kId).toInt());
  // Qt gives milliseconds, the request holds microseconds.
  request.fromUs = from_->dateTime().toMSecsSinceEpoch() * 1000;
  request.toUs = to_->dateTime().toMSecsSinceEpoch() * 1000;
  return request;
}

// Shows the dialog again after a message, with the entries kept, until the request is usable or
// the user cancels. *request is overwritten on each Open, so it counts only when the result is
// true.
bool HistorianDialog::Ask(HistorianRequest* request) {
  for (;;) {
    // Tested before exec, so that a process whose dialogs cannot be seen returns instead of
    // waiting for an answer.
    if (!DialogsCanBeSeen() || exec() != QDialog::Accepted) return false;
    *request = Request();
    if (!request->runs.empty()) return true;
    if (request->sensors.empty())
      MessagePopup(kTitle, "Pick one or more sensors.");
    else if (request->fromUs >= request->toUs)
      MessagePopup(kTitle, "The time range ends before it begins.");
    else
      return true;
  }
}

}  // namespace vemo::viewer
