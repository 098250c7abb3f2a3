// The data files of a run, a consumer of its values: opened with their headers at the start,
// the lines of a read turn in one write, synced at a pause, closed at the end.
#pragma once

#include <string>

#include "monitor/record_state.h"
#include "monitor/run_consumer.h"
#include "platform/record_file.h"

namespace vemo {

class DataFileWriter : public RunConsumer {
 public:
  // Told when sensor n's lines stop reaching its file (`reason` says why) and when they
  // reach it again (`reason` empty).
  using FailureHook = void (*)(int n, const std::string& reason);
  DataFileWriter(SensorRecord* records, FailureHook failureChanged)
      : records_(records), failureChanged_(failureChanged) {}

  enum class Opened { All, Failed, HeldByOther };
  // Opens the file of every sensor in the run, empties it and writes its header. All files
  // are opened and locked before any is emptied, so a refused run leaves existing files as
  // they were. On failure *failure names the file and the reason on a line each.
  Opened Open(const RunConfig& config, std::string* failure);
  void RunChanged(RunState state, const RunConfig& config) override;
  void Values(int n, std::span<SensorValue> values) override;
  void Sync();
  void Close();

 private:
  struct DataFile {
    RecordFile file;
    long long checkedAtMs = 0;  // by the values' clock
  };
  void CheckFile(int n, long long nowMs);
  bool Write(int n, std::span<SensorValue> values);
  void ShowFailure(int n, bool failed);

  SensorRecord* records_;
  FailureHook failureChanged_;
  DataFile files_[9];
  const RunConfig* config_ = nullptr;  // between Open and Close
  std::string lines_;                  // the lines of one turn, reused
};

// The recording run's files.
DataFileWriter& RecordingFiles();
// Opens the run's files: 1; 0 when a file cannot be opened or takes no header (*failure
// then says which and why); -1 when one is held by another recording program (after a
// message naming it).
int WriteFileHeaders(const RunConfig& config, std::string* failure = nullptr);
// Closes the data files: at the end of a run and at the end of the program.
void CloseDataFiles();
// Hands what was written to the disk now (a pause); the files stay open.
void SyncDataFiles();

}  // namespace vemo
