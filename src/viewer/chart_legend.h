// The legend of a chart, kept outside its plot: one entry per file and per kind of line
// drawn (not per series: a file's line broken at its gaps is one entry). Entries flow in
// rows as wide as the legend, each a small sample and its whole text, never elided.
#pragma once

#include <QBrush>
#include <QPen>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

namespace vemo::viewer {

struct LegendEntry {
  enum Sample { kLine, kBox, kMark };
  QString text;
  Sample sample = kLine;
  QPen pen;
  QBrush brush = Qt::NoBrush;  // a box's fill, a mark's colour
};

class ChartLegend : public QWidget {
 public:
  explicit ChartLegend(QWidget* parent = nullptr);
  void SetEntries(std::vector<LegendEntry> entries);
  const std::vector<LegendEntry>& entries() const { return entries_; }
  QStringList texts() const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  // Each entry's place when the legend is `width` wide.
  std::vector<QRect> Places(int width) const;
  int EntryWidth(const LegendEntry& e) const;

  std::vector<LegendEntry> entries_;
};

}  // namespace vemo::viewer
