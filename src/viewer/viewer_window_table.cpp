// The window's statistics table and its legend of the files.
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QTableWidget>
#include <cmath>

#include "viewer/chart_series.h"
#include "viewer/viewer_window.h"

namespace vemo::viewer {

namespace {
// Shown as the panels show numbers: in the operator's locale (files and exports stay in C).
QString Number(double v, int decimals = 3) {
  // NaN comes out as an en dash, so a value that is not a number still shows as something other
  // than an empty cell.
  return std::isnan(v) ? QStringLiteral("\u2013") : ShownLocale().toString(v, 'f', decimals);
}
}  // namespace

// Writes two rows for a recording, first the whole file, then the shown range. Recordings,
// statistics and limits are read with the same index i, so the model has to keep the three lists
// in the same order and at least as long as the recordings.
void ViewerWindow::FillStatistics() {
  const QStringList heads = {QStringLiteral("File"), QStringLiteral("Values"),        QStringLiteral("Count"),
                             QStringLiteral("Mean"), QStringLiteral("Std. dev."),     QStringLiteral("Min"),
                             QStringLiteral("Max"),  QStringLiteral("% out of tol."), QStringLiteral("Cp"),
                             QStringLiteral("Cpk")};
  const std::vector<Recording>& recordings = model_.recordings();
  const std::vector<FileStatistics> statistics = model_.StatisticsRows();
  table_->setColumnCount(int(heads.size()));
  table_->setHorizontalHeaderLabels(heads);
  // Recording i takes rows 2i and 2i + 1: three files give six rows, the third file on rows 4 and
  // 5.
  table_->setRowCount(int(2 * recordings.size()));
  for (std::size_t i = 0; i < recordings.size(); ++i) {
    const Recording& r = recordings[i];
    const FileStatistics& f = statistics[i];
    const Limits& limits = model_.limits()[i].limits;
    const Statistics* rows[2] = {&f.whole, &f.shown};
    for (int w = 0; w < 2; ++w) {
      const Statistics& s = *rows[w];
      const int row = int(2 * i) + w;
      // Without a GF column, or with a count of 0, the cells from the mean on stay empty while the
      // count is still written. The share out of tolerance also needs a limit to be set.
      const bool none = !f.hasGf || s.count == 0;
      const QStringList cells = {QString::fromStdString(r.sensorName),
                                 w == 0 ? QStringLiteral("whole file") : QStringLiteral("shown range"),
                                 QString::number(s.count),
                                 none ? QString() : Number(s.mean),
                                 none ? QString() : Number(s.stdDev),
                                 none ? QString() : Number(s.min, 1),
                                 none ? QString() : Number(s.max, 1),
                                 none || !limits.any() ? QString() : Number(s.percentOut, 2),
                                 none ? QString() : Number(s.cp, 2),
                                 none ? QString() : Number(s.cpk, 2)};
      for (int c = 0; c < int(cells.size()); ++c) {
        // The table takes ownership in setItem and deletes the item that was in the cell before,
        // so filling it again leaks nothing.
        auto* item = new QTableWidgetItem(cells[c]);
        if (c == 0) item->setForeground(FileColor(i));
        if (c >= 2) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Replaces the row's range name, so both rows of such a file tell why their numbers are
        // empty.
        if (!f.hasGf && c == 1) item->setText(QStringLiteral("no GF column"));
        table_->setItem(row, c, item);
      }
    }
  }
  // Comes last because the widths are measured from the cells just filled.
  table_->resizeColumnsToContents();
}

// Builds one line of rich text per file. Sensor and file names are escaped, or a name with < or &
// in it would be read as markup.
void ViewerWindow::FillLegend() {
  // The legend of the files: colour, sensor, file and limits; exports show it too.
  QString legend;
  // One file with limits is enough to show the formulas in place of the hint.
  bool anyLimits = false;
  for (std::size_t i = 0; i < model_.recordings().size(); ++i) {
    const Recording& r = model_.recordings()[i];
    const FileLimits& l = model_.limits()[i];
    anyLimits = anyLimits || l.limits.any();
    // The texts go in with a single arg call, so a file name that itself contains %1 is not taken
    // for a place marker.
    legend += QStringLiteral("<span style=\"color:%1\">\u25A0 %2</span> %3: limits %4%5<br>")
                  .arg(FileColor(i).name(), QString::fromStdString(r.sensorName).toHtmlEscaped(),
                       QFileInfo(QString::fromStdString(r.path)).fileName().toHtmlEscaped(),
                       QString::fromStdString(LimitsText(l.limits, ShownDecimalPoint())),
                       l.limits.any() ? QStringLiteral(" (%1)").arg(SourceText(l.source)) : QString());
  }
  // With U = 10, L = 4, mean 8 and s = 0.5, Cp is 6 / 3 = 2 and Cpk is min(2, 4) / 1.5 = 1.33.
  legend += anyLimits ? QStringLiteral("Cp = (U \u2212 L) / 6s, Cpk = min(U \u2212 mean, mean \u2212 L) / 3s.")
                      : QStringLiteral("No tolerance limits: use Limits\u2026 for % out of tolerance, Cp and Cpk.");
  limitsLabel_->setText(legend);
}

}  // namespace vemo::viewer
