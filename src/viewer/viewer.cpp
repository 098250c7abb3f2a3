/*
 * Gathers recordings from files or the historian and hands them to a ViewerWindow, which is shown
 * or just writes a report. Each way in builds two parallel vectors, recordings and limits, and
 * moves both into the window. Limits are looked up by sensor name, so they must be found before
 * NameApart rewrites the names. The historian's entry points fill a HistorianRequest and end in
 * OpenHistorianViewer; their queries report failure as text, and an empty text means success.
 */
#include "viewer/viewer.h"

#include <QApplication>
#include <QProgressDialog>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>

#include "platform/dialogs.h"
#include "platform/files.h"
#include "viewer/clock_changes.h"
#include "viewer/historian_dialog.h"
#include "viewer/viewer_window.h"

namespace vemo::viewer {

namespace {
const char* const kTitle = "Open recording";

// A file whose header and station name no limits: the user is asked for its set value and
// tolerance. An empty answer, or one that is not a number, leaves it without limits.
FileLimits AskLimits(const Recording& r) {
  std::string setValue, tolerance;
  // Cancelling and leaving the set value empty end alike, without limits, and the tolerance is
  // then not asked for.
  if (!PromptPopup(kTitle,
                   r.path + " (" + r.sensorName +
                       ")\ndoes not name the set value and tolerance of GF, "
                       "and the station knows no sensor of that name.\n"
                       "Set value (leave empty to see the file without limits):",
                   &setValue, 20) ||
      setValue.empty())
    return {};
  // Cancelling here drops the set value already typed as well.
  if (!PromptPopup(kTitle, "Tolerance of " + r.sensorName + ":", &tolerance, 20)) return {};
  // Both texts must be numbers; one alone gives no limits, and the message quotes the two as they
  // were typed.
  const auto s = ParseNumber(setValue), t = ParseNumber(tolerance);
  if (s && t) return {LimitsOf(*s, *t), LimitsSource::Entered};
  MessagePopup(kTitle, "\"" + setValue + "\" and \"" + tolerance + "\" are not a set value and a tolerance: " +
                           r.sensorName + " is shown without limits (Limits… in the window sets them).");
  return {};
}
}  // namespace

namespace {
// Recordings that carry one name (a sensor's two runs or files, "Sensor 1" of two
// stations) are told apart wherever the window names them: by `which[i]` (their start,
// their file), and by `group[i]` (their station) where that differs as well.
void NameApart(std::vector<Recording>* recordings, const std::vector<std::string>& which,
               const std::vector<std::string>& group = {}) {
  // The new names are collected first and written back after the loop. Renamed in place, the first
  // of two \"Sensor 1\" would no longer match when the second one is compared.
  std::vector<std::string> names;
  for (std::size_t i = 0; i < recordings->size(); ++i) {
    const std::string& name = (*recordings)[i].sensorName;
    bool shared = false, otherGroup = false;
    for (std::size_t j = 0; j < recordings->size(); ++j)
      if (j != i && (*recordings)[j].sensorName == name) {
        shared = true;
        // One namesake from another group is enough to add the group, even if others share it.
        otherGroup = otherGroup || (!group.empty() && group[j] != group[i]);
      }
    // \"Sensor 1\" recorded at stations A and B becomes \"Sensor 1 (A, run …)\" and \"Sensor 1 (B,
    // run …)\"; with both from A the station is left out, and a name that occurs once stays as it
    // is.
    names.push_back(shared ? name + " (" + (otherGroup ? group[i] + ", " : std::string()) + which[i] + ")" : name);
  }
  for (std::size_t i = 0; i < recordings->size(); ++i) (*recordings)[i].sensorName = names[i];
}

// Files of one sensor by their names.
void NameFilesApart(std::vector<Recording>* recordings) {
  std::vector<std::string> files;
  // The folder and the last extension are dropped: /data/a.dat gives \"file a\".
  for (const Recording& r : *recordings) files.push_back("file " + std::filesystem::path(r.path).stem().string());
  NameApart(recordings, files);
}
}  // namespace

bool OpenViewer(const std::vector<std::string>& paths, const StationKnowledge& station) {
  if (paths.empty()) return false;
  // The scale of 1000 covers all files together, not each one.
  QProgressDialog progress(QStringLiteral("Reading the recorded files…"), QStringLiteral("Cancel"), 0, 1000);
  progress.setWindowTitle(QString::fromLatin1(kTitle));
  progress.setMinimumDuration(300);
  progress.setWindowModality(Qt::ApplicationModal);
  std::vector<Recording> recordings;
  std::string problems;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    progress.setLabelText(QStringLiteral("Reading %1…").arg(QString::fromStdString(paths[i])));
    ReadResult result = ReadRecording(paths[i], [&](double share) {
      // Each file gets an equal part of the bar whatever its size: the third of four files, half
      // read, stands at 1000 * 2.5 / 4 = 625.
      progress.setValue(int(1000 * (double(i) + share) / double(paths.size())));
      // The files are read on this thread, so events are handled in between for a click on Cancel
      // to be noticed; the reader then gets false.
      QCoreApplication::processEvents();
      return !progress.wasCanceled();
    });
    // Asked before the result is looked at, so a cancelled read is not reported as a bad file.
    // Files already read are dropped too.
    if (progress.wasCanceled()) return false;
    // A file that fails does not stop the others; its reason joins the one message shown after the
    // loop.
    if (!result.recording) {
      problems += paths[i] + "\n  " + result.error + "\n";
      continue;
    }
    const Recording& r = *result.recording;
    if (r.size() == 0) {  // nothing to draw: said, and left out of the window
      problems +=
          paths[i] + "\n  holds no values that could be read" +
          (r.skippedCount ? " (" + std::to_string(r.skippedCount) + " damaged line(s), first " + r.skipped[0] + ")"
                          : std::string()) +
          "\n";
      continue;
    }
    if (r.skippedCount > 0) {
      problems += paths[i] + "\n  " + std::to_string(r.skippedCount) +
                  " line(s) could not be read and are left out; the others are shown:\n";
      for (const std::string& s : r.skipped) problems += "  " + s + "\n";
      // The reader may list fewer lines than it counted; the ellipsis stands for the rest.
      if (r.skippedCount > r.skipped.size()) problems += "  …\n";
    }
    recordings.push_back(std::move(*result.recording));
  }
  // Reaching the maximum closes the progress dialog before the messages and questions below come
  // up.
  progress.setValue(1000);
  if (recordings.empty()) {
    MessagePopup(kTitle, "No file could be shown.\n\n" + problems);
    return false;
  }
  if (!problems.empty()) MessagePopup(kTitle, problems);
  std::vector<FileLimits> limits;
  for (const Recording& r : recordings) {
    limits.push_back(LimitsForFile(r, station.sensors));
    if (limits.back().source == LimitsSource::None) limits.back() = AskLimits(r);
  }
  NameFilesApart(&recordings);  // after the limits, which a sensor's name finds
  auto* window = new ViewerWindow(std::move(recordings), std::move(limits));
  window->show();
  return true;
}

