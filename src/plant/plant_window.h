// The plant view: every station and sensor seen on the broker, live, one row each. A double
// click on a sensor opens its last hour from the historian in the viewer.
#pragma once

#include <QMainWindow>
#include <array>
#include <memory>
#include <string>

#include "historian/historian_settings.h"
#include "plant/plant_feed.h"
#include "plant/plant_model.h"

class QLabel;
class QTableWidget;
class QTimer;

namespace vemo::plant {

// The table's columns, in their order.
enum PlantColumn { kStation, kSensor, kName, kConnection, kRun, kGf, kInTolerance, kMean, kCpk, kRule, kLastValue,
                   kColumns };

class PlantWindow : public QMainWindow {
  Q_OBJECT

 public:
  // settingsError: why the plant's settings could not be read ("" when they could); the
  // window then says so and does not connect.
  PlantWindow(const historian::HistorianSettings& settings, const std::string& settingsError,
              QWidget* parent = nullptr);
  ~PlantWindow() override;

  // What the window shows, for the tests: the link's line and a cell's text.
  QString linkText() const;
  QTableWidget* table() const { return table_; }
  // Takes what came from the broker and shows it (the window's timer does this twice a
  // second; tests call it to look right away).
  void Refresh();
  // The double click on a row, or Enter: the last hour of the selected sensors (that row's
  // alone when it is not among them) overlaid in one viewer.
  void OpenLastHour(int row);

 private:
  void ShowRows(long long nowMs);

  historian::HistorianSettings settings_;
  PlantModel model_;
  std::unique_ptr<PlantFeed> feed_;
  std::vector<SensorRow> rows_;
  long long refused_ = 0;  // messages that were no station's status, run or value
  std::string lastRefusal_;
  std::array<int, kColumns> longestText_{};  // the longest text each column was fitted to
  QLabel* link_ = nullptr;
  QTableWidget* table_ = nullptr;
  QTimer* timer_ = nullptr;
};

}  // namespace vemo::plant
