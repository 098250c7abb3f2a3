// Every subsystem's callback table, handed to the run-time together: a name bound twice
// stops the start instead of one binding silently replacing the other.
#include <vector>

#include "app/auto_start.h"
#include "app/menu_bar.h"
#include "app/startup.h"
#include "calib/calib_callbacks.h"
#include "monitor/config/config_callbacks.h"
#include "monitor/config/config_menus.h"
#include "monitor/config/connection_sets.h"
#include "monitor/evaluation.h"
#include "monitor/recording_run.h"
#include "platform/callback_table.h"
#include "publish/publish_panel.h"
#include "report/print_reports.h"
#include "scope/connection_panel.h"
#include "scope/scope_callbacks.h"
#include "security/password_panels.h"

namespace vemo {

std::vector<CallbackTable> AllCallbackTables() {
  return {MainWindowCallbackTable(),    ScopeCallbackTable(),     ConnectionCallbackTable(),
          CalibCallbackTable(),         RecordingCallbackTable(), EvaluationCallbackTable(),
          ConfigurationCallbackTable(), ConfigurationMenuTable(), ConnectionSetCallbackTable(),
          PasswordCallbackTable(),      PrintCallbackTable(),     PublishCallbackTable(),
          StartSettingsCallbackTable()};
}

std::string RegisterAllCallbacks() {
  InstallCalibHooks();
  InstallRecordingHooks();
  return RegisterCallbackTables(AllCallbackTables());
}

}  // namespace vemo
