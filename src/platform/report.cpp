/*
 * Builds a report as one rich-text document and prints it to a printer or a PDF file. A report is
 * reached by its handle, and the appending calls write at its cursor with the text format set
 * last. Report_Print fits the pictures to the paper, lays the document out for the printer and
 * draws it page by page between header and footer.
 */
#include "platform/report.h"

#include <QAbstractTextDocumentLayout>
#include <QDate>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>
#include <map>
#include <memory>

namespace {
enum { kBadReport = -1, kBadValue = -2, kBadFile = -3, kNoPrinter = -4, kPrintFailed = -5 };

// Pictures are taken at screen size: 96 pixels to the inch on paper.
constexpr double kPictureDpi = 96.0;
constexpr int kPageTextPointSize = 9;

struct Report {
  QTextDocument doc;
  QTextCursor cursor{&doc};
  QTextCharFormat format;
  QString header, footer;
  std::map<QString, QSize> pictures;  // resource name -> natural size in pixels
};

std::map<int, std::unique_ptr<Report>> g_reports;
// Only counts up, so the handle of a discarded report stays bad instead of reaching a newer one.
int g_nextReport = 1;

Report* Find(int handle) {
  auto it = g_reports.find(handle);
  return it == g_reports.end() ? nullptr : it->second.get();
}

// Works on a copy, so the tags stay in the stored header and footer for the next page. The date is
// that of printing, not of building the report.
QString PageText(QString text, int page, int pages) {
  text.replace("<shortdate>", QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
  text.replace("<pagenofm>", QStringLiteral("Page %1 of %2").arg(page).arg(pages));
  return text;
}

// A block's length counts its separator too, so an empty one has length 1.
bool CurrentBlockEmpty(const QTextCursor& c) { return c.block().length() <= 1; }

// The block format starts from the defaults, so neither a page break nor centring carries over
// from the block before.
void InsertBlock(Report& r, Qt::Alignment align = Qt::AlignLeft) {
  QTextBlockFormat block;
  block.setAlignment(align);
  r.cursor.insertBlock(block, r.format);
}

// Fits every picture to the page in the printer's units; a picture never grows.
void FitPictures(Report& r, const QSizeF& body, double dpi) {
  for (QTextBlock b = r.doc.begin(); b.isValid(); b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment frag = it.fragment();
      if (!frag.charFormat().isImageFormat()) continue;
      QTextImageFormat f = frag.charFormat().toImageFormat();
      const auto natural = r.pictures.find(f.name());
      if (natural == r.pictures.end()) continue;
      // Format sizes count at 96 dpi; the layout scales them to the printer.
      const double scale = dpi / kPictureDpi;
      const double w = natural->second.width(), h = natural->second.height();
      // At 1200 dpi the scale is 12.5, so 800 by 400 pixels take 10000 by 5000 units. On a body of
      // 9000 by 13000 the width allows 0.882 and the height 2.34; the smaller wins and the width
      // becomes 705.6. Starting from the natural size lets a later print on larger paper enlarge
      // it again.
      const double fit = std::min({1.0, body.width() * 0.98 / (w * scale), body.height() * 0.9 / (h * scale)});
      f.setWidth(w * fit);
      f.setHeight(h * fit);
      // A cursor of its own, so that the place where the report is written does not move.
      QTextCursor c(&r.doc);
      c.setPosition(frag.position());
      c.setPosition(frag.position() + frag.length(), QTextCursor::KeepAnchor);
      c.setCharFormat(f);
    }
  }
}

constexpr double kMarginMm = 15.0;

bool SetUpPrinter(QPrinter& printer, const QString& name) {
  printer.setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
  // "PDF:/tmp/run.pdf" writes to /tmp/run.pdf on A4. Any other name must be that of a known
  // printer, whose page size is left alone.
  if (name.startsWith("PDF:")) {
    const QString path = name.mid(4);
    if (path.isEmpty()) return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    return true;
  }
  if (name.isEmpty() || QPrinterInfo::printerInfo(name).isNull()) return false;
  printer.setPrinterName(name);
  return printer.isValid();
}
}  // namespace

int Report_New() {
  auto r = std::make_unique<Report>();
  r->format.setFont(r->doc.defaultFont());
  const int handle = g_nextReport++;
  g_reports[handle] = std::move(r);
  return handle;
}

int Report_Discard(int report) { return g_reports.erase(report) ? 0 : kBadReport; }

int Report_SetReportAttribute(int report, int attribute, const char* text) {
  Report* r = Find(report);
  if (!r) return kBadReport;
  if (attribute == ATTR_REPORT_HEADER_TEXT)
    r->header = QString::fromUtf8(text);
  else if (attribute == ATTR_REPORT_FOOTER_TEXT)
    r->footer = QString::fromUtf8(text);
  else
    return kBadValue;
  return 0;
}

int Report_SetTextAttribute(int report, int attribute, int value) {
  Report* r = Find(report);
  if (!r) return kBadReport;
  if (attribute == ATTR_REPORT_POINT_SIZE && value > 0)
    r->format.setFontPointSize(value);
  else if (attribute == ATTR_REPORT_BOLD)
    r->format.setFontWeight(value ? QFont::Bold : QFont::Normal);
  else
    return kBadValue;
  // Applies to what is appended from now on; text already in keeps its look.
  r->cursor.setCharFormat(r->format);
  return 0;
}

