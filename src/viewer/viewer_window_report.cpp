// The run report of the shown range: an A4 PDF of several pages laid out here, its text
// drawn as text and its charts as the window's own charts drawn to the page's size.
#include <QAbstractItemModel>
#include <QChart>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <algorithm>
#include <cmath>

#include "platform/files.h"
#include "viewer/chart_legend.h"
#include "viewer/chart_series.h"
#include "viewer/control_chart_view.h"
#include "viewer/csv_export.h"
#include "viewer/viewer_window.h"

namespace vemo::viewer {

namespace {
// Page coordinates are the screen's pixels (96 per inch): the charts keep the proportions
// of their text and lines as the window draws them. The PDF stays vector either way.
constexpr int kReportDpi = 96;
constexpr double kMarginMm = 14;
constexpr double kFooterHeight = 24;
const QColor kRuleColor(200, 200, 200);

QFont ReportFont(double points, bool bold = false) {
  QFont f;
  f.setPointSizeF(points);
  f.setBold(bold);
  // No ligatures: "file" stays four letters for whoever searches or copies the PDF's text.
  f.setStyleStrategy(QFont::PreferNoShaping);
  return f;
}

// "2010-03-15 14:00:01": the file's own clock, with its date.
QString ClockText(double clockSeconds) {
  QString t = QString::fromStdString(IsoTime(clockSeconds));
  t.replace(QLatin1Char('T'), QLatin1Char(' '));
  return t;
}

struct TableColumns {
  QStringList heads;
  std::vector<double> widths;
  int rightFrom = 0;  // columns from this one on are right-aligned
};

// Lays the report out on pages. It runs twice: once without a painter to count the pages,
// then painting, so that every footer can say "Page n of N".
class ReportPages {
 public:
  ReportPages(QPaintDevice* device, QPdfWriter* pdf, QPainter* painter, QRectF page, int pages, QString footer)
      : device_(device), pdf_(pdf), painter_(painter), page_(page), pages_(pages), footer_(std::move(footer)) {
    y_ = page_.top();
  }

  bool painting() const { return painter_ != nullptr; }
  double width() const { return page_.width(); }
  double left() const { return page_.left(); }
  QFontMetricsF Metrics(const QFont& f) const { return QFontMetricsF(f, device_); }

  // Room for `height` more: a new page when the rest of this one is too short.
  void Need(double height) {
    if (y_ + height > Bottom() && y_ > page_.top()) NewPage();
  }
  void NewPage() {
    Footer();
    if (painter_) pdf_->newPage();
    ++page_number_;
    y_ = page_.top();
  }
  void Gap(double h) { y_ = std::min(y_ + h, Bottom()); }
  // Takes a block of the given height at the place reached (after Need).
  QRectF Take(double height) {
    const QRectF r(page_.left(), y_, page_.width(), height);
    y_ += height;
    return r;
  }

  // Text over the page's width, wrapped at words, on the next page when it does not fit.
  void Text(const QString& text, const QFont& font, const QColor& color = Qt::black, double indent = 0) {
    const double w = page_.width() - indent;
    const QRectF box = Metrics(font).boundingRect(QRectF(0, 0, w, 1e6), Qt::TextWordWrap, text);
    Need(box.height());
    const QRectF r = Take(box.height()).adjusted(indent, 0, 0, 0);
    if (!painter_) return;
    painter_->setFont(font);
    painter_->setPen(color);
    painter_->drawText(r, Qt::TextWordWrap, text);
  }
  // A heading on the page of what follows it: `keepWith` of it, at least three lines.
  void Heading(const QString& text, const QColor& color = Qt::black, double keepWith = 0) {
    const double h = Metrics(ReportFont(11, true)).height();
    Need(h + 11 + std::max(keepWith, 3 * h));
    Gap(8);
    Text(text, ReportFont(11, true), color);
    Gap(3);
  }

