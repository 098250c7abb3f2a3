/*
 * Turns what the operator set on the panels into the run's parameter texts, file names and header
 * texts. InitProductParameters goes first, because the path and the headers are built from the
 * prodParaBuf it fills. CheckFileNameParts vets the same panel texts that InitOutputPath later
 * joins into names, and InitOutputPath leaves those names in rec and file_name for the rest of the
 * run. The functions that return an int give 1 to go on and 0 to end the start.
 */
#include "monitor/output_files.h"

#include <string>

#include "monitor/record_state.h"
#include "monitor/sensor_controls.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/name_stamp.h"
#include "platform/timeutil.h"
#include "platform/ui_runtime.h"
#include "sensor/link.h"
#include "sensor/parameter_block.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

namespace vemo {

const char* const kForbiddenSignsMessage = "Don't use the signs / \\ : . * ? \" < > |";

namespace {
// Longest parameter text kept, in bytes; typed text is cut to it and the prompt is given it as its
// limit.
constexpr std::size_t kMaxParameter = 99;
constexpr char kSeparator = '/';

// The controls are found by name, so k must be 1 to 10 and the panel's names must keep this
// numbering.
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
  // "a.b/run.01.txt" has its last slash at 3, so the search starts at 4, finds the point at 7 and
  // gives "a.b/run".
  const std::size_t slash = path.find_last_of(kSeparator);
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t point = path.find('.', nameStart);
  return point == std::string::npos ? path : path.substr(0, point);
}

}  // namespace

// These are the ten signs kForbiddenSignsMessage lists, so the two change together. An empty text
// passes.
bool HasForbiddenSign(const std::string& text) { return text.find_first_of("\\/:.*?\"<>|") != std::string::npos; }

int InitProductParameters() {
  for (int k = 1; k <= 10; ++k) {
    if (Switch(prodparaconfpanel, ProdEnable(k)) != 1) {
      // Clearing keeps an earlier run's text out of this run's file name, since InitOutputPath
      // skips empty parameters.
      prodParaBuf[k].clear();
      continue;
    }
    const std::string forParameter = std::string(kForbiddenSignsMessage) + " forParameter " + std::to_string(k);
    // For 1 to 5 the panel text is the value itself; for 6 to 10 it is only the label of the
    // question asked at each start.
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
    // A refused answer is asked for again instead of ending the start. An empty answer is accepted
    // and adds nothing to the file name.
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
      MessagePopup("ATTENTION!", std::string(kForbiddenSignsMessage) + " forSensor " + std::to_string(n));
      return 0;
    }
    // Comparing with lower numbers only meets each pair once: sensors 2 and 5 are compared when n
    // is 5.
    for (int m = 1; m < n; ++m)
      if (sens[m].enableSensor == 1 && names[m] == names[n]) {
        MessagePopup("ATTENTION!", "Sensor " + std::to_string(m) + " and Sensor " + std::to_string(n) +
                                       " have the same name \"" + names[n] +
                                       "\" and would write into one file.\nPlease rename one of them.");
        return 0;
      }
  }
  return 1;
}

namespace {
// The run's start time goes in front of the name part of the base (after its folder), so
// that the files of a folder sort by the start of their runs.
std::string WithStartTime(const std::string& base, const std::string& stamp) {
  // "out/A_" with stamp S becomes "out/S_A_"; without a slash the stamp goes to the very front.
  const std::size_t slash = base.find_last_of(kSeparator);
  const std::size_t at = slash == std::string::npos ? 0 : slash + 1;
  return base.substr(0, at) + stamp + "_" + base.substr(at);
}

// Names every enabled sensor's file after the base; the names of those that exist already,
// one per line.
std::string NameFiles(const std::string& base, const std::string& extension) {
  file_name = base;
  std::string existing;
  for (int n = 1; n <= kSensors; ++n) {
    if (sens[n].enableSensor != 1) continue;
    const SensorBlockControls b = BlockOf(n);
    rec[n].sensorName = Text(b.panel, b.name);
    // The underscore is added only where the base lacks one: "out/A_" and "out/run" with sensor S1
    // and extension txt give "out/A_S1.txt" and "out/run_S1.txt".
    rec[n].recordFileName = base + (base.back() == '_' ? "" : "_") + rec[n].sensorName + "." + extension;
    if (GetFileInfo(rec[n].recordFileName, nullptr) == 1) existing += rec[n].recordFileName + "\r\n";
  }
  return existing;
}

// The values are the positions of the buttons in the list InitOutputPath passes to ChoosePopup, so
// both keep one order.
enum Answer { kKeepBoth = 0, kDelete = 1, kCancel = 2 };
bool startTimeAlways = false;
}  // namespace

