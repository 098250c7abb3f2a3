// The window over a set of recorded files: GF (and chosen columns) over time, histogram with
// the fitted normal curve, statistics per file for the whole file and the shown range.
#pragma once

#include <QMainWindow>
#include <QTimer>
#include <string>
#include <vector>

#include "viewer/file_limits.h"
#include "viewer/gf_statistics.h"
#include "viewer/recording_file.h"

class QChart;
class QChartView;
class QCategoryAxis;
class QValueAxis;
class QTableWidget;
class QListWidget;
class QLabel;
class QTabWidget;

namespace vemo::viewer {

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
  std::pair<double, double> Range() const { return {t0_, t1_}; }
  void ResetZoom();
  // The columns drawn beside GF, on the right axis.
  void ShowColumn(Column c, bool shown);
  void SetLimits(std::vector<FileLimits> limits);
  const std::vector<FileLimits>& limits() const { return limits_; }

  bool ExportPng(const std::string& path);
  bool ExportPdf(const std::string& path);
  bool ExportCsv(const std::string& path);

  const std::vector<Recording>& recordings() const { return recordings_; }
  // The step between two of file i's lines beyond which its line is broken (decimate.h).
  double gap(std::size_t i) const { return gaps_[i]; }
  QTableWidget* statisticsTable() const { return table_; }
  QChart* timeChart() const { return timeChart_; }
  // The files' clock at a place of the time axis, as its labels show it.
  double ClockOfAxis(double axisSeconds) const;
  QChart* histogramChart() const { return histChart_; }
  // The files, their colours and limits, as the window and its exports show them.
  QLabel* legend() const { return limitsLabel_; }
  // Draws at once what a range change schedules (tests and exports do not wait).
  void RedrawNow();
  // Brings the control chart's tab to the front (made the first time) and draws it.
  ControlChartView* ShowControlChart();
  // Labels a time axis over the shown range with the files' own clock.
  void LabelAxis(QCategoryAxis* axis) const;

 private:
  void BuildTimeChart();
  void BuildHistogram();
  void FillStatistics();
  void AskLimits();
  void ChooseExport(const char* kind);

  std::vector<Recording> recordings_;
  std::vector<Statistics> whole_;
  std::vector<FileLimits> limits_;
  std::vector<double> resolution_;  // each file's GF step (gf_statistics.h: Resolution)
  std::vector<double> gaps_;
  double first_ = 0, last_ = 1, t0_ = 0, t1_ = 1;
  bool shown_[kColumnKinds] = {};
  bool updatingAxis_ = false;

  QTabWidget* tabs_ = nullptr;
  QChartView* timeView_ = nullptr;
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