  // A table whose head comes again on every page it continues on. The cells' colours:
  // the first column's per row, when given.
  void Table(const TableColumns& columns, const std::vector<QStringList>& rows, const QFont& font,
             const std::vector<QColor>& firstColors = {}) {
    const QFontMetricsF fm = Metrics(font);
    const double rowHeight = fm.height() * 1.35;
    const QFont bold = [&] {
      QFont b = font;
      b.setBold(true);
      return b;
    }();
    auto head = [&] {
      const QRectF r = Take(rowHeight);
      if (painter_) Row(r, columns, columns.heads, bold, Qt::black, true);
    };
    Need(2 * rowHeight);
    head();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (y_ + rowHeight > Bottom()) {
        NewPage();
        head();
      }
      const QRectF r = Take(rowHeight);
      if (!painter_) continue;
      if (i % 2 == 1) painter_->fillRect(r, QColor(244, 244, 244));
      Row(r, columns, rows[i], font, i < firstColors.size() ? firstColors[i] : QColor(Qt::black), false);
    }
  }

  // Column widths for the cells' widest text, spread over the page's width when narrower.
  TableColumns Columns(const QStringList& heads, const std::vector<QStringList>& rows, const QFont& font,
                       int rightFrom) const {
    TableColumns c{heads, {}, rightFrom};
    QFont bold = font;
    bold.setBold(true);
    const QFontMetricsF fm = Metrics(font), fb = Metrics(bold);
    for (int k = 0; k < int(heads.size()); ++k) {
      double w = fb.horizontalAdvance(heads[k]);
      for (const QStringList& row : rows)
        if (k < int(row.size())) w = std::max(w, fm.horizontalAdvance(row[k]));
      c.widths.push_back(w + 2 * kCellPad);
    }
    double sum = 0;
    for (double w : c.widths) sum += w;
    const double stretch = sum > 0 ? page_.width() / sum : 1;
    // A narrow table stays narrow (a little air between its columns); a wide one is fitted.
    const double factor = sum > page_.width() ? stretch : std::min(stretch, 1.25);
    for (double& w : c.widths) w *= factor;
    return c;
  }

  // A chart drawn into a block of the page at its logical size there; the window's view
  // keeps its own size.
  void Chart(QChart* chart, double height) {
    Need(height);
    const QRectF target = Take(height);
    if (!painter_) return;
    const QSizeF before = chart->size();
    Settle(chart, target.size());
    chart->scene()->render(painter_, target, QRectF(chart->scenePos(), target.size()));
    Settle(chart, before);
  }

