/*
 * Fills the main window's status bar from the run's configuration, the sensor records in rec, the
 * run clock and the password lock. A repeating timer calls UpdateStatusBar, which passes the run
 * state to ShowStatusBar; that rebuilds the texts from scratch each time, so no earlier text has
 * to be kept. The station field is the exception, set once when the timer starts. The panels must
 * be loaded first, since the data folder may be read from a control.
 */
#include "app/status_bar.h"

#include <cstdio>

#include "app/station_field.h"
#include "monitor/record_state.h"
#include "monitor/recording_run.h"
#include "monitor/run_clock.h"
#include "monitor/sensor_controls.h"
#include "monitor/sensor_view.h"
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

// An unknown mode gives an empty text. With 10 values and an interval of 5, mode 0 reads "Mode 0:
// 10 values every 5 s".
std::string ModeText() {
  const RunConfig& run = CurrentRunConfig();
  switch (run.mode) {
    case 0: return "Mode 0: " + std::to_string(run.values) + " values every " + std::to_string(run.interval) + " s";
    case 1: return "Mode 1: every " + std::to_string(run.interval) + " s until Stop";
    case 2: return "Mode 2: triggered by the sensors";
    default: return "";
  }
}

// "Line 1: 120" and the failures, if any, for each sensor of the run; the short form
// "1: 120" marks a sensor with failures with "*" (the tool tip tells them).
struct LinesTexts {
  std::string text, shortText, toolTip;
};
LinesTexts LinesText() {
  LinesTexts t;
  for (int n = 1; n <= kSensors; ++n) {
    const SensorRecord& r = rec[n];
    if (r.recordFileName.empty()) continue;  // not in the last run
    std::string part = r.sensorName + ": " + std::to_string(r.linesWritten);
    if (r.linesFailed > 0) part += " (" + std::to_string(r.linesFailed) + " failed)";
    // Values the sensor's link had no room for.
    if (r.framesDropped > 0) part += " (" + std::to_string(r.framesDropped) + " dropped)";
    if (r.ticksMissed > 0) part += " (" + std::to_string(r.ticksMissed) + " missed)";
    const bool troubled = r.linesFailed > 0 || r.framesDropped > 0 || r.ticksMissed > 0;
    // Taken before anything is appended, so the first sensor gets no gap; the short text grows in
    // step and can share it.
    const std::string gap = t.text.empty() ? "" : "  ";
    t.text += gap + part;
    t.shortText += gap + std::to_string(n) + ": " + std::to_string(r.linesWritten) + (troubled ? "*" : "");
    t.toolTip += "Sensor " + std::to_string(n) + " " + r.sensorName + ": " + std::to_string(r.linesWritten) +
                 " lines written to " + r.recordFileName + ", " + std::to_string(r.linesFailed) +
                 " could not be written, " + std::to_string(r.framesDropped) + " values dropped, " +
                 std::to_string(r.ticksMissed) + " intervals without an answer, lost " + std::to_string(r.losses) +
                 " times, back " + std::to_string(r.returns) + " times\n";
  }
  // The heading is added only after the loop, because the loop takes an empty text as the sign of
  // the first sensor.
  if (!t.text.empty()) {
    t.text = "Lines " + t.text;
    t.shortText = "Lines " + t.shortText;
  }
  return t;
}

// The folder the next or current run writes into.
std::string DataFolder() {
  // The first sensor with a file decides, so while records name files, a folder newly chosen on
  // the configuration panel does not show here. That panel is read only when no sensor has a file.
  for (int n = 1; n <= kSensors; ++n)
    if (!rec[n].recordFileName.empty()) {
      const std::string& f = rec[n].recordFileName;
      const size_t slash = f.find_last_of('/');
      // A file name without a slash is shown as lying in the station folder.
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
    // A link that is being checked still counts as lost, and its time goes on counting from
    // lostSince.
    if (r.linkState != SensorRecord::LinkState::Lost && r.linkState != SensorRecord::LinkState::Checking) continue;
    text += (text.empty() ? "" : "  ") + r.sensorName + " lost " + ClockText(Timer() - r.lostSince);
  }
  return text;
}

// Each sensor block names the file it writes.
void FileToolTips() {
  for (int n = 1; n <= kSensors; ++n) {
    ShowSensorToolTip(n, rec[n].recordFileName.empty() ? "No file written yet" : "Data file: " + rec[n].recordFileName);
  }
}
}  // namespace

std::string RunStateText() { return runClock.Text(Timer()); }

void UpdateStatusBar() { ShowStatusBar(RunRecording()); }

// The argument affects only the mode and lost-sensor fields, which are blank outside a run. The
// line counts stay, so the last run's result can still be read after it stops.
void ShowStatusBar(bool running) {
  // Without a loaded main panel there is no status bar to write to.
  if (mainpanel <= 0) return;
  SetStatusBarField(mainpanel, "status_run", RunStateText(),
                    "Data recording: stopped, recording or paused; how long the run has recorded, and how long "
                    "the pause has lasted");
  SetStatusBarField(mainpanel, "status_mode", running ? ModeText() : "", "The record mode of the run",
                    "Mode " + std::to_string(CurrentRunConfig().mode));
  const LinesTexts lines = LinesText();
  SetStatusBarField(mainpanel, "status_lines", lines.text, lines.toolTip, lines.shortText);
  SetStatusBarField(mainpanel, "status_lost", running ? LostText() : "",
                    "Sensors whose connection is lost, and for how long; they rejoin the run when they are back");
  const std::string folder = DataFolder();
  // Starting at the last character but one skips a trailing slash: "/data/line3/" has 12
  // characters, the search from index 10 finds the slash at 5, and the short form is "Data:
  // …/line3/". A folder directly under the root, such as "/data", finds the slash at 0 and gets an
  // empty short form. The size test keeps the subtraction from wrapping round on an empty path.
  const size_t slash = folder.find_last_of('/', folder.size() > 1 ? folder.size() - 2 : 0);
  SetStatusBarField(mainpanel, "status_folder", folder.empty() ? "" : "Data: " + folder,
                    "The folder the data files go into",
                    slash == std::string::npos || slash == 0 ? "" : "Data: \u2026" + folder.substr(slash));
  SetStatusBarField(mainpanel, "status_lock", IsLocked() ? "locked" : "",
                    "File, Configure and Tools are locked: Password > Unlock opens them");
  FileToolTips();
}

void StartStatusBar() {
  // Zero means no timer yet. A second call replaces the running timer, so two never refresh the
  // bar side by side.
  if (g_timer) DiscardRepeatingTimer(g_timer);
  g_timer = NewRepeatingTimer(kRefreshSeconds, UpdateStatusBar);
  ShowStationField();  // the folder stays for the program's life
  // Fills the fields at once instead of leaving them until the timer first fires.
  UpdateStatusBar();
}

}  // namespace vemo
