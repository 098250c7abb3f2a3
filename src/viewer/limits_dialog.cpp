/*
 * Shows one table row per recording and turns the edited texts back into limits. Row i belongs to
 * recording i and to limits_[i], so the rows must keep their order. Closing with OK checks all
 * rows on a copy first and replaces the stored limits only when each row can be read.
 */
#include "viewer/limits_dialog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include "platform/dialogs.h"

namespace vemo::viewer {

namespace {
// The table's column numbers; the heading labels in the constructor follow the same order.
enum { kFile, kLower, kUpper, kSource };

// In the operator's locale, as the window shows numbers (what is typed may have either
// separator).
QString Field(double v) {
  // A missing limit shows as an empty field, which LimitsFromEntry reads back as an open side.
  if (!std::isfinite(v)) return QString();
  QLocale locale;
  // A group separator would change the value on reading back: 1234 shown as "1,234" has a lone
  // comma, which ParseNumber takes for a decimal point.
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale.toString(v, 'g', 12);
}

// NaN is unequal even to itself, so two open sides need their own test.
bool Same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }
}  // namespace

LimitsDialog::LimitsDialog(const std::vector<Recording>& recordings, std::vector<FileLimits> limits, QWidget* parent)
    : QDialog(parent), limits_(std::move(limits)), table_(new QTableWidget) {
  setWindowTitle(QStringLiteral("Limits"));
  // Gives each recording an entry: missing ones start without limits, surplus ones are dropped.
  limits_.resize(recordings.size());
  table_->setColumnCount(4);
  table_->setHorizontalHeaderLabels(
      {QStringLiteral("File"), QStringLiteral("Lower limit"), QStringLiteral("Upper limit"), QStringLiteral("From")});
  table_->verticalHeader()->setVisible(false);
  table_->setRowCount(int(recordings.size()));
  for (std::size_t i = 0; i < recordings.size(); ++i) {
    const int row = int(i);
    auto* file = new QTableWidgetItem(
        QStringLiteral("%1 (%2)").arg(QString::fromStdString(recordings[i].sensorName),
                                      QFileInfo(QString::fromStdString(recordings[i].path)).fileName()));
    // Enabled but not editable; accept uses this text to name the file in its message.
    file->setFlags(Qt::ItemIsEnabled);
    table_->setItem(row, kFile, file);
    table_->setItem(row, kLower, new QTableWidgetItem(Field(limits_[i].limits.lower)));
    table_->setItem(row, kUpper, new QTableWidgetItem(Field(limits_[i].limits.upper)));
    auto* source = new QTableWidgetItem(QString::fromLatin1(SourceText(limits_[i].source)));
    source->setFlags(Qt::ItemIsEnabled);
    table_->setItem(row, kSource, source);
  }
  table_->resizeColumnsToContents();
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &LimitsDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &LimitsDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Each file's limits of GF; an empty field leaves that side open.")));
  layout->addWidget(table_);
  layout->addWidget(buttons);
  resize(620, 140 + 30 * int(recordings.size()));
}

void LimitsDialog::accept() {
  std::vector<FileLimits> entered = limits_;
  for (std::size_t i = 0; i < entered.size(); ++i) {
    const int row = int(i);
    std::string problem;
    const auto l = LimitsFromEntry(table_->item(row, kLower)->text().toStdString(),
                                   table_->item(row, kUpper)->text().toStdString(), &problem);
    if (!l) {
      MessagePopup("Limits",
                   table_->item(row, kFile)->text().toStdString() + ": " + problem + " The limits are unchanged.");
      // Returns without calling QDialog::accept, so the dialog stays open with the typed texts,
      // and rows already read are dropped with the copy.
      return;
    }
    // An untouched row keeps its source: limits of 82 and 92 from the header remain the header's,
    // and only changed ones count as entered.
    if (Same(l->lower, entered[i].limits.lower) && Same(l->upper, entered[i].limits.upper)) continue;
    // Clearing both fields means no limits at all, so the source becomes None.
    entered[i] = {*l, l->any() ? LimitsSource::Entered : LimitsSource::None};
  }
  limits_ = std::move(entered);
  QDialog::accept();
}

}  // namespace vemo::viewer