  // The chart at `size` with everything that follows from it done now: the axes' ticks
  // follow the plot's size and renew their labels, whose old items would otherwise still
  // be drawn where the window had them.
  static void Settle(QChart* chart, QSizeF size) {
    chart->resize(size);
    for (int turn = 0; turn < 2; ++turn) {
      if (chart->layout()) chart->layout()->activate();
      QCoreApplication::sendPostedEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

  // A chart's legend as one flowing line of samples and texts.
  void Legend(const std::vector<LegendEntry>& entries) {
    const QFont font = ReportFont(8);
    const QFontMetricsF fm = Metrics(font);
    const double h = fm.height() + 4, sample = 22;
    double x = page_.left();
    Need(h);
    QRectF line = Take(h);
    for (const LegendEntry& e : entries) {
      const double w = sample + 4 + fm.horizontalAdvance(e.text) + 14;
      if (x + w > page_.right() && x > page_.left()) {
        Need(h);
        line = Take(h);
        x = page_.left();
      }
      if (painter_) {
        const double mid = line.center().y();
        painter_->save();
        painter_->setRenderHint(QPainter::Antialiasing);
        if (e.sample == LegendEntry::kLine) {
          painter_->setPen(e.pen);
          painter_->drawLine(QPointF(x, mid), QPointF(x + sample, mid));
        } else if (e.sample == LegendEntry::kBox) {
          painter_->setPen(e.pen);
          painter_->setBrush(e.brush);
          painter_->drawRect(QRectF(x + 2, mid - 5, sample - 4, 10));
        } else {
          painter_->setPen(Qt::NoPen);
          painter_->setBrush(e.brush.style() == Qt::NoBrush ? QBrush(e.pen.color()) : e.brush);
          painter_->drawEllipse(QPointF(x + sample / 2, mid), 4, 4);
        }
        painter_->restore();
        painter_->setFont(font);
        painter_->setPen(Qt::black);
        painter_->drawText(QRectF(x + sample + 4, line.top(), w, h), Qt::AlignLeft | Qt::AlignVCenter, e.text);
      }
      x += w;
    }
  }

  // The last page's footer; the number of pages laid out.
  int Finish() {
    Footer();
    return page_number_;
  }

 private:
  static constexpr double kCellPad = 5;

  double Bottom() const { return page_.bottom() - kFooterHeight; }

  void Row(const QRectF& r, const TableColumns& c, const QStringList& cells, const QFont& font, const QColor& first,
           bool head) {
    painter_->setFont(font);
    double x = r.left();
    for (int k = 0; k < int(c.widths.size()); ++k) {
      const QRectF cell(x + kCellPad, r.top(), c.widths[k] - 2 * kCellPad, r.height());
      painter_->setPen(k == 0 ? first : QColor(Qt::black));
      const Qt::Alignment align = (k >= c.rightFrom ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
      if (k < int(cells.size())) painter_->drawText(cell, align, cells[k]);
      x += c.widths[k];
    }
    if (head) {
      painter_->setPen(QPen(Qt::black, 0.8));
      painter_->drawLine(QPointF(r.left(), r.bottom()), QPointF(x, r.bottom()));
    }
  }

  void Footer() {
    if (!painter_) return;
    const QRectF r(page_.left(), page_.bottom() - kFooterHeight + 6, page_.width(), kFooterHeight - 6);
    painter_->setPen(QPen(kRuleColor, 0.8));
    painter_->drawLine(r.topLeft(), r.topRight());
    painter_->setFont(ReportFont(8));
    painter_->setPen(Qt::black);
    const QString number = QStringLiteral("Page %1 of %2").arg(page_number_).arg(pages_);
    painter_->drawText(r, Qt::AlignRight | Qt::AlignBottom, number);
    // A long list of names gives way to the page number.
    const QFontMetricsF metrics(painter_->font(), device_);
    const double room = r.width() - metrics.horizontalAdvance(number) - metrics.horizontalAdvance(QStringLiteral("    "));
    painter_->drawText(r, Qt::AlignLeft | Qt::AlignBottom, metrics.elidedText(footer_, Qt::ElideMiddle, room));
  }

  QPaintDevice* device_;
  QPdfWriter* pdf_;
  QPainter* painter_;
  QRectF page_;
  int pages_;
  QString footer_;
  double y_ = 0;
  int page_number_ = 1;
};
}  // namespace

bool ViewerWindow::WriteReport(const std::string& path, std::string* problem) {
  std::string ignored;
  if (!problem) problem = &ignored;
  const std::vector<Recording>& recordings = model_.recordings();
  const auto [t0, t1] = model_.Range();
  RedrawNow();
  // The control chart is made the first time it is needed; the tab shown stays shown.
  const int tab = tabs_->currentIndex();
  ControlChartView* control = ShowControlChart();
  {
    const QSignalBlocker quiet(tabs_);
    tabs_->setCurrentIndex(tab);
  }

  QStringList names;
  for (const Recording& r : recordings) names << QString::fromStdString(r.sensorName);
  const QString created = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  const QString stationFolder = QString::fromStdString(GetProjectDir());
  const QString station = QFileInfo(QDir::cleanPath(stationFolder)).fileName();
  const QString footer = QStringLiteral("Run report \u2013 %1 \u2013 created %2").arg(names.join(", "), created);

  QSaveFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly)) {
    *problem = file.errorString().toStdString();
    return false;
  }
  QPdfWriter pdf(&file);
  pdf.setPageSize(QPageSize(QPageSize::A4));
  pdf.setPageOrientation(QPageLayout::Portrait);
  pdf.setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
  pdf.setResolution(kReportDpi);
  pdf.setTitle(QStringLiteral("Run report \u2013 ") + names.join(", "));
  pdf.setCreator(QStringLiteral("VEMO Monitoring"));
  const QRectF page(QPointF(0, 0), QSizeF(pdf.pageLayout().paintRectPixels(kReportDpi).size()));

