// Our own controls for the panel files: a slide with its value, a strip chart, an XY graph
// and a bar indicator. They paint with QPainter; data is kept on every update and the
// screen is redrawn at most once per event-loop pass (update(), never repaint()).
#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QPolygonF>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <vector>

class QSlider;
class QSpinBox;

class SlideControl : public QWidget {
  Q_OBJECT
  Q_PROPERTY(int minimum READ minimum WRITE setMinimum)
  Q_PROPERTY(int maximum READ maximum WRITE setMaximum)
  Q_PROPERTY(int value READ value WRITE setValue)
 public:
  explicit SlideControl(QWidget* parent = nullptr);
  int minimum() const;
  int maximum() const;
  int value() const;
  void setMinimum(int v);
  void setMaximum(int v);
  void setValue(int v);  // no signals
  void setReadOnly(bool on);
  QSlider* slider() const { return slider_; }
  QSpinBox* box() const { return box_; }
 signals:
  void valueEdited(int value);     // while the user moves it
  void valueCommitted(int value);  // when the user lets go or enters a number
 private:
  QSlider* slider_;
  QSpinBox* box_;
};

// Chart whose traces scroll: each plotted point is appended to the right end; the chart
// shows the last pointsPerScreen points of every trace.
// Tick positions at round numbers (1, 2 or 5 times a power of ten) from min to max.
std::vector<double> RoundTicks(double min, double max, int most);
// The numbers of a y axis: at most five, but at least three where the next finer step gives
// them (95.5 to 104.5 reads 96, 98, ... 104, not 100 alone).
std::vector<double> YAxisTicks(double min, double max);

