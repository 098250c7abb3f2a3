#include "scope/parameter_file.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/number_text.h"
#include "platform/ui_runtime.h"
#include "scope/panel_values.h"
#include "scope/visibility.h"
#include "sensor/frame_codec.h"
#include "sensor/parameter_block.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

namespace vemo {

namespace {
// A parameter file is under 1 kB; anything far larger is not one.
constexpr long kMaxFileBytes = 64 * 1024;

struct ParamRule {
  const char* name;
  int control;
};
// The sixteen words in block order, each bounded by its control's range.
const ParamRule kParamRules[16] = {
    {"POWER", PARAPANEL_POWER},         {"PMOD", PARAPANEL_PMOD},           {"AVERAGE", PARAPANEL_AVERAGE},
    {"EVALMODE", PARAPANEL_EVALMODE},   {"HOLD", PARAPANEL_HOLD},           {"INTLIM", PARAPANEL_INTLIM},
    {"MAXVEC-No.", PARAPANEL_MAXNO},    {"OUTMODE", PARAPANEL_DIGITALOUT},  {"TRIGGER", PARAPANEL_TRIGGER},
    {"EXTTEACH", PARAPANEL_EXTTEACH},   {"ANAOUTBEG", PARAPANEL_ANAOUTBEG}, {"ANAOUTEND", PARAPANEL_ANAOUTEND},
    {"BIAS", PARAPANEL_BIAS},           {"ST TRSH", PARAPANEL_STTRSH},      {"PROFILBEG", PARAPANEL_PROFILBEG},
    {"PROFILEND", PARAPANEL_PROFILEND},
};
constexpr int kMaxnoWord = 6;
constexpr int kTriggerWord = 8;
constexpr int kLastTrigger = 5;  // EXT4

// The range of a parameter word. MAXVEC-No. above 31 is taken as 31, not refused; the
// trigger ring loses its EXT items while external teach is on, so its range is fixed.
void WordRange(int k, int* lo, int* hi) {
  *lo = 0;
  *hi = 65535;
  if (k == kMaxnoWord) return;
  if (k == kTriggerWord) {
    *hi = kLastTrigger;
    return;
  }
  GetCtrlAttribute(parapanel, kParamRules[k].control, ATTR_MIN_VALUE, lo);
  GetCtrlAttribute(parapanel, kParamRules[k].control, ATTR_MAX_VALUE, hi);
}

std::string FileProblem(int code) {
  switch (code) {
    case kFileNotRegular: return "It is not a regular file.";
    case kFileTooLarge: return "It is larger than 64 kB; a parameter file holds 140 numbers.";
    default: return "It cannot be opened.";
  }
}

// Reads the first 140 numbers of a file into pp when all of them fit: "" then, else what
// is wrong. A short or damaged file would leave a mix of old and new words, so nothing
// is taken from it.
std::string ReadParameterWords(const std::string& path) {
  std::vector<double> words;
  bool bad = false;
  const int n = FileToArray(path, &words, anzpara, &bad, kMaxFileBytes);
  if (n < 0) return FileProblem(n);
  if (n < anzpara)
    return bad ? "Number " + std::to_string(n + 1) + " is not a number."
               : "It holds " + std::to_string(n) + " numbers instead of 140.";
  for (int k = 0; k < anzpara; ++k) {
    const double w = words[k];
    if (!(w >= 0 && w <= 65535 && w == double(std::uint16_t(w)))) {
      return "It holds the value " + GeneralText(w, 10) + " at position " + std::to_string(k + 1) +
             "; each value must be a whole number from 0 to 65535.";
    }
  }
  for (int k = 0; k < 16; ++k) {
    int lo = 0, hi = 0;
    WordRange(k, &lo, &hi);
    if (words[k] < lo || words[k] > hi)
      return std::string(kParamRules[k].name) + " = " + std::to_string(int(words[k])) + " lies outside its range " +
             std::to_string(lo) + " to " + std::to_string(hi) + ".";
  }
  for (int k = 0; k < anzpara; ++k) pp[k] = std::uint16_t(words[k]);
  return {};
}

bool ChooseFile(const char* title, int button) {
  std::string path;
  const int rc = FileSelectPopup(proj_dir, "Parameter.ini", "*.ini", title, button, true, true, true, &path);
  if (rc <= 0) return false;
  file_name = path;
  return true;
}
}  // namespace

bool SendParaToFile() {
  if (!ChooseFile("Parameter", VAL_SAVE_BUTTON)) return false;
  GetPanelValues();
  CopyVarsToPP();
  std::vector<double> words(pp, pp + anzpara);
  if (ArrayToFile(file_name, words, 5, 0, 1) != 0) {
    MessagePopup("ATTENTION!", "The parameter file could not be written:\n" + file_name);
    return false;
  }
  return true;
}

bool ReadParaFromFile() {
  if (!ChooseFile("iParameter", VAL_LOAD_BUTTON)) return false;
  const std::string problem = ReadParameterWords(file_name);
  if (!problem.empty()) {
    MessagePopup("ATTENTION!", "The parameter file cannot be read:\n" + file_name + "\n" + problem +
                                   "\nThe scope's parameters are unchanged.");
    return false;
  }
  CopyFileParatoVars();
  SetCtrlVal(parapanel, PARAPANEL_EXTTEACH, unsigned(extteach));
  InitExteach();
  SetPanelValues();
  InitEval();
  return true;
}

}  // namespace vemo