  // The statistics as the window's table shows them, cell by cell.
  QStringList statHeads;
  for (int c = 0; c < table_->columnCount(); ++c) statHeads << table_->horizontalHeaderItem(c)->text();
  std::vector<QStringList> statRows;
  std::vector<QColor> statColors;
  for (int r = 0; r < table_->rowCount(); ++r) {
    QStringList row;
    for (int c = 0; c < table_->columnCount(); ++c)
      row << (table_->item(r, c) ? table_->item(r, c)->text() : QString());
    statRows.push_back(row);
    statColors.push_back(table_->item(r, 0) ? table_->item(r, 0)->foreground().color() : QColor(Qt::black));
  }

  auto lay = [&](QPainter* painter, int pages) {
    ReportPages p(&pdf, &pdf, painter, page, pages, footer);
    const QFont body = ReportFont(9), small = ReportFont(8);
    p.Text(QStringLiteral("Run report"), ReportFont(16, true));
    p.Gap(2);
    p.Text(names.join(QStringLiteral(", ")), ReportFont(12, true));
    p.Gap(4);
    p.Text(QStringLiteral("Station: %1 (folder %2)").arg(station, QDir::toNativeSeparators(stationFolder)), body);
    p.Text(QStringLiteral("Created: %1").arg(created), body);
    p.Text(QStringLiteral("Shown range: %1 \u2013 %2")
               .arg(ClockText(model_.ClockOfAxis(t0)), ClockText(model_.ClockOfAxis(t1))),
           body);

    for (std::size_t i = 0; i < recordings.size(); ++i) {
      const Recording& r = recordings[i];
      const FileLimits& l = model_.limits()[i];
      // In the file's colour, as in every chart and table.
      p.Heading(QStringLiteral("\u25A0 %1").arg(QString::fromStdString(r.sensorName)), FileColor(i));
      const double indent = 12;
      // A run read from the historian has no file: its name says station, sensor and start.
      const QFileInfo file(QString::fromStdString(r.path));
      const bool stored = file.isRelative();
      p.Text(stored ? QStringLiteral("From the historian: %1").arg(QString::fromStdString(r.path))
                    : QStringLiteral("File: %1").arg(QDir::toNativeSeparators(file.absoluteFilePath())),
             body, Qt::black, indent);
      p.Text(QStringLiteral("%4: %1 \u2013 %2, %3 lines")
                 .arg(ClockText(r.time.front()), ClockText(r.time.back()))
                 .arg(r.size())
                 .arg(stored ? QStringLiteral("Whole run") : QStringLiteral("Whole file")),
             body, Qt::black, indent);
      const auto [from, to] = IndexRange(r, t0, t1);
      p.Text(to > from ? QStringLiteral("Shown range: %1 \u2013 %2, %3 lines")
                             .arg(ClockText(r.time[from]), ClockText(r.time[to - 1]))
                             .arg(to - from)
                       : QStringLiteral("Shown range: no lines of this file"),
             body, Qt::black, indent);
      p.Text(l.limits.any()
                 ? QStringLiteral("Limits: %1 (%2)")
                       .arg(QString::fromStdString(LimitsText(l.limits, ShownDecimalPoint())), SourceText(l.source))
                 : QStringLiteral("Limits: none"),
             body, Qt::black, indent);
      if (r.skippedCount > 0)
        p.Text(QStringLiteral("%1 damaged line(s) of the file are left out.").arg(r.skippedCount), body, Qt::black,
               indent);
      if (r.parameters.empty()) {
        p.Text(stored ? QStringLiteral("Product parameters: none stored with the run")
                      : QStringLiteral("Product parameters: none in the file's header"),
               body, Qt::black, indent);
      } else {
        p.Text(QStringLiteral("Product parameters:"), body, Qt::black, indent);
        for (const HeaderParameter& h : r.parameters) {
          const QString value = QString::fromStdString(h.value);
          p.Text(
              h.label.empty()
                  ? QStringLiteral("Parameter %1: %2").arg(h.number).arg(value)
                  : QStringLiteral("Parameter %1: %2 = %3").arg(h.number).arg(QString::fromStdString(h.label), value),
              body, Qt::black, 2 * indent);
        }
      }
    }

    p.Heading(QStringLiteral("Statistics of GF"));
    p.Table(p.Columns(statHeads, statRows, small, 2), statRows, small, statColors);
    p.Gap(3);
    p.Text(QStringLiteral("Cp = (U \u2212 L) / 6s, Cpk = min(U \u2212 mean, mean \u2212 L) / 3s; "
                          "% out of tol. counts the values below L or above U."),
           small, Qt::darkGray);

    constexpr double kTimeHeight = 330, kHistogramHeight = 270;
    p.Heading(QStringLiteral("GF over time"), Qt::black, kTimeHeight + 20);
    p.Legend(timeLegend_->entries());
    p.Chart(timeChart_, kTimeHeight);
    p.Heading(QStringLiteral("Histogram of the shown range"), Qt::black, kHistogramHeight);
    p.Chart(histChart_, kHistogramHeight);

    for (std::size_t i = 0; i < recordings.size(); ++i) {
      if (!recordings[i].Of(Column::Gf)) continue;
      control->DrawFile(i);
      constexpr double kIndividualsHeight = 300, kRangesHeight = 210;
      p.Heading(QStringLiteral("Control chart (I-MR): %1").arg(QString::fromStdString(recordings[i].sensorName)),
                FileColor(i), kIndividualsHeight + kRangesHeight + 60);
      p.Text(control->statement()->text(), body);
      p.Gap(4);
      p.Legend(control->legend()->entries());
      p.Chart(control->individualsChart(), kIndividualsHeight);
      p.Chart(control->rangeChart(), kRangesHeight);
      const QAbstractItemModel* breaches = control->breachList()->model();
      const int rows = breaches->rowCount();
      p.Heading(rows == 0 ? QStringLiteral("No rule breaches in the shown range")
                          : QStringLiteral("Rule breaches in the shown range: %1").arg(rows));
      if (rows == 0) continue;
      QStringList heads;
      for (int c = 0; c < breaches->columnCount(); ++c)
        heads << breaches->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
      std::vector<QStringList> cells(static_cast<std::size_t>(rows));
      for (int row = 0; row < rows; ++row)
        for (int c = 0; c < breaches->columnCount(); ++c)
          cells[std::size_t(row)] << breaches->data(breaches->index(row, c), Qt::DisplayRole).toString();
      p.Table(p.Columns(heads, cells, small, 99), cells, small);
    }
    return p.Finish();
  };

  const int pages = lay(nullptr, 0);
  QPainter painter;
  if (!painter.begin(&pdf)) {
    file.cancelWriting();
    *problem = "the PDF could not be started";
    control->Show(t0, t1);
    return false;
  }
  lay(&painter, pages);
  painter.end();
  control->Show(t0, t1);  // the chosen file again
  if (!file.commit()) {
    *problem = file.errorString().toStdString();
    return false;
  }
  return true;
}

}  // namespace vemo::viewer