void AlwaysAddStartTime(bool always) { startTimeAlways = always; }

int InitOutputPath() {
  const int manually = Switch(outputpathconfpanel, OUTPUTPATHCONFPANEL_MANUALLY);
  const std::string directory = Text(outputpathconfpanel, OUTPUTPATHCONFPANEL_DIRECTORY);
  const std::string extension = Extension();
  // One reading of the clock: every file of the run carries the same start time.
  const std::string stamp = NameStampOf(WallClockMs());
  std::string base;
  if (manually == 1) {
    std::string chosen;
    if (FileSelectPopup(proj_dir, "", "", "OUTPUT FILE NAME", VAL_SAVE_BUTTON, false, true, true, &chosen) ==
        VAL_NO_FILE_SELECTED)
      return 0;
    // The typed extension is dropped because NameFiles appends the one from the panel.
    base = CutAtExtension(chosen);
  } else {
    base = directory;
    // The closing separator makes the parameters that follow part of the file's name, not of the
    // folder's: "out" with A and B gives "out/A_B_".
    if (base.empty() || base.back() != kSeparator) base += kSeparator;
    for (int k = 1; k <= 10; ++k)
      if (Switch(outputpathconfpanel, UsePara(k)) == 1 && !prodParaBuf[k].empty()) base += prodParaBuf[k] + "_";
  }
  // Names with the start time that exist already (two starts within one second) are not
  // asked about: they are refused, as keeping both is not possible.
  if (startTimeAlways || Switch(outputpathconfpanel, OUTPUTPATHCONFPANEL_ADDSTARTTIME) == 1)
    return NameFiles(WithStartTime(base, stamp), extension).empty() ? 1 : 0;
  const std::string existing = NameFiles(base, extension);
  if (existing.empty()) return 1;
  const std::string question = "Attention! The following file(s) already exist(s):\r\n" + existing +
                               "\r\nKeep both: the new file(s) get the start time in their names.\r\n"
                               "Delete: the existing file(s) are overwritten.\r\n"
                               "Cancel: no data recording.";
  switch (ChoosePopup("ATTENTION!", question, {"Keep both", "Delete", "Cancel"}, kKeepBoth)) {
    // The second NameFiles call replaces the names the first one stored, so the run writes to the
    // stamped files.
    case kKeepBoth: return NameFiles(WithStartTime(base, stamp), extension).empty() ? 1 : 0;
    // Nothing is removed here; the names from the first call simply stand.
    case kDelete: return 1;
    default: return 0;  // Cancel, or the question closed
  }
}

std::string HeaderText(const std::string& sensorName, const ValueColumns& columns) {
  std::string h = "\t\tData Monitoring Results \r\nSensor:\t" + sensorName;
  for (int k = 1; k <= 5; ++k)
    if (Switch(prodparaconfpanel, ProdEnable(k)) == 1)
      h += "\r\nParameter " + std::to_string(k) + ":\t" + prodParaBuf[k];
  // These lines carry the question's label as well, since the answer alone would not say what was
  // asked.
  for (int k = 6; k <= 10; ++k)
    if (Switch(prodparaconfpanel, ProdEnable(k)) == 1)
      h += "\r\nParameter " + std::to_string(k) + ":\t" + Text(prodparaconfpanel, ProdText(k)) + " = " + prodParaBuf[k];
  h += "\r\nDate\tTime\t";
  // The order of this table is the order of the column names in the header, each followed by a
  // tab, the last one too.
  const struct {
    bool on;
    const char* name;
  } named[] = {{columns.chRef, "CH_REF"}, {columns.chDir, "CH_DIR"},  {columns.chDif, "CH_DIF"},
               {columns.norm, "NORM"},    {columns.intensity, "INT"}, {columns.gf, "GF"},
               {columns.pp, "PP"},        {columns.vector, "VECTOR"}, {columns.temp, "TEMP"}};
  for (const auto& c : named)
    if (c.on) h += std::string(c.name) + "\t";
  return h + "\r\n";
}

}  // namespace vemo
