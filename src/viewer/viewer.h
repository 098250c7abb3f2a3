// Opening recorded data files in viewer windows; the toolkit stays inside the viewer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "historian/value_query.h"
#include "viewer/file_limits.h"

namespace vemo::viewer {

class ViewerWindow;

// View → Open recording…: asks for one or more data files, starting in the station's data
// folder, and opens one window over them. Only reads files: a run goes on meanwhile.
void OpenRecordingFromMenu(const StationKnowledge& station);
// Reads the files with a progress bar and opens one window over those that could be read;
// every file that could not be read is reported with the line at fault. Each file gets
// its own limits (file_limits.h); those still unknown are asked file by file. False when
// no window was opened.
bool OpenViewer(const std::vector<std::string>& paths, const StationKnowledge& station = {});
// What to open from the historian: runs by their number, else the sensors' values measured
// in [fromUs, toUs) (microseconds since 1970, UTC).
struct HistorianRequest {
  std::string conninfo;
  std::vector<std::int64_t> runs;
  std::vector<int> sensors;
  std::int64_t fromUs = 0, toUs = 0;
};
// The historian's settings file the station reads the database from: historian.conf in the
// station folder if there is one, else the plant's.
std::string HistorianSettingsFile();
// View → Open from historian…: the database of HistorianSettingsFile(), a dialog for the
// station, its sensors and a run or a time range, and one window over what they hold.
void OpenHistorianFromMenu(const StationKnowledge& station);
// Reads the values with a busy cursor and opens one window over them, a recording for each
// run they belong to, judged by the run's limits (else as a file of its sensor would be).
// Nothing, after a message, when the database cannot be read or holds no values there.
ViewerWindow* OpenHistorianViewer(const HistorianRequest& request, const StationKnowledge& station = {});
// Sensors of stations named as on the broker (the plant view's double click, or its
// selection of several lines to compare): their values in [fromUs, toUs) overlaid in one
// window, as OpenHistorianViewer opens them. Nothing, after a message, when the historian
// knows none of them; one it does not know is named in a message, the others open.
struct StationSensor {
  std::string station;
  int sensor = 0;  // 1 … 8
};
ViewerWindow* OpenHistorianSensors(const std::string& conninfo, const std::vector<StationSensor>& sensors,
                                   std::int64_t fromUs, std::int64_t toUs);
// Each run read as the viewer shows it: named by station, sensor and start, limits from the
// run where it has them.
void AddHistorianRuns(std::vector<historian::RunValues> runs, const StationKnowledge& station,
                      std::vector<Recording>* recordings, std::vector<FileLimits>* limits);
// `vemo-monitoring --view FILE…`: the viewer alone, until its window is closed; the
// station folder's start-up file gives the sensors' limits.
int RunViewerOnly(const std::vector<std::string>& paths);
// `vemo-monitoring --report FILE… -o OUT`: the run report of the files, their whole runs, to
// OUT without a window or a question; limits as RunViewerOnly takes them, else none. 0 when
// written; 1, with the reason on stderr and no report, when a file cannot be read or holds
// no values, or OUT cannot be written.
int WriteReportOnly(const std::vector<std::string>& paths, const std::string& output);

}  // namespace vemo::viewer
