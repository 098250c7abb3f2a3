/*
 * Passes both ways of reading through the shared reader and adds the axis times to each recording
 * that was read; a result without a recording is returned as it came.
 */
#include "viewer/recording_file.h"

#include "viewer/clock_changes.h"

namespace vemo::viewer {

namespace {
ReadResult WithAxis(ReadResult result) {
  if (result.recording) MakeAxisTimes(*result.recording);
  return result;
}
}  // namespace

ReadResult ReadRecording(const std::string& path, const Progress& progress) {
  return WithAxis(datafile::ReadRecording(path, progress));
}

ReadResult ParseRecording(const std::string& text, const std::string& name, const Progress& progress) {
  return WithAxis(datafile::ParseRecording(text, name, progress));
}

}  // namespace vemo::viewer
