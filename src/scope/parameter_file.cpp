#include "scope/parameter_file.h"

#include <cstdint>
#include <vector>

#include "ui/panel_handles.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/ui_runtime.h"
#include "sensor/frame_codec.h"
#include "sensor/parameter_block.h"
#include "scope/panel_values.h"
#include "scope/visibility.h"
#include "ui/controls.h"

namespace vemo {

namespace {
bool ChooseFile(const char* title) {
  std::string path;
  const int rc = FileSelectPopup(proj_dir, "Parameter.ini", "*.ini", title, VAL_SAVE_BUTTON, true,
                                 true, true, &path);
  if (rc <= 0) return false;
  file_name = path;
  return true;
}
}  // namespace

void SendParaToFile() {
  if (!ChooseFile("Parameter")) return;
  GetPanelValues();
  CopyVarsToPP();
  std::vector<double> words(pp, pp + anzpara);
  if (ArrayToFile(file_name, words, 5, 0, 1) != 0)
    MessagePopup("ATTENTION!", "The parameter file could not be written:\n" + file_name);
}

void ReadParaFromFile() {
  if (!ChooseFile("iParameter")) return;
  std::vector<double> words;
  bool bad = false;
  const int n = FileToArray(file_name, &words, anzpara, &bad);
  // A short or damaged file would leave a mix of old and new words: refuse it whole.
  bool fits = n == anzpara && !bad;
  for (double w : words) fits = fits && w >= 0 && w <= 65535 && w == double(std::uint16_t(w));
  if (!fits) {
    MessagePopup("ATTENTION!", "The parameter file cannot be read:\n" + file_name +
                                   "\nIt must hold 140 whole numbers from 0 to 65535."
                                   "\nThe scope's parameters are unchanged.");
    return;
  }
  for (int k = 0; k < anzpara; ++k) pp[k] = std::uint16_t(words[k]);
  CopyFileParatoVars();
  SetCtrlVal(parapanel, PARAPANEL_EXTTEACH, unsigned(extteach));
  InitExteach();
  SetPanelValues();
  InitEval();
}

}  // namespace vemo
