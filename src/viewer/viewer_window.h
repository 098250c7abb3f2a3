// The window over a set of recorded files: GF (and chosen columns) over time, histogram with
// the fitted normal curve, statistics per file for the whole file and the shown range.
#pragma once

#include <QMainWindow>
#include <QTimer>
#include <string>
#include <vector>

#include "viewer/file_limits.h"
#include "viewer/range_model.h"
#include "viewer/recording_file.h"

class QChart;
class QChartView;
class QCategoryAxis;
class QValueAxis;
class QTableWidget;
class QListWidget;
class QLabel;
class QTabWidget;
class QWidget;

namespace vemo::viewer {

class ChartLegend;
class ControlChartView;

// The colour of the i-th file in every chart, table and legend.
QColor FileColor(std::size_t i);

class ViewerWindow : public QMainWindow {
  Q_OBJECT
 public:
  // limits[i] are those of recordings[i].
  ViewerWindow(std::vector<Recording> recordings, std::vector<FileLimits> limits);

  // The range shown on the time axis, in axis seconds (Recording::AxisTimes: the files'
  // seconds since 1970 where their clock runs on without a jump).
  void SetRange(double t0, double t1);
  std::pair<double, double> Range() const { return model_.Range(); }
  void ResetZoom();
  // The columns drawn beside GF, on the right axis.
  void ShowColumn(Column c, bool shown);
  void SetLimits(std::vector<FileLimits> limits);
  const std::vector<FileLimits>& limits() const { return model_.limits(); }
  // What the charts and the table show; the window draws it.
  const RangeModel& model() const { return model_; }

  bool ExportPng(const std::string& path);
  bool ExportPdf(const std::string& path);
  bool ExportCsv(const std::string& path);
  // The run report of the shown range as an A4 PDF of several pages: the files with their
  // product parameters, times and limits, the statistics table, the time chart, the
  // histogram and each file's control chart with every breach. False, with the reason in
  // *problem, when the file cannot be written (nothing is left behind then).
  bool WriteReport(const std::string& path, std::string* problem = nullptr);

  const std::vector<Recording>& recordings() const { return model_.recordings(); }
  // The step between two of file i's lines beyond which its line is broken (decimate.h).
  double gap(std::size_t i) const { return model_.gap(i); }
  QTableWidget* statisticsTable() const { return table_; }
  QChart* timeChart() const { return timeChart_; }
  // The files' clock at a place of the time axis, as its labels show it.
  double ClockOfAxis(double axisSeconds) const { return model_.ClockOfAxis(axisSeconds); }
  QChart* histogramChart() const { return histChart_; }
  // The time chart's legend above its plot: each file once, each other kind of line once.
  ChartLegend* timeLegend() const { return timeLegend_; }
  // The files, their colours and limits, as the window and its exports show them.
  QLabel* legend() const { return limitsLabel_; }
  // Draws at once what a range change schedules (tests and exports do not wait).
  void RedrawNow();
  // Brings the control chart's tab to the front (made the first time) and draws it.
  ControlChartView* ShowControlChart();
  // Labels a time axis over the shown range with about `count` clock times of the files.
  void LabelAxis(QCategoryAxis* axis, int count = 6) const;

 private:
  // The parts of the window, made once by the constructor in this order.
  void MakeToolBar();
  void MakeTimeChart();
  void MakeColumnList();
  void MakeHistogram();
  void MakeStatistics();
  QWidget* MakeTopArea();     // the charts' tabs; the time chart's beside the column list
  QWidget* MakeBottomArea();  // the histogram beside the legend and the table
  void FillTimeLegend(const TimeChartData& d);
  void MakeTimeAxes();
  // Drawing what the model computes for the shown range.
  void DrawTimeChart();
  void DrawHistogram();
  void FillStatistics();
  void FillLegend();
  void AskLimits();
  void ChooseExport(const char* kind);

  RangeModel model_;
  bool updatingAxis_ = false;

  QTabWidget* tabs_ = nullptr;
  QChartView* timeView_ = nullptr;
  QWidget* timePane_ = nullptr;  // the time chart under its legend
  ChartLegend* timeLegend_ = nullptr;
  ControlChartView* control_ = nullptr;
  QChart* timeChart_ = nullptr;
  QCategoryAxis* xAxis_ = nullptr;
  QValueAxis* yGf_ = nullptr;
  QValueAxis* yOther_ = nullptr;
  QChartView* histView_ = nullptr;
  QChart* histChart_ = nullptr;
  QTableWidget* table_ = nullptr;
  QListWidget* columns_ = nullptr;
  QLabel* limitsLabel_ = nullptr;
  QTimer redraw_;
};

}  // namespace vemo::viewer
