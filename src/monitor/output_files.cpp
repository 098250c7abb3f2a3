#include "monitor/output_files.h"

#include <cstdio>
#include <string>

#include "monitor/record_state.h"
#include "monitor/sensor_controls.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/timeutil.h"
#include "platform/ui_runtime.h"
#include "sensor/link.h"
#include "sensor/parameter_block.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

namespace vemo {

const char* const kForbiddenSignsMessage = "Don't use the signs / \\ : . * ? \" < > |";

namespace {
constexpr std::size_t kMaxParameter = 99;
constexpr char kSeparator = '/';

int ProdEnable(int k) { return CtrlIdOf(("PRODPARACONFPANEL_ENABLE" + std::to_string(k)).c_str()); }
int ProdText(int k) { return CtrlIdOf(("PRODPARACONFPANEL_PARAMETER" + std::to_string(k)).c_str()); }
int UsePara(int k) { return CtrlIdOf(("OUTPUTPATHCONFPANEL_USEPARA" + std::to_string(k)).c_str()); }

int Switch(int panel, int control) {
  int v = 0;
  GetCtrlVal(panel, control, &v);
  return v;
}
std::string Text(int panel, int control) {
  std::string s;
  GetCtrlVal(panel, control, &s);
  return s;
}
std::string Extension() { return Text(outputpathconfpanel, OUTPUTPATHCONFPANEL_EXTENSION); }

// The base name from a chosen path: cut at the first point of the file's own name, so a
// point in a folder name stays.
std::string CutAtExtension(const std::string& path) {
  const std::size_t slash = path.find_last_of(kSeparator);
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t point = path.find('.', nameStart);
  return point == std::string::npos ? path : path.substr(0, point);
}

bool WriteAll(int file, const std::string& bytes) { return WriteFile(file, bytes) >= 0; }

std::string HeaderText(const std::string& sensorName) {
  std::string h = "\t\tData Monitoring Results \r\nSensor:\t" + sensorName;
  for (int k = 1; k <= 5; ++k)
    if (Switch(prodparaconfpanel, ProdEnable(k)) == 1)
      h += "\r\nParameter " + std::to_string(k) + ":\t" + prodParaBuf[k];
  for (int k = 6; k <= 10; ++k)
    if (Switch(prodparaconfpanel, ProdEnable(k)) == 1)
      h += "\r\nParameter " + std::to_string(k) + ":\t" + Text(prodparaconfpanel, ProdText(k)) +
           " = " + prodParaBuf[k];
  h += "\r\nDate\tTime\t";
  const struct {
    int on;
    const char* name;
  } columns[] = {{saveCH_REF, "CH_REF"}, {saveCH_DIR, "CH_DIR"}, {saveCH_DIF, "CH_DIF"},
                 {saveNORM, "NORM"},     {saveINT, "INT"},       {saveGF, "GF"},
                 {savePP, "PP"},         {saveVECTOR, "VECTOR"}, {saveTEMP, "TEMP"}};
  for (const auto& c : columns)
    if (c.on == 1) h += std::string(c.name) + "\t";
  return h + "\r\n";
}

void ShowWriteFailure(int n, bool failed) {
  SensorRecord& r = rec[n];
  if (failed == r.writeFailureShown) return;
  r.writeFailureShown = failed;
  const SensorBlockControls b = BlockOf(n);
  SetCtrlVal(b.panel, b.status, failed ? "Can not write to output file." : r.statusText);
  const bool lamps = failed || r.failureShown || r.dropShown;
  SetCtrlAttribute(b.panel, b.failure, ATTR_VISIBLE, lamps);
  SetCtrlAttribute(mainpanel, b.mainFailure, ATTR_VISIBLE, lamps);
}
}  // namespace

bool HasForbiddenSign(const std::string& text) {
  return text.find_first_of("\\/:.*?\"<>|") != std::string::npos;
}

int InitProductParameters() {
  for (int k = 1; k <= 10; ++k) {
    if (Switch(prodparaconfpanel, ProdEnable(k)) != 1) {
      prodParaBuf[k].clear();
      continue;
    }
    const std::string forParameter =
        std::string(kForbiddenSignsMessage) + " forParameter " + std::to_string(k);
    if (k <= 5) {
      prodParaBuf[k] = Text(prodparaconfpanel, ProdText(k));
      if (HasForbiddenSign(prodParaBuf[k])) {
        MessagePopup("ATTENTION!", forParameter);
        return 0;
      }
      if (prodParaBuf[k].size() > kMaxParameter) prodParaBuf[k].resize(kMaxParameter);
      continue;
    }
    const std::string label = Text(prodparaconfpanel, ProdText(k));
    for (;;) {
      std::string answer;
      PromptPopup("Insert Product Parameter", label, &answer, int(kMaxParameter));
      if (!HasForbiddenSign(answer)) {
        prodParaBuf[k] = answer.substr(0, kMaxParameter);
        break;
      }
      MessagePopup("ATTENTION!", forParameter);
    }
  }
  return 1;
}

int CheckFileNameParts() {
  if (HasForbiddenSign(Extension())) {
    MessagePopup("ATTENTION!", std::string(kForbiddenSignsMessage) + " forFile Extension");
    return 0;
  }
  std::string names[9];
  for (int n = 1; n <= kSensors; ++n) {
    if (sens[n].enableSensor != 1) continue;
    const SensorBlockControls b = BlockOf(n);
    names[n] = Text(b.panel, b.name);
    if (HasForbiddenSign(names[n])) {
      MessagePopup("ATTENTION!", std::string(kForbiddenSignsMessage) + " forSensor " +
                                     std::to_string(n));
      return 0;
    }
    for (int m = 1; m < n; ++m)
      if (sens[m].enableSensor == 1 && names[m] == names[n]) {
        MessagePopup("ATTENTION!", "Sensor " + std::to_string(m) + " and Sensor " +
                                       std::to_string(n) + " have the same name \"" + names[n] +
                                       "\" and would write into one file.\nPlease rename one of them.");
        return 0;
      }
  }
  return 1;
}

int InitOutputPath(int) {
  const int manually = Switch(outputpathconfpanel, OUTPUTPATHCONFPANEL_MANUALLY);
  const std::string directory = Text(outputpathconfpanel, OUTPUTPATHCONFPANEL_DIRECTORY);
  const std::string extension = Extension();
  std::string base;
  if (manually == 1) {
    std::string chosen;
    if (FileSelectPopup(proj_dir, "", "", "OUTPUT FILE NAME", VAL_SAVE_BUTTON, false, true, true,
                        &chosen) == VAL_NO_FILE_SELECTED)
      return 0;
    base = CutAtExtension(chosen);
  } else {
    base = directory;
    if (base.empty() || base.back() != kSeparator) base += kSeparator;
    for (int k = 1; k <= 10; ++k)
      if (Switch(outputpathconfpanel, UsePara(k)) == 1 && !prodParaBuf[k].empty())
        base += prodParaBuf[k] + "_";
  }
  file_name = base;

  std::string existing;
  for (int n = 1; n <= kSensors; ++n) {
    if (sens[n].enableSensor != 1) continue;
    const SensorBlockControls b = BlockOf(n);
    rec[n].sensorName = Text(b.panel, b.name);
    rec[n].recordFileName =
        base + (base.back() == '_' ? "" : "_") + rec[n].sensorName + "." + extension;
    if (GetFileInfo(rec[n].recordFileName, nullptr) == 1) existing += rec[n].recordFileName + "\r\n";
  }
  if (existing.empty()) return 1;
  const std::string warning = "Attention! The following file(s) already exist(s):\r\n" + existing +
                              "\r\nDo you want to delete the existing file(s) and run the data recording?";
  return ConfirmPopup("ATTENTION!", warning) == 1 ? 1 : 0;
}

int WriteFileHeaders() {
  for (int n = 1; n <= kSensors; ++n) {
    if (sens[n].enableSensor != 1) continue;
    const int file = OpenFile(rec[n].recordFileName, VAL_WRITE_ONLY, VAL_TRUNCATE, VAL_BINARY);
    if (file < 0) return 0;
    const std::string header = HeaderText(rec[n].sensorName);
    const bool written = WriteAll(file, header);
    if (CloseFile(file) < 0 || !written) return 0;
    rec[n].fileBytes = long(header.size());
    rec[n].linesWritten = rec[n].linesFailed = 0;
    rec[n].writeFailureShown = false;
  }
  return 1;
}

std::string DataLine(const Sample& s) {
  std::string line = DateStr() + "\t" + TimeStr() + "\t";
  char number[64];
  auto whole = [&](int on, unsigned value) {
    if (on != 1) return;
    std::snprintf(number, sizeof number, "%u\t", value);
    line += number;
  };
  auto real = [&](int on, double value) {
    if (on != 1) return;
    std::snprintf(number, sizeof number, "%f\t", value);
    line += number;
  };
  whole(saveCH_REF, s.chRef);
  whole(saveCH_DIR, s.chDir);
  whole(saveCH_DIF, s.chDif);
  whole(saveNORM, s.norm);
  whole(saveINT, s.intensity);
  real(saveGF, s.gf);
  real(savePP, s.pp);
  whole(saveVECTOR, s.vec);
  if (saveTEMP == 1) line += std::to_string(unsigned(s.temp));  // the last column: no tab
  return line + "\r\n";
}

bool WriteDataToFile(int n, const Sample& s) {
  SensorRecord& r = rec[n];
  // A line cut short by a full disk is taken back before the next goes in, so the file
  // never holds a partial line or two glued together. A file that is shorter than known
  // was replaced meanwhile: lines go on from its end.
  long size = 0;
  if (GetFileInfo(r.recordFileName, &size) == 1) {
    if (size > r.fileBytes) TruncateFile(r.recordFileName, r.fileBytes);
    else r.fileBytes = size;
  }
  const std::string line = DataLine(s);
  const int file = OpenFile(r.recordFileName, VAL_WRITE_ONLY, VAL_APPEND, VAL_BINARY);
  bool ok = file >= 0;
  if (ok) {
    ok = WriteAll(file, line);
    ok = CloseFile(file) >= 0 && ok;
  }
  if (ok) {
    r.fileBytes += long(line.size());
    ++r.linesWritten;
  } else {
    if (file >= 0) TruncateFile(r.recordFileName, r.fileBytes);
    ++r.linesFailed;
  }
  ShowWriteFailure(n, !ok);
  return ok;
}

}  // namespace vemo