int Report_SetTextAttribute(int report, int attribute, const char* text) {
  Report* r = Find(report);
  if (!r) return kBadReport;
  if (attribute != ATTR_REPORT_FONT_NAME || !text || !*text) return kBadValue;
  r->format.setFontFamilies({QString::fromUtf8(text)});
  r->cursor.setCharFormat(r->format);
  return 0;
}

int Report_AppendText(int report, const char* text) {
  Report* r = Find(report);
  if (!r) return kBadReport;
  r->cursor.insertText(QString::fromUtf8(text), r->format);
  return 0;
}

int Report_NewLine(int report) {
  Report* r = Find(report);
  if (!r) return kBadReport;
  // The new block is left-aligned, which also ends the centring of a picture's caption.
  InsertBlock(*r);
  return 0;
}

int Report_AppendLine(int report, const char* text) {
  const int result = Report_AppendText(report, text);
  return result < 0 ? result : Report_NewLine(report);
}

int Report_NewPage(int report) {
  Report* r = Find(report);
  if (!r) return kBadReport;
  QTextBlockFormat block;
  block.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
  r->cursor.insertBlock(block, r->format);
  return 0;
}

int Report_AppendFile(int report, const char* path) {
  Report* r = Find(report);
  if (!r) return kBadReport;
  QFile f(QString::fromUtf8(path));
  if (!f.open(QIODevice::ReadOnly)) return kBadFile;
  const QByteArray bytes = f.readAll();
  if (f.error() != QFileDevice::NoError) return kBadFile;
  QString text = QString::fromUtf8(bytes);
  text.replace("\r\n", "\n");
  // "a\r\nb\n" gives "a", "b" and an empty part that is dropped: two lines. An empty file adds
  // nothing.
  QStringList lines = text.split('\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();  // the last line end
  for (const QString& line : lines) {
    r->cursor.insertText(line, r->format);
    InsertBlock(*r);
  }
  return 0;
}

int Report_AppendImageFile(int report, const char* path, const char* caption) {
  Report* r = Find(report);
  if (!r) return kBadReport;
  const QImage image(QString::fromUtf8(path));
  if (image.isNull()) return kBadFile;
  // Pictures are not taken out of a report, so the count plus one is a fresh name. FitPictures
  // finds the natural size by it.
  const QString name = QStringLiteral("report-picture-%1").arg(r->pictures.size() + 1);
  r->doc.addResource(QTextDocument::ImageResource, QUrl(name), image);
  r->pictures[name] = image.size();
  if (!CurrentBlockEmpty(r->cursor)) InsertBlock(*r);
  QTextBlockFormat centred;
  centred.setAlignment(Qt::AlignHCenter);
  r->cursor.setBlockFormat(centred);
  QTextImageFormat picture;
  picture.setName(name);
  r->cursor.insertImage(picture);
  // The cursor is left at the caption's end, so text appended next joins that line until
  // Report_NewLine.
  InsertBlock(*r, Qt::AlignHCenter);
  r->cursor.insertText(QString::fromUtf8(caption), r->format);
  return 0;
}

int Report_Print(int report, const char* printerName) {
  Report* r = Find(report);
  if (!r) return kBadReport;
  QPrinter printer(QPrinter::HighResolution);
  if (!SetUpPrinter(printer, QString::fromUtf8(printerName ? printerName : ""))) return kNoPrinter;
  QPainter painter;
  if (!painter.begin(&printer)) return kPrintFailed;

  const QRectF paper(QPointF(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
  QFont pageFont = r->doc.defaultFont();
  pageFont.setPointSize(kPageTextPointSize);
  painter.setFont(pageFont);
  const double band = painter.fontMetrics().height() * 2.0;
  const QRectF body(0, band, paper.width(), paper.height() - 2 * band);

  // Picture sizes, paint device and page size must all be set before pageCount. Measured for the
  // screen, the text would come out far too small at a printer's resolution.
  FitPictures(*r, body.size(), printer.resolution());
  r->doc.documentLayout()->setPaintDevice(&printer);
  r->doc.setPageSize(body.size());
  const int pages = r->doc.pageCount();
  bool ok = true;
  for (int page = 0; page < pages && ok; ++page) {
    if (page > 0) ok = printer.newPage();
    painter.save();
    // The layout is one tall strip. With a body 9400 high under a band of 300, page index 2 shifts
    // it by 300 - 18800 = -18500, which brings the third page below the header.
    painter.translate(body.left(), body.top() - page * body.height());
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(0, page * body.height(), body.width(), body.height());
    context.palette.setColor(QPalette::Text, Qt::black);
    // Keeps neighbouring pages out of the header and footer bands. restore() lifts clip and shift
    // together, so the bands are drawn in paper coordinates.
    painter.setClipRect(context.clip);
    r->doc.documentLayout()->draw(&painter, context);
    painter.restore();
    painter.setFont(pageFont);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(0, 0, paper.width(), band), Qt::AlignRight | Qt::AlignTop,
                     PageText(r->header, page + 1, pages));
    painter.drawText(QRectF(0, paper.height() - band, paper.width(), band), Qt::AlignHCenter | Qt::AlignBottom,
                     PageText(r->footer, page + 1, pages));
  }
  // end() stands first so that it runs even after a failed page.
  ok = painter.end() && ok;
  return ok ? 0 : kPrintFailed;
}
