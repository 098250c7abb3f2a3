// The viewer's control chart of one file at a time: the individuals chart of GF with x̄ and
// x̄ ± 2.66·MR̄, the moving-range chart with 3.267·MR̄, the points that break a rule marked,
// and the list of breaches with time, line and rule. The limits come from the shown range
// or are frozen from a reference range; the chart states which.
#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "viewer/control_chart_data.h"

class QCategoryAxis;
class QChart;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class QValueAxis;

namespace vemo::viewer {

class BreachModel;
class ChartLegend;
class ViewerWindow;

class ControlChartView : public QWidget {
  Q_OBJECT
 public:
  explicit ControlChartView(ViewerWindow* window);

  // Draws the chosen file's charts over [t0, t1] of the time axis.
  void Show(double t0, double t1);
  void ChooseFile(std::size_t file);
  // Phase I: the limits are taken from the lines shown now and kept while the range changes.
  void FreezeLimits();
  // The limits follow the shown range again.
  void ReleaseLimits();
  void SetRules(unsigned rules);
  unsigned rules() const { return rules_; }
  // The file whose charts the view shows.
  std::size_t file() const { return file_; }
  // Draws another file's charts and breaches over the shown range without choosing it (the
  // run report goes through every file): frozen limits count for their own file only.
  // Show() draws the chosen file again.
  void DrawFile(std::size_t file);

  const ControlChartData& data() const { return data_; }
  QChart* individualsChart() const { return iChart_; }
  QChart* rangeChart() const { return mrChart_; }
  QTableView* breachList() const { return list_; }
  QLabel* statement() const { return statement_; }
  // One legend above both charts: each kind of line once.
  ChartLegend* legend() const { return legend_; }

 private:
  void Redraw();
  void DrawIndividuals(const Recording& r, const std::vector<double>& gf);
  void DrawRanges(const Recording& r, const std::vector<double>& gf);
  void FillLegend(const Recording& r);
  QString ClockOfLine(const Recording& r, std::size_t line) const;

  ViewerWindow* window_;
  std::size_t file_ = 0;
  unsigned rules_;
  double t0_ = 0, t1_ = 1;
  std::optional<LineRange> frozen_;
  ControlChartData data_;
  std::vector<std::vector<double>> ranges_;  // each file's moving ranges, made when first shown
  bool updatingAxis_ = false;

  QComboBox* files_ = nullptr;
  QPushButton* freeze_ = nullptr;
  QLabel* statement_ = nullptr;
  ChartLegend* legend_ = nullptr;
  QChart* iChart_ = nullptr;
  QChart* mrChart_ = nullptr;
  QCategoryAxis* iX_ = nullptr;
  QCategoryAxis* mrX_ = nullptr;
  QValueAxis* iY_ = nullptr;
  QValueAxis* mrY_ = nullptr;
  QTableView* list_ = nullptr;
  BreachModel* model_ = nullptr;
};

}  // namespace vemo::viewer