void OpenRecordingFromMenu(const StationKnowledge& station) {
  OpenViewer(FilesSelectPopup(station.dataFolder, "Data files (*.dat *.txt);;All files (*)", kTitle), station);
}

std::string HistorianSettingsFile() {
  const std::filesystem::path own = std::filesystem::path(GetProjectDir()) / "historian.conf";
  std::error_code ec;
  // The error_code form does not throw: a file that cannot be checked counts as absent, and the
  // default settings file is used.
  return std::filesystem::exists(own, ec) ? own.string() : historian::DefaultHistorianSettingsFile();
}

// Appends one recording and one limits entry per run, so the two vectors stay in step over
// repeated calls. The runs are taken by value because their recordings are moved out.
void AddHistorianRuns(std::vector<historian::RunValues> runs, const StationKnowledge& station,
                      std::vector<Recording>* recordings, std::vector<FileLimits>* limits) {
  for (historian::RunValues& run : runs) {
    Recording& r = run.recording;
    // A name without a folder: the legend and the report show it as a file's name.
    const std::time_t start = std::time_t(run.startUs / 1000000);
    std::tm fields{};
    localtime_r(&start, &fields);
    char when[32];
    // Local time in whole seconds, with dots where a clock has colons: 14:07:09 is written
    // 14.07.09.
    std::strftime(when, sizeof when, "%Y-%m-%d %H.%M.%S", &fields);
    r.path = run.station + " " + r.sensorName + " run " + when;
    // Values from the database do not pass through ReadRecording, which does this for files, so
    // the axis times are made here.
    MakeAxisTimes(r);
    FileLimits l;
    // One limit is enough for the run's own to count; the other side then keeps its default and is
    // not filled in from the station's knowledge.
    if (run.lowerLimit || run.upperLimit) {
      if (run.lowerLimit) l.limits.lower = *run.lowerLimit;
      if (run.upperLimit) l.limits.upper = *run.upperLimit;
      l.source = LimitsSource::Historian;
    } else {
      // Nobody is asked here: a run whose limits remain unknown is shown without them.
      l = LimitsForFile(r, station.sensors);
    }
    // Moved last, as the lookup above still reads the recording.
    recordings->push_back(std::move(r));
    limits->push_back(l);
  }
}

