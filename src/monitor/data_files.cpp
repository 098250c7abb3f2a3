#include "monitor/data_files.h"

#include "monitor/data_line.h"
#include "monitor/output_files.h"
#include "monitor/sensor_controls.h"
#include "monitor/sensor_view.h"
#include "platform/dialogs.h"
#include "platform/timeutil.h"

namespace vemo {

namespace {
// How often a file is looked for at its path: a folder on a stick that was pulled, or
// one deleted, is noticed within this time without a look per line.
constexpr long long kCheckEveryMs = 1000;
}  // namespace

DataFileWriter::Opened DataFileWriter::Open(const RunConfig& config, std::string* failure) {
  Close();
  std::string ignored;
  if (!failure) failure = &ignored;
  auto discardOpened = [this] {
    for (DataFile& f : files_) f.file.close(/*discard=*/true);
  };
  for (int n = 1; n <= kSensors; ++n) {
    if (!config.sensors[n].inRun) continue;
    const RecordFile::OpenResult opened = files_[n].file.open(config.sensors[n].file);
    if (opened == RecordFile::kOpened) continue;
    *failure = config.sensors[n].file + "\n" + files_[n].file.failure();
    discardOpened();
    return opened == RecordFile::kHeldByOther ? Opened::HeldByOther : Opened::Failed;
  }
  const long long nowMs = WallClockMs();
  for (int n = 1; n <= kSensors; ++n) {
    if (!config.sensors[n].inRun) continue;
    RecordFile& file = files_[n].file;
    if (!file.empty() || !file.append(HeaderText(config.sensors[n].name, config.columns))) {
      *failure = config.sensors[n].file + "\n" + file.failure();
      Close();
      return Opened::Failed;
    }
    SensorRecord& r = records_[n];
    files_[n].checkedAtMs = nowMs;
    r.fileBytes = file.size();
    r.linesWritten = r.linesFailed = 0;
    ShowFailure(n, false);  // a new file: the last run's failure is over
  }
  config_ = &config;
  return Opened::All;
}

void DataFileWriter::RunChanged(RunState state, const RunConfig&) {
  if (state == RunState::Paused) Sync();
  if (state == RunState::Stopped) Close();
}

// Once a second: a file that is no longer at its path is let go, and one that is not open
// is opened again (appending) once its folder is back.
void DataFileWriter::CheckFile(int n, long long nowMs) {
  DataFile& f = files_[n];
  if (nowMs >= f.checkedAtMs && nowMs - f.checkedAtMs < kCheckEveryMs) return;
  f.checkedAtMs = nowMs;
  if (f.file.isOpen() && !f.file.stillAtItsPath()) f.file.close();
  if (!f.file.isOpen()) f.file.open(config_->sensors[n].file);
  records_[n].fileBytes = f.file.size();
}

bool DataFileWriter::Write(int n, std::span<SensorValue> values) {
  lines_.clear();
  for (const SensorValue& v : values) AppendDataLine(lines_, v.sample, config_->columns);
  RecordFile& file = files_[n].file;
  const bool whole = file.append(lines_);
  for (SensorValue& v : values) v.lineWritten = whole;
  if (whole || values.size() == 1) return whole;
  // A turn that did not go in whole (a disk that is full, a file that went away) is tried
  // line by line, so that every line that fits is kept.
  bool all = true;
  for (SensorValue& v : values) {
    lines_.clear();
    AppendDataLine(lines_, v.sample, config_->columns);
    v.lineWritten = file.append(lines_);
    all = all && v.lineWritten;
  }
  return all;
}

void DataFileWriter::Values(int n, std::span<SensorValue> values) {
  SensorRecord& r = records_[n];
  if (!config_) {
    for (SensorValue& v : values) v.lineWritten = false;
    r.linesFailed += long(values.size());
    ShowFailure(n, true);
    return;
  }
  CheckFile(n, values.front().sample.timeMs);
  const bool all = Write(n, values);
  r.fileBytes = files_[n].file.size();
  long written = 0;
  for (const SensorValue& v : values) written += v.lineWritten ? 1 : 0;
  r.linesWritten += written;
  r.linesFailed += long(values.size()) - written;
  ShowFailure(n, !all && !values.back().lineWritten);
}

void DataFileWriter::ShowFailure(int n, bool failed) {
  SensorRecord& r = records_[n];
  if (failed == r.writeFailureShown) return;
  r.writeFailureShown = failed;
  if (failureChanged_) failureChanged_(n, failed ? files_[n].file.failure() : std::string());
}

void DataFileWriter::Sync() {
  for (DataFile& f : files_) f.file.sync();
}

void DataFileWriter::Close() {
  for (DataFile& f : files_) f.file.close();
  config_ = nullptr;
}

DataFileWriter& RecordingFiles() {
  static DataFileWriter* files = new DataFileWriter(rec, ShowWriteFailure);  // reached until the process ends
  return *files;
}

int WriteFileHeaders(const RunConfig& config, std::string* failure) {
  std::string reason;
  switch (RecordingFiles().Open(config, &reason)) {
    case DataFileWriter::Opened::All: return 1;
    case DataFileWriter::Opened::Failed:
      if (failure) *failure = reason;
      return 0;
    case DataFileWriter::Opened::HeldByOther:
      if (failure) *failure = reason;
      MessagePopup("ATTENTION!", "Another program records into the file\n" + reason.substr(0, reason.find('\n')) +
                                     "\nRecording will not be done.");
      return -1;
  }
  return 0;
}

void CloseDataFiles() { RecordingFiles().Close(); }

void SyncDataFiles() { RecordingFiles().Sync(); }

}  // namespace vemo
