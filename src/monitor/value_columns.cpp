#include "monitor/value_columns.h"

#include "platform/dialogs.h"
#include "platform/ui_runtime.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

namespace vemo {

const char* const kNoValueChosenText =
    "No value is chosen for the data files: they would hold date and time only.";

bool AnyValueColumnChosen() {
  for (int control : {RECORDCONFPANEL_SAVE_CH_REF, RECORDCONFPANEL_SAVE_CH_DIR, RECORDCONFPANEL_SAVE_CH_DIF,
                      RECORDCONFPANEL_SAVE_NORM, RECORDCONFPANEL_SAVE_INT, RECORDCONFPANEL_SAVE_GF,
                      RECORDCONFPANEL_SAVE_PP, RECORDCONFPANEL_SAVE_VECTOR, RECORDCONFPANEL_SAVE_TEMP}) {
    int on = 0;
    GetCtrlVal(recordconfpanel, control, &on);
    if (on == 1) return true;
  }
  return false;
}

bool ValueColumnsChosenOrAccepted() {
  return AnyValueColumnChosen() ||
         AskPopup("ATTENTION!", kNoValueChosenText, "Record anyway", "Cancel") == 1;
}

}  // namespace vemo