namespace {
// What NameApart needs to know of each run, copied out before the run itself is moved away.
struct RunOrigin {
  std::string station;
  std::int64_t startUs = 0;
};
}  // namespace

ViewerWindow* OpenHistorianViewer(const HistorianRequest& request, const StationKnowledge& station) {
  const char* const title = "Open from historian";
  // Errors leave the loop below through its condition and not by a return, so the single restore
  // after it is reached and no message appears under the busy cursor.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  historian::ValueQuery query;
  std::string why = query.Open(request.conninfo);
  std::vector<Recording> recordings;
  std::vector<FileLimits> limits;
  std::vector<RunOrigin> origins;  // of each recording
  const bool byRun = !request.runs.empty();  // else the sensors' time range
  // Stops at the first error. When the request names runs, its sensors and time range are not
  // read.
  for (std::size_t i = 0; why.empty() && i < (byRun ? request.runs.size() : request.sensors.size()); ++i) {
    std::vector<historian::RunValues> runs;
    why = byRun ? query.ReadRun(request.runs[i], &runs)
                : query.ReadRange(request.sensors[i], request.fromUs, request.toUs, &runs);
    // Copied before the runs are moved. After a failed read this list may be longer than
    // recordings, which does no harm because NameApart goes by the number of recordings.
    for (const historian::RunValues& run : runs) origins.push_back({run.station, run.startUs});
    if (why.empty()) AddHistorianRuns(std::move(runs), station, &recordings, &limits);
  }
  QApplication::restoreOverrideCursor();
  std::vector<std::string> starts, stations;
  for (const RunOrigin& o : origins) {
    const std::time_t start = std::time_t(o.startUs / 1000000);
    std::tm fields{};
    localtime_r(&start, &fields);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &fields);
    starts.push_back(std::string("run ") + when);
    stations.push_back(o.station);
  }
  // Runs of one sensor are told apart by their start, and by station too where namesakes come from
  // different ones.
  NameApart(&recordings, starts, stations);
  // An error also discards the runs read before it, so no window shows part of what was asked for.
  if (!why.empty()) {
    MessagePopup(title, "The historian's values cannot be read:\n" + why);
    return nullptr;
  }
  if (recordings.empty()) {
    MessagePopup(title, byRun ? "The historian holds no values of that run."
                              : "The historian holds no values of the sensor(s) in that time range.");
    return nullptr;
  }
  auto* window = new ViewerWindow(std::move(recordings), std::move(limits));
  window->show();
  return window;
}

