// The window's pictures (PNG, PDF) and the shown range's values (CSV), to files the
// operator names.
#include <QChartView>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QStandardPaths>
#include <algorithm>
#include <fstream>
#include <utility>

#include "platform/dialogs.h"
#include "viewer/csv_export.h"
#include "viewer/viewer_window.h"

namespace vemo::viewer {

namespace {
// The name an export proposes: beside the first file shown, after it ("_Line 1.pdf"; the
// range's values "_Line 1 range.csv", the run report "_Line 1 report.pdf"), with the number
// of further files shown. Values from the historian have no file: their name goes to the
// user's documents folder (else the home folder), never to wherever the program was started.
std::pair<std::string, std::string> ProposedExport(const std::vector<Recording>& shown, const std::string& kind) {
  if (shown.empty()) return {"", ""};
  const QFileInfo first(QString::fromStdString(shown.front().path));
  QString name = first.completeBaseName();
  if (shown.size() > 1) name += QStringLiteral(" and %1 more").arg(shown.size() - 1);
  if (kind == "csv") name += QStringLiteral(" range");
  if (kind == "report") name += QStringLiteral(" report");
  const QString extension = kind == "report" ? QStringLiteral("pdf") : QString::fromStdString(kind);
  QString folder = first.absolutePath();
  if (first.isRelative()) {
    folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
  }
  return {folder.toStdString(), (name + "." + extension).toStdString()};
}
}  // namespace

void ViewerWindow::ChooseExport(const char* kind) {
  const std::string k = kind;
  const bool report = k == "report";
  const std::string title = report ? "Report" : "Export";
  // The chosen name gets the kind's extension; an existing file is replaced only on a yes.
  std::string path;
  const auto [folder, name] = ProposedExport(recordings(), k);
  if (FileSelectPopup(folder, name, report ? "*.pdf" : "*." + k, title, VAL_SAVE_BUTTON, true, true, true, &path) <= 0)
    return;
  std::string problem;
  const bool ok = report       ? WriteReport(path, &problem)
                  : k == "png" ? ExportPng(path)
                  : k == "pdf" ? ExportPdf(path)
                               : ExportCsv(path);
  if (!ok) MessagePopup(title, "The file could not be written:\n" + path + (problem.empty() ? "" : "\n" + problem));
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
  // The time chart under its legend, scaled as a whole into the page's upper part.
  const double across = std::min(page.width() / double(timePane_->width()), h * 0.55 / timePane_->height());
  painter.save();
  painter.scale(across, across);
  timePane_->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
  painter.restore();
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
