#include "monitor/run_marker.h"

#include "monitor/recording_run.h"
#include "platform/files.h"
#include "platform/socket_watch.h"
#include "platform/timeutil.h"
#include "platform/whole_file.h"
#include "ui/panel_handles.h"

namespace vemo {

namespace {
constexpr double kRefreshSeconds = 60;
constexpr long kMaxMarkerBytes = 4096;
const char* const kStartedLabel = "Run started ";
const char* const kRecordingLabel = "Last known recording ";

int refreshTimer = 0;
std::string markerPath;  // of the run in progress
std::string startedLine;

std::string MarkerPath(const std::string& stationDir) { return MakePathname(stationDir, kRunMarkerName); }

std::string StampNow() {
  const LocalStamp& s = LocalStampOf(WallClockMs());
  return std::string(s.date) + " " + s.time;
}

// Written whole: after a power cut the marker is the last one written, never a cut one.
void WriteMarker() { WriteWholeFile(markerPath, startedLine + kRecordingLabel + StampNow() + "\r\n"); }
}  // namespace

void StartRunMarker() {
  markerPath = MarkerPath(proj_dir);
  startedLine = kStartedLabel + StampNow() + "\r\n";
  WriteMarker();
  if (refreshTimer == 0) refreshTimer = NewRepeatingTimer(kRefreshSeconds, RefreshRunMarker);
}

void RefreshRunMarker() {
  // A paused run is not recording: the marker keeps the time it was last seen to.
  if (refreshTimer != 0 && CurrentRunPhase() != RunPhase::Paused) WriteMarker();
}

void EndRunMarker() {
  if (refreshTimer != 0) DiscardRepeatingTimer(refreshTimer);
  refreshTimer = 0;
  DeleteFile(markerPath);
  SyncParentFolder(markerPath);
}

std::optional<std::string> TakeUnexpectedEnd(const std::string& stationDir) {
  const std::string path = MarkerPath(stationDir);
  if (GetFileInfo(path, nullptr) != 1) return std::nullopt;
  std::string text;
  ReadRegularFile(path, kMaxMarkerBytes, &text);
  DeleteFile(path);
  SyncParentFolder(path);
  // "Last known recording MM-DD-YYYY HH:MM:SS": the hours and minutes.
  const std::size_t at = text.find(kRecordingLabel);
  const std::size_t time = at == std::string::npos ? at : at + std::string(kRecordingLabel).size() + 11;
  if (time == std::string::npos || time + 5 > text.size() || text[time + 2] != ':') return std::string();
  return text.substr(time, 5);
}

}  // namespace vemo
