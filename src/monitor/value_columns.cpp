/*
 * Reads the ticks from the panel at each call and keeps no copy, so an answer follows the panel as
 * it stands at that moment. The operator is asked only when nothing is ticked.
 */
#include "monitor/value_columns.h"

#include "platform/dialogs.h"
#include "platform/ui_runtime.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

namespace vemo {

// The unattended start recognises this question by comparing its text, so the question must be
// asked with this very constant.
const char* const kNoValueChosenText = "No value is chosen for the data files: they would hold date and time only.";

ValueColumns ReadValueColumns() {
  ValueColumns c;
  const struct {
    bool* on;
    int control;
  } ticks[] = {{&c.chRef, RECORDCONFPANEL_SAVE_CH_REF},  {&c.chDir, RECORDCONFPANEL_SAVE_CH_DIR},
               {&c.chDif, RECORDCONFPANEL_SAVE_CH_DIF},  {&c.norm, RECORDCONFPANEL_SAVE_NORM},
               {&c.intensity, RECORDCONFPANEL_SAVE_INT}, {&c.gf, RECORDCONFPANEL_SAVE_GF},
               {&c.pp, RECORDCONFPANEL_SAVE_PP},         {&c.vector, RECORDCONFPANEL_SAVE_VECTOR},
               {&c.temp, RECORDCONFPANEL_SAVE_TEMP}};
  for (const auto& t : ticks) {
    // Set to 0 anew for each control; only a reading of exactly 1 counts as ticked.
    int on = 0;
    GetCtrlVal(recordconfpanel, t.control, &on);
    *t.on = on == 1;
  }
  return c;
}

bool AnyValueColumnChosen() {
  const ValueColumns c = ReadValueColumns();
  return c.chRef || c.chDir || c.chDif || c.norm || c.intensity || c.gf || c.pp || c.vector || c.temp;
}

bool ValueColumnsChosenOrAccepted() {
  return AnyValueColumnChosen() || AskPopup("ATTENTION!", kNoValueChosenText, "Record anyway", "Cancel") == 1;
}

}  // namespace vemo
