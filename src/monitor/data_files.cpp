// The open data files of a run: created with their headers at the start, one write per
// line during the run, closed at its end.
#include <string>

#include "monitor/acquisition.h"
#include "monitor/output_files.h"
#include "monitor/record_state.h"
#include "monitor/sensor_controls.h"
#include "platform/dialogs.h"
#include "platform/record_file.h"
#include "platform/timeutil.h"
#include "platform/ui_runtime.h"
#include "sensor/link.h"
#include "ui/panel_handles.h"

namespace vemo {

namespace {
// How often a file is looked for at its path: a folder on a stick that was pulled, or
// one deleted, is noticed within this time without a look per line.
constexpr long long kCheckEveryMs = 1000;

struct DataFile {
  RecordFile file;
  long long checkedAtMs = 0;  // by the values' clock
};
DataFile files[kSensors + 1];
bool runFilesOpen = false;  // between the headers and the close of a run

void ShowWriteFailure(int n, bool failed) {
  SensorRecord& r = rec[n];
  if (failed == r.writeFailureShown) return;
  r.writeFailureShown = failed;
  const SensorBlockControls b = BlockOf(n);
  SetCtrlVal(b.panel, b.status, failed ? kWriteFailureText : r.statusText);
  // The file and the reason (the status text itself shows whole in its tooltip otherwise).
  if (failed) SetCtrlToolTip(b.panel, b.status, r.recordFileName + "\n" + files[n].file.failure());
  ShowSensorLamps(n);
}

void DiscardOpened() {
  for (DataFile& f : files) f.file.close(/*discard=*/true);
}

// Once a second: a file that is no longer at its path is let go, and one that is not open
// is opened again (appending) once its folder is back.
void CheckFile(int n, long long nowMs) {
  DataFile& f = files[n];
  if (nowMs >= f.checkedAtMs && nowMs - f.checkedAtMs < kCheckEveryMs) return;
  f.checkedAtMs = nowMs;
  if (f.file.isOpen() && !f.file.stillAtItsPath()) f.file.close();
  if (!f.file.isOpen()) f.file.open(rec[n].recordFileName);
  rec[n].fileBytes = f.file.size();
}
}  // namespace

int WriteFileHeaders(std::string* failure) {
  CloseDataFiles();
  std::string ignored;
  if (!failure) failure = &ignored;
  for (int n = 1; n <= kSensors; ++n) {
    if (sens[n].enableSensor != 1) continue;
    const RecordFile::OpenResult opened = files[n].file.open(rec[n].recordFileName);
    if (opened == RecordFile::kOpened) continue;
    *failure = rec[n].recordFileName + "\n" + files[n].file.failure();
    DiscardOpened();
    if (opened != RecordFile::kHeldByOther) return 0;
    MessagePopup("ATTENTION!", "Another program records into the file\n" + rec[n].recordFileName +
                                   "\nRecording will not be done.");
    return -1;
  }
  const long long nowMs = WallClockMs();
  for (int n = 1; n <= kSensors; ++n) {
    if (sens[n].enableSensor != 1) continue;
    RecordFile& file = files[n].file;
    if (!file.empty() || !file.append(HeaderText(rec[n].sensorName))) {
      *failure = rec[n].recordFileName + "\n" + file.failure();
      CloseDataFiles();
      return 0;
    }
    files[n].checkedAtMs = nowMs;
    rec[n].fileBytes = file.size();
    rec[n].linesWritten = rec[n].linesFailed = 0;
    rec[n].writeFailureShown = false;
  }
  runFilesOpen = true;
  return 1;
}

bool WriteDataToFile(int n, const Sample& s) {
  SensorRecord& r = rec[n];
  bool ok = false;
  if (runFilesOpen) {
    CheckFile(n, s.timeMs);
    ok = files[n].file.append(DataLine(s));
    r.fileBytes = files[n].file.size();
  }
  if (ok) ++r.linesWritten;
  else ++r.linesFailed;
  ShowWriteFailure(n, !ok);
  return ok;
}

void SyncDataFiles() {
  for (DataFile& f : files) f.file.sync();
}

void CloseDataFiles() {
  for (DataFile& f : files) f.file.close();
  runFilesOpen = false;
}

}  // namespace vemo
