#include "monitor/unattended_start.h"

#include <memory>
#include <vector>

#include "monitor/output_files.h"
#include "monitor/record_state.h"
#include "monitor/recording_run.h"
#include "monitor/sensor_controls.h"
#include "monitor/value_columns.h"
#include "platform/callback_table.h"
#include "platform/dialogs.h"
#include "platform/ui_runtime.h"
#include "sensor/link.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

namespace vemo {

namespace {
// A dialog's text on one line of the status bar.
std::string OneLine(const std::string& text) {
  std::string line;
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n') {
      if (!line.empty() && line.back() != ' ') line += ' ';
      continue;
    }
    line += c;
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// Answers without waiting; remembers what was said.
class AnsweringDialogs : public DialogProvider {
 public:
  std::vector<std::string> told;   // messages: why a run did not start, or a warning
  std::vector<std::string> notes;  // questions answered for the operator

  void message(const std::string&, const std::string& text) override { told.push_back(OneLine(text)); }
  // The one yes/no question of a start: proceed without a sensor that cannot be connected.
  int confirm(const std::string&, const std::string&) override { return 1; }
  int ask(const std::string& title, const std::string& text, const std::string&, const std::string&) override {
    if (text == kNoValueChosenText) {
      notes.push_back("no value is chosen for the data files: they hold date and time only");
      return 1;
    }
    // A question this start does not know is declined: the careful answer.
    told.push_back(OneLine(title + " " + text));
    return 0;
  }
  int choose(const std::string&, const std::string&, const std::vector<std::string>&, int defaultIndex) override {
    return defaultIndex;
  }
  int prompt(const std::string&, const std::string& text, std::string* answer, int) override {
    notes.push_back("product parameter \"" + OneLine(text) + "\" left empty");
    answer->clear();
    return 0;
  }
  int fileSelect(const FileSelectRequest&, std::string*) override {
    told.push_back("the data files are named by hand at each start (Configure \u2192 Output path)");
    return VAL_NO_FILE_SELECTED;
  }
  int dirSelect(const std::string&, const std::string&, std::string*) override { return 0; }
  int selectPrinter(std::string*) override { return 0; }
};

std::string Joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& p : parts) text += (text.empty() ? "" : "; ") + p;
  return text;
}

// Sensors ticked on the configuration panel that the run goes on without.
std::vector<std::string> SensorsLeftOut() {
  std::vector<std::string> left;
  for (int n = 1; n <= kSensors; ++n) {
    int ticked = 0;
    GetCtrlVal(sensconfpanel, ConfRowOf(n).enable, &ticked);
    if (ticked != 1 || SensorPolled(n)) continue;
    std::string name;
    const SensorBlockControls b = BlockOf(n);
    GetCtrlVal(b.panel, b.name, &name);
    left.push_back(name + (rec[n].linkState == SensorRecord::LinkState::Lost
                               ? " not connected yet: tried again until it answers"
                               : " left out: no connection"));
  }
  return left;
}
}  // namespace

UnattendedStart StartRunUnattended() {
  auto answering = std::make_unique<AnsweringDialogs>();
  AnsweringDialogs& said = *answering;
  std::unique_ptr<DialogProvider> operatorDialogs = SwapDialogProvider(std::move(answering));
  AlwaysAddStartTime(true);
  KeepUnreachableSensorsInNextRun();
  RunMenuItem("CBF_MenuBarRunDataRec", mainpanelmenubar, MENUBAR_DATAREC_START, mainpanel);
  AlwaysAddStartTime(false);
  KeepUnreachableSensorsInNextRun(false);
  UnattendedStart result;
  result.started = RunInProgress();
  std::vector<std::string> notes = result.started ? SensorsLeftOut() : std::vector<std::string>{};
  notes.insert(notes.end(), said.notes.begin(), said.notes.end());
  notes.insert(result.started ? notes.end() : notes.begin(), said.told.begin(), said.told.end());
  result.notes = Joined(notes);
  // `said` goes with the provider it belongs to.
  SwapDialogProvider(std::move(operatorDialogs));
  return result;
}

}  // namespace vemo
