// The window's pictures (PNG, PDF) and the shown range's values (CSV), to files the
// operator names.
#include <QFileDialog>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QChartView>
#include <algorithm>
#include <fstream>

#include "platform/dialogs.h"
#include "viewer/csv_export.h"
#include "viewer/viewer_window.h"

namespace vemo::viewer {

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
  for (const Recording& r : model_.recordings()) all.push_back(&r);
  const auto [t0, t1] = model_.Range();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << CsvText(all, t0, t1);
  out.close();
  return bool(out);
}

}  // namespace vemo::viewer
