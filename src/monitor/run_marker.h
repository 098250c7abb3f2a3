// A run that did not end cleanly (a power cut, a crash, a kill) is noticed at the next
// start: a marker file in the station folder is written when a run starts, kept up to date
// while it records (at most once a minute) and removed when it ends cleanly.
#pragma once

#include <optional>
#include <string>

namespace vemo {

constexpr const char* kRunMarkerName = "RecordingRun.marker";

// At a run's start: the marker holds the start time, then the last time it was seen
// recording.
void StartRunMarker();
// At its clean end.
void EndRunMarker();
// Writes the time now into the marker of the run in progress (the marker's timer does so
// every minute while the run is not paused).
void RefreshRunMarker();

// A marker left by an earlier run: the local time "HH:MM" it was last known recording
// ("" when the marker cannot be read); nullopt when the last run ended cleanly. The marker
// is removed: it is told once.
std::optional<std::string> TakeUnexpectedEnd(const std::string& stationDir);

}  // namespace vemo