ViewerWindow* OpenHistorianSensors(const std::string& conninfo, const std::vector<StationSensor>& wanted,
                                   std::int64_t fromUs, std::int64_t toUs) {
  const char* const title = "Open from historian";
  HistorianRequest request;
  request.conninfo = conninfo;
  request.fromUs = fromUs;
  request.toUs = toUs;
  historian::ValueQuery query;
  std::vector<historian::StationRow> stations;
  std::string why = query.Open(conninfo);
  if (why.empty()) why = query.Stations(&stations);
  std::string unknown;
  // Turns each station name and sensor number into the database's sensor ids: the name finds the
  // station's id, and that id gives the sensors whose numbers are compared.
  for (std::size_t i = 0; why.empty() && i < wanted.size(); ++i) {
    const StationSensor& w = wanted[i];
    const auto st = std::find_if(stations.begin(), stations.end(), [&](const auto& s) { return s.name == w.station; });
    std::vector<historian::SensorRow> sensors;
    if (st != stations.end()) why = query.Sensors(st->id, &sensors);
    // Remembered to see whether this sensor added anything. An unknown station leaves the list
    // empty and so ends up as unknown in the same way.
    const std::size_t before = request.sensors.size();
    for (const historian::SensorRow& s : sensors)
      if (s.number == w.sensor) request.sensors.push_back(s.id);
    if (request.sensors.size() == before)
      unknown += "\nsensor " + std::to_string(w.sensor) + " of station \"" + w.station + "\"";
  }
  // Comes before the message on unknown sensors, since a failed query also leaves its sensor
  // without an id.
  if (!why.empty()) {
    MessagePopup(title, "The historian's values cannot be read:\n" + why);
    return nullptr;
  }
  if (!unknown.empty()) MessagePopup(title, "The historian holds no values (yet) of" + unknown);
  // request.runs is still empty, which makes OpenHistorianViewer read the time range. No station
  // knowledge is passed, so a run without limits of its own is looked up with an empty one.
  return request.sensors.empty() ? nullptr : OpenHistorianViewer(request);
}

void OpenHistorianFromMenu(const StationKnowledge& station) {
  const char* const title = "Open from historian";
  const std::string settings = HistorianSettingsFile();
  HistorianRequest request;
  // The settings file yields the connection text, which goes straight into the request that the
  // dialog completes.
  if (std::string why = historian::DatabaseOfSettingsFile(settings, &request.conninfo); !why.empty()) {
    MessagePopup(title, "The historian's database is not known:\n" + why);
    return;
  }
  HistorianDialog dialog(request.conninfo);
  // Load must succeed before Ask is called; if either returns false, the command ends here without
  // a window.
  if (!dialog.Load()) return;
  if (!dialog.Ask(&request)) return;
  OpenHistorianViewer(request, station);
}

int RunViewerOnly(const std::vector<std::string>& paths) {
  // Without the station running, its start-up file says what it knows of the sensors.
  if (!OpenViewer(paths, StationFromStartupFile())) return 1;
  // Reached only with a window open. The caller must have created the QApplication beforehand, and
  // the event loop's exit code becomes the program's.
  return QApplication::exec();
}

int WriteReportOnly(const std::vector<std::string>& paths, const std::string& output) {
  std::vector<Recording> recordings;
  for (const std::string& path : paths) {
    ReadResult result = ReadRecording(path);
    // Unlike OpenViewer, the first file that fails ends the whole run, so a report never silently
    // lacks one of the files named.
    if (!result.recording) {
      std::fprintf(stderr, "vemo-monitoring: %s: %s\n", path.c_str(), result.error.c_str());
      return 1;
    }
    const Recording& r = *result.recording;
    if (r.size() == 0) {
      std::fprintf(stderr, "vemo-monitoring: %s: holds no values that could be read\n", path.c_str());
      return 1;
    }
    // Damaged lines are only a warning, and the report is still written.
    if (r.skippedCount > 0)
      std::fprintf(stderr, "vemo-monitoring: %s: %zu line(s) could not be read and are left out (first %s)\n",
                   path.c_str(), r.skippedCount, r.skipped[0].c_str());
    recordings.push_back(std::move(*result.recording));
  }
  const StationKnowledge station = StationFromStartupFile();
  std::vector<FileLimits> limits;
  for (const Recording& r : recordings) limits.push_back(LimitsForFile(r, station.sensors));
  NameFilesApart(&recordings);
  // The window is built because the report is one of its methods, but it is never shown; the
  // unique_ptr deletes it on both ways out.
  const auto window = std::make_unique<ViewerWindow>(std::move(recordings), std::move(limits));
  std::string problem;
  if (!window->WriteReport(output, &problem)) {
    std::fprintf(stderr, "vemo-monitoring: the report cannot be written to %s: %s\n", output.c_str(), problem.c_str());
    return 1;
  }
  return 0;
}

}  // namespace vemo::viewer
