// A monitoring station with eight simulated sensors: 1 to 4 over TCP on loopback, 5 to 8
// over pseudo-terminals that ComPorts.ini maps to COM 5 to 8. The configuration is typed
// into the configuration panels; runs are driven through the Data recording menu.
#pragma once

#include <vemo_sim/simulator.h>
#include <QAction>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/app_fixture.h"

class RecordingSession : public AppFixture {
 public:
  void SetUp() override;
  void TearDown() override;
  using AppFixture::dialogs;
  using AppFixture::path;

  // Sensor n's row on the configuration panel: enabled, named, its connection.
  void Configure(int n, const std::string& name, double setValue = 85, double tolerance = 5);
  void SetRecordMode(int mode, int interval, int values);
  // Columns: CH_REF CH_DIR CH_DIF NORM INT GF PP VECTOR TEMP, in file order.
  void SetColumns(const std::vector<int>& on);
  std::string DataDir() const { return path("data"); }
  std::string FileOf(const std::string& sensorName) const { return DataDir() + "/_" + sensorName + ".dat"; }

  // Triggers a menu item as the user does (a dimmed item does nothing).
  static void Menu(int item);
  static bool Dimmed(int item);
  // Runs `what` from the event loop after `seconds`, while the run goes on.
  static void After(double seconds, std::function<void()> what);
  // The sensors fall silent after `seconds`; `then` runs right after.
  void SilenceAt(double seconds, std::vector<int> sensors, std::function<void()> then = nullptr);
  // Every sensor falls silent after `seconds` and the run is stopped a little later, so
  // that every value they sent has arrived.
  void StopAfter(double seconds);

  static std::string ReadFile(const std::string& path);
  // Writes bytes into a file, replacing it.
  static void Write(const std::string& path, const std::string& bytes);
  // The data folder's files whose names carry a start time, for a sensor name.
  std::vector<std::string> Stamped(const std::string& sensorName) const;
  static std::vector<std::string> Lines(const std::string& text);  // split at CR LF
  static bool Visible(int panel, int control);

  std::unique_ptr<vemo_sim::Simulator> sim_;
  vemo_sim::Sensor* sensor_[9] = {};
};
