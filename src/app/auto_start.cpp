/*
 * Brings a station back at program start and keeps the two panel boxes that control this in step
 * with the disk. StartStationByItself reads the settings, fills the boxes and posts the actual
 * start, whose outcome StartNotice turns into status bar text. The box callbacks save what the
 * panel shows, and a change that fails is taken back on the panel with a message.
 */
#include "app/auto_start.h"

#include "app/login_entry.h"
#include "monitor/config/start_settings.h"
#include "monitor/run_marker.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/ui_runtime.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

namespace vemo {

namespace {
const char* const kNoticeField = "status_notice";

// "14:05" becomes " at 14:05"; an unknown time adds nothing to the sentence.
std::string EndedAt(const std::string& time) { return time.empty() ? "" : " at " + time; }

void ShowNotice(const std::string& text) { SetStatusBarField(mainpanel, kNoticeField, text, text); }

// A box the operator changed but that could not be kept goes back, with the reason.
void Refuse(int control, int wasOn, const std::string& problem) {
  SetCtrlVal(recordconfpanel, control, wasOn);
  MessagePopup("ATTENTION!", problem);
}

// Writes both settings as the panel shows them, not just the one of this control. On failure the
// box already holds the new value, so the value to restore is its opposite.
bool SaveShown(int control) {
  if (WriteStartSettings(proj_dir, StartSettingsShown()) == 0) return true;
  int on = 0;
  GetCtrlVal(recordconfpanel, control, &on);
  Refuse(control, on ? 0 : 1,
         "The setting could not be saved in " + MakePathname(proj_dir, kStationSettingsName) + ".");
  return false;
}

void RecordAtStartChanged() { SaveShown(RECORDCONFPANEL_RECORD_AT_START); }

void StartAtLoginChanged() {
  int on = 0;
  GetCtrlVal(recordconfpanel, RECORDCONFPANEL_START_AT_LOGIN, &on);
  // Asked before MakeLoginEntry takes the log-in start over for this station; afterwards the other
  // station could no longer be named.
  const std::string other = on ? OtherStationsLoginEntry() : "";
  std::string problem;
  if ((on ? MakeLoginEntry(&problem) : RemoveLoginEntry(&problem)) != 0) {
    Refuse(RECORDCONFPANEL_START_AT_LOGIN, on ? 0 : 1, problem);
    return;
  }
  if (!SaveShown(RECORDCONFPANEL_START_AT_LOGIN)) {
    // Undone on disk as on the panel.
    on ? RemoveLoginEntry(&problem) : MakeLoginEntry(&problem);
    return;
  }
  if (!other.empty())
    MessagePopup("INFO!",
                 "At log-in the desktop started another station:\n" + other + "\nIt starts this one from now on.");
}

const CallbackRow kRows[] = {
    {"CBF_CbRecordAtStart", EVENT_COMMIT, RecordAtStartChanged},
    {"CBF_CbStartAtLogin", EVENT_COMMIT, StartAtLoginChanged},
};
}  // namespace

// A resumed run with the end "14:05" and the notes "x" reads "Recording resumed after an
// unexpected end at 14:05 (x)".
std::string StartNotice(bool recordAtStart, const UnattendedStart& run,
                        const std::optional<std::string>& unexpectedEnd) {
  const std::string notes = run.notes.empty() ? "" : " (" + run.notes + ")";
  if (recordAtStart && run.started)
    return (unexpectedEnd ? "Recording resumed after an unexpected end" + EndedAt(*unexpectedEnd)
                          : std::string("Recording started by itself")) +
           notes;
  std::string text = unexpectedEnd ? "The last recording ended unexpectedly" + EndedAt(*unexpectedEnd) : "";
  // The separator is added only when a first sentence stands: an end without a time and the notes
  // "x" give "The last recording ended unexpectedly. Recording did not start by itself: x".
  if (recordAtStart)
    text += (text.empty() ? "" : ". ") + std::string("Recording did not start by itself") +
            (run.notes.empty() ? "" : ": " + run.notes);
  return text;
}

void StartStationByItself() {
  const StartSettings settings = ReadStartSettings(proj_dir);
  ShowStartSettings(settings);
  // Read before a new run writes its own marker.
  const std::optional<std::string> unexpectedEnd = TakeUnexpectedEnd(proj_dir);
  // Both values are captured by copy, as the function's own variables are gone once a posted call
  // runs later.
  PostDelayedCall(
      [settings, unexpectedEnd] {
        // With the setting off an empty result will do, since none of it reaches the notice.
        const UnattendedStart run = settings.recordAtStart ? StartRunUnattended() : UnattendedStart{};
        ShowNotice(StartNotice(settings.recordAtStart, run, unexpectedEnd));
      },
      0);
}

CallbackTable StartSettingsCallbackTable() { return {"start settings", kRows, {}}; }

}  // namespace vemo
