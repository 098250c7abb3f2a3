#include "app/status_bar.h"

#include <cstdio>

#include "app/station_field.h"
#include "monitor/record_state.h"
#include "monitor/sensor_controls.h"
#include "platform/files.h"
#include "platform/socket_watch.h"
#include "platform/timeutil.h"
#include "platform/ui_runtime.h"
#include "security/password_panels.h"
#include "sensor/link.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

namespace vemo {

namespace {
constexpr double kRefreshSeconds = 0.5;
int g_timer = 0;
bool g_running = false;
double g_startedAt = 0;

std::string Clock(double seconds) {
  const long s = long(seconds);
  char text[32];
  std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  return text;
}

std::string ModeText() {
  switch (recordMode) {
    case 0: return "Mode 0: " + std::to_string(recordValues) + " values every " + std::to_string(recordInterval) + " s";
    case 1: return "Mode 1: every " + std::to_string(recordInterval) + " s until Stop";
    case 2: return "Mode 2: triggered by the sensors";
    default: return "";
  }
}

// "Line 1: 120" and the failures, if any, for each sensor of the run.
std::string LinesText(std::string* toolTip) {
  std::string text;
  for (int n = 1; n <= kSensors; ++n) {
    if (rec[n].recordFileName.empty()) continue;  // not in the last run
    std::string part = rec[n].sensorName + ": " + std::to_string(rec[n].linesWritten);
    if (rec[n].linesFailed > 0) part += " (" + std::to_string(rec[n].linesFailed) + " failed)";
    // Values the sensor's link had no room for.
    if (rec[n].framesDropped > 0) part += " (" + std::to_string(rec[n].framesDropped) + " dropped)";
    if (rec[n].ticksMissed > 0) part += " (" + std::to_string(rec[n].ticksMissed) + " missed)";
    text += (text.empty() ? "" : "  ") + part;
    *toolTip += "Sensor " + std::to_string(n) + " " + rec[n].sensorName + ": " +
                std::to_string(rec[n].linesWritten) + " lines written to " + rec[n].recordFileName +
                ", " + std::to_string(rec[n].linesFailed) + " could not be written, " +
                std::to_string(rec[n].framesDropped) + " values dropped, " +
                std::to_string(rec[n].ticksMissed) + " intervals without an answer, lost " +
                std::to_string(rec[n].losses) + " times, back " + std::to_string(rec[n].returns) +
                " times\n";
  }
  return text.empty() ? "" : "Lines " + text;
}

// The folder the next or current run writes into.
std::string DataFolder() {
  for (int n = 1; n <= kSensors; ++n)
    if (!rec[n].recordFileName.empty()) {
      const std::string& f = rec[n].recordFileName;
      const size_t slash = f.find_last_of('/');
      return slash == std::string::npos ? proj_dir : f.substr(0, slash);
    }
  std::string folder;
  GetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_DIRECTORY, &folder);
  return folder;
}

// "Line 3 lost 00:00:42" for each sensor of the run whose link is down now.
std::string LostText() {
  std::string text;
  for (int n = 1; n <= kSensors; ++n) {
    const SensorRecord& r = rec[n];
    if (r.linkState != SensorRecord::LinkState::Lost && r.linkState != SensorRecord::LinkState::Checking)
      continue;
    text += (text.empty() ? "" : "  ") + r.sensorName + " lost " + Clock(Timer() - r.lostSince);
  }
  return text;
}

// Each sensor block names the file it writes.
void FileToolTips() {
  for (int n = 1; n <= kSensors; ++n) {
    const SensorBlockControls b = BlockOf(n);
    const std::string tip = rec[n].recordFileName.empty() ? "No file written yet"
                                                          : "Data file: " + rec[n].recordFileName;
    SetCtrlToolTip(b.panel, b.name, tip);
    SetCtrlToolTip(mainpanel, b.mainName, tip);
  }
}
}  // namespace

std::string RunStateText() {
  if (!g_running) return "Stopped";
  return std::string(recordPause == 1 ? "Paused" : "Recording") + " " + Clock(Timer() - g_startedAt);
}

void UpdateStatusBar() {
  if (mainpanel <= 0) return;
  const bool running = recordPoll == 1;
  if (running && !g_running) g_startedAt = Timer();
  g_running = running;
  SetStatusBarField(mainpanel, "status_run", RunStateText(), "Data recording: stopped, recording or paused, and for how long");
  SetStatusBarField(mainpanel, "status_mode", running ? ModeText() : "", "The record mode of the run");
  std::string linesTip;
  const std::string lines = LinesText(&linesTip);
  SetStatusBarField(mainpanel, "status_lines", lines, linesTip);
  SetStatusBarField(mainpanel, "status_lost", running ? LostText() : "",
                    "Sensors whose connection is lost, and for how long; they rejoin the run when they are back");
  const std::string folder = DataFolder();
  SetStatusBarField(mainpanel, "status_folder", folder.empty() ? "" : "Data: " + folder, "The folder the data files go into");
  SetStatusBarField(mainpanel, "status_lock", IsLocked() ? "locked" : "",
                    "File, Configure and Tools are locked: Password > Unlock opens them");
  FileToolTips();
}

void StartStatusBar() {
  if (g_timer) DiscardRepeatingTimer(g_timer);
  g_running = false;
  g_timer = NewRepeatingTimer(kRefreshSeconds, UpdateStatusBar);
  ShowStationField();  // the folder stays for the program's life
  UpdateStatusBar();
}

}  // namespace vemo