class StripChart : public QWidget {
  Q_OBJECT
  // What the operator reads beside the traces: a title above, the axes' titles (with
  // their units) and a legend naming each trace, comma-separated, in trace order, in a row
  // above the plot (a trace without a name has no entry).
  Q_PROPERTY(QString title MEMBER title_)
  Q_PROPERTY(QString xTitle MEMBER xTitle_)
  Q_PROPERTY(QString yTitle MEMBER yTitle_)
  Q_PROPERTY(QString traceNames MEMBER traceNames_)
  // The traces' colours, comma-separated in trace order (names or #rrggbb); traces beyond
  // the list, and a chart without one, take the chart's own colours.
  Q_PROPERTY(QString traceColors READ traceColors WRITE setTraceColors)
  // A time axis: the points held span the plot's width by the times they were set with
  // (setPoints), and the numbers under the axis count back from the newest point in
  // seconds, minutes or hours, whichever the span needs; the axis title names the unit.
  Q_PROPERTY(bool xTime MEMBER xTime_)
  Q_PROPERTY(int traces READ traces WRITE setTraces)
  Q_PROPERTY(int pointsPerScreen READ pointsPerScreen WRITE setPointsPerScreen)
  // Points each trace keeps, at most the points per screen (0: as many as the screen shows).
  Q_PROPERTY(int pointsKept READ pointsKept WRITE setPointsKept)
  Q_PROPERTY(double yMin READ yMin WRITE setYMin)
  Q_PROPERTY(double yMax READ yMax WRITE setYMax)
 public:
  explicit StripChart(QWidget* parent = nullptr);
  int traces() const { return traces_; }
  int pointsPerScreen() const { return pointsPerScreen_; }
  int pointsKept() const { return pointsKept_; }
  double yMin() const { return yMin_; }
  double yMax() const { return yMax_; }
  void setTraces(int n);
  void setPointsPerScreen(int n);
  void setPointsKept(int n);
  void setYMin(double v);
  void setYMax(double v);
  void setYRange(double min, double max, bool autoscale);
  bool autoscale() const { return autoscale_; }
  void setPlotBackground(QColor c);
  QColor plotBackground() const { return plotBg_; }
  QString traceColors() const { return traceColors_; }
  void setTraceColors(const QString& colors);
  QColor traceColor(int index) const;
  // count values, interleaved trace by trace (count / traces points per trace).
  void append(const double* values, int count);
  // Replaces the points of every trace (count / traces each) and asks for one picture now.
  // `times`, when given, holds each point's time in seconds (one per point, oldest first)
  // for a time axis.
  void setPoints(const double* values, int count, const double* times = nullptr);
  void clear();
  // Points currently held for a trace, oldest first.
  std::vector<double> trace(int index) const;
  // Where the last picture put each point of a trace, in the widget's coordinates (a level
  // stretch is one line from its first to its last point).
  QPolygonF drawn(int index) const;
  // The stretches a trace was drawn in: more than one where its times leave a gap.
  int drawnStretches(int index) const {
    return index < int(stretches_.size()) ? std::max(0, int(stretches_[std::size_t(index)].size()) - 1) : 0;
  }
  // The numbers under the x axis and the axis title of the last picture.
  std::vector<double> xNumbers() const { return xNumbers_; }
  QString xAxisTitle() const { return xTime_ ? timeTitle_ : xTitle_; }
  QRectF plotArea() const { return area_; }
  QSize sizeHint() const override { return {400, 200}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  int shown() const { return pointsKept_ > 0 ? std::min(pointsKept_, pointsPerScreen_) : pointsPerScreen_; }
  // Points of a trace that are shown: the last shown() of those held.
  int firstShown(const std::vector<double>& d) const { return std::max(0, int(d.size()) - shown()); }
  void trim();
  // Data changes on every frame; the screen is drawn at most once per frame interval.
  void scheduleRepaint();
  QTimer repaintTimer_;
  // Where the points of the picture go across the plot, one x per shown point.
  double placePoints(int count);  // the time span the points are placed by (0: none)
  void timeAxis(double span);
  QRectF legendBox(const QRectF& area) const;  // empty without trace names
  void drawLegend(QPainter& p, const QRectF& box) const;
  // Everything beneath the traces (backgrounds, axes, numbers, titles, the legend) changes
  // seldom but is most of a picture's cost in text: it is drawn once into a picture kept
  // while what it shows stays the same.
  struct Frame {
    QSize size;
    qreal pixelRatio = 0;
    double min = 0, max = 0;
    int pointsPerScreen = 0;
    bool xTime = false;
    // The time axis's numbers and where they stand (whole pixels from the plot's right edge).
    std::vector<double> xNumbers;
    std::vector<int> xPixels;
    QColor plot, window;
    QFont font;
    QString title, xTitle, yTitle, traceNames, traceColors;
    bool operator==(const Frame&) const = default;
  };
  void updateFrame(const Frame& wanted);
  // What the plot's rectangle depends on.
  struct Layout {
    QSize size;
    QFont font;
    bool noTitle = false, noXTitle = false, noYTitle = false, xTime = false;
    QString traceNames;
    bool operator==(const Layout&) const = default;
  };
  Layout layoutKey_;
  Frame frameKey_;
  QRectF area_;
  QPixmap frame_;
  QString title_, xTitle_, yTitle_, traceNames_;
  bool xTime_ = false;
  int traces_ = 1;
  int pointsPerScreen_ = 100;
  int pointsKept_ = 0;
  double yMin_ = 0, yMax_ = 100;
  bool autoscale_ = false;
  QColor plotBg_{0xE0, 0xE0, 0xE0};
  QString traceColors_;
  std::vector<QColor> colors_;  // from traceColors_
  // Each trace, oldest first; points before firstShown() wait to be trimmed in one go.
  std::vector<std::vector<double>> data_;
  // Each point's time (seconds), as data_; empty for points appended without one.
  std::vector<double> times_;
  // The middle of the shown points' steps in time (0 for fewer than three points).
  double MedianStep(int first, int count);
  std::vector<double> steps_;
  // Of the last picture: the x of each shown point, the x numbers and their pixels, the time
  // axis's title, and the traces as drawn.
  std::vector<double> xs_;
  std::vector<double> xNumbers_;
  std::vector<int> xPixels_;
  QString timeTitle_;
  double axisSpan_ = 0, axisWidth_ = 0;  // what the x numbers were placed for
  std::vector<QPolygonF> lines_;
  std::vector<std::vector<int>> stretches_;  // per trace: where each stretch of lines_ begins, and its end
};

// Graph of x/y plots on manual or automatic axes.
class XYGraph : public QWidget {
  Q_OBJECT
  Q_PROPERTY(double xMin MEMBER xMin_)
  Q_PROPERTY(double xMax MEMBER xMax_)
  Q_PROPERTY(double yMin MEMBER yMin_)
  Q_PROPERTY(double yMax MEMBER yMax_)
  Q_PROPERTY(QString xTitle MEMBER xTitle_)
  Q_PROPERTY(QString yTitle MEMBER yTitle_)
 public:
  explicit XYGraph(QWidget* parent = nullptr);
  int addPlot(const double* x, const double* y, int count, QColor color);
  void deletePlot(int handle);  // -1 = all
  int plotCount() const { return int(plots_.size()); }
  void setXRange(double min, double max, bool autoscale);
  void setYRange(double min, double max, bool autoscale);
  void xRange(double* min, double* max, bool* autoscale) const;
  void yRange(double* min, double* max, bool* autoscale) const;
  QSize sizeHint() const override { return {400, 300}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  struct Plot {
    int handle;
    QPolygonF points;
    QColor color;
  };
  std::vector<Plot> plots_;
  int nextHandle_ = 1;
  double xMin_ = 0, xMax_ = 100, yMin_ = 0, yMax_ = 100;
  bool xAuto_ = false, yAuto_ = false;
  QString xTitle_, yTitle_;
};

class BarIndicator : public QWidget {
  Q_OBJECT
  Q_PROPERTY(double minimum MEMBER min_)
  Q_PROPERTY(double maximum MEMBER max_)
  Q_PROPERTY(double value READ value WRITE setValue)
  Q_PROPERTY(Qt::Orientation orientation MEMBER orientation_)
 public:
  explicit BarIndicator(QWidget* parent = nullptr);
  double value() const { return value_; }
  void setValue(double v);
  QSize sizeHint() const override { return {40, 160}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  double min_ = 0, max_ = 4095, value_ = 0;
  Qt::Orientation orientation_ = Qt::Vertical;
};
