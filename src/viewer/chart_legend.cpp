/*
 * Draws a chart's legend as a widget whose height depends on its width. SetEntries() stores the
 * entries and asks for a new layout and a repaint. Places() breaks them into rows, and both
 * heightForWidth() and paintEvent() work from its rectangles, so the height and the drawing agree.
 */
#include "viewer/chart_legend.h"

#include <QPainter>
#include <algorithm>

namespace vemo::viewer {

namespace {
constexpr int kSampleWidth = 22, kGap = 5, kEntryGap = 14, kMargin = 2;
}  // namespace

ChartLegend::ChartLegend(QWidget* parent) : QWidget(parent) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void ChartLegend::SetEntries(std::vector<LegendEntry> entries) {
  entries_ = std::move(entries);
  updateGeometry();
  update();
}

QStringList ChartLegend::texts() const {
  QStringList t;
  for (const LegendEntry& e : entries_) t << e.text;
  return t;
}

int ChartLegend::EntryWidth(const LegendEntry& e) const {
  return kSampleWidth + kGap + fontMetrics().horizontalAdvance(e.text);
}

std::vector<QRect> ChartLegend::Places(int width) const {
  std::vector<QRect> places;
  const int rowHeight = fontMetrics().height();
  int x = kMargin, y = kMargin;
  for (const LegendEntry& e : entries_) {
    const int w = EntryWidth(e);
    // An entry 94 wide moves x from 2 to 2 + 94 + 14 = 110. In a legend 200 wide, a next entry of
    // 90 would reach 200, past the limit of 198, and starts a new row.
    if (x > kMargin && x + w > width - kMargin) {  // a new row; an entry alone in a row is never cut short
      x = kMargin;
      y += rowHeight + kMargin;
    }
    places.emplace_back(x, y, w, rowHeight);
    x += w + kEntryGap;
  }
  return places;
}

int ChartLegend::heightForWidth(int width) const {
  if (entries_.empty()) return 0;
  // QRect::bottom() is top + height - 1, hence the + 1. back() needs at least one place, which the
  // early return ensures.
  return Places(width).back().bottom() + 1 + kMargin;
}

QSize ChartLegend::sizeHint() const {
  int w = 2 * kMargin;
  // A gap is counted after the last entry too, so at this width all entries fit in one row.
  for (const LegendEntry& e : entries_) w += EntryWidth(e) + kEntryGap;
  return {w, heightForWidth(w)};
}

QSize ChartLegend::minimumSizeHint() const {
  int widest = 0;
  for (const LegendEntry& e : entries_) widest = std::max(widest, EntryWidth(e));
  return {widest + 2 * kMargin, entries_.empty() ? 0 : fontMetrics().height() + 2 * kMargin};
}

void ChartLegend::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const std::vector<QRect> places = Places(width());
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const LegendEntry& e = entries_[i];
    const QRect r = places[i];
    const QRectF sample(r.left(), r.top() + 2, kSampleWidth, r.height() - 4);
    switch (e.sample) {
      case LegendEntry::kLine: {
        QPen pen = e.pen;
        // Thin pens are widened to 1.5 in the sample; thicker ones keep their width.
        pen.setWidthF(std::max(pen.widthF(), 1.5));
        p.setPen(pen);
        p.drawLine(QPointF(sample.left(), sample.center().y()), QPointF(sample.right(), sample.center().y()));
        break;
      }
      case LegendEntry::kBox:
        p.setPen(e.pen);
        p.setBrush(e.brush);
        p.drawRect(sample.adjusted(1, 1, -1, -1));
        break;
      case LegendEntry::kMark: {
        p.setPen(e.pen);
        p.setBrush(e.brush);
        // The mark is 8 pixels across at most and shrinks with the row: a row 10 high leaves 6.
        const double d = std::min(sample.height(), 8.0);
        p.drawEllipse(sample.center(), d / 2, d / 2);
        break;
      }
    }
    p.setPen(palette().color(QPalette::WindowText));
    p.setBrush(Qt::NoBrush);
    p.drawText(QRect(r.left() + kSampleWidth + kGap, r.top(), r.width() - kSampleWidth - kGap, r.height()),
               Qt::AlignLeft | Qt::AlignVCenter, e.text);
  }
}

}  // namespace vemo::viewer
