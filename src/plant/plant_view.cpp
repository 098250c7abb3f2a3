/*
 * Opens the plant window, or raises the one already there, and can run the event loop for it
 * alone. A settings problem does not stop it: the reason goes to the window, which shows it
 * instead of connecting.
 */
#include "plant/plant_view.h"

#include <QApplication>
#include <QPointer>
#include <filesystem>

#include "plant/plant_window.h"
#include "platform/files.h"
#include "platform/ui_runtime.h"
#include "viewer/viewer.h"

namespace vemo::plant {

namespace {
// Turns null by itself when the closed window is deleted, so the next Open reads the settings
// afresh.
QPointer<PlantWindow> g_window;

PlantWindow* Open() {
  if (g_window) {
    g_window->show();
    g_window->raise();
    g_window->activateWindow();
    return g_window;
  }
  const std::string file = viewer::HistorianSettingsFile();
  historian::HistorianSettings settings;
  std::string why = historian::ReadHistorianSettings(file, &settings);
  std::error_code ec;
  // A file that exists but cannot be read keeps the reader's own reason.
  if (!why.empty() && !std::filesystem::exists(file, ec))
    why = "neither " + (std::filesystem::path(GetProjectDir()) / "historian.conf").string() + " nor " + file +
          " exists. The plant view reads the broker (broker_host, broker_port) and the historian's database "
          "(database) from the first of them.";
  g_window = new PlantWindow(settings, why);
  g_window->show();
  return g_window;
}
}  // namespace

void OpenPlantView() { Open(); }

int RunPlantOnly() {
  Open();
  // A shutdown or logout (SIGTERM, SIGHUP) or Ctrl+C closes the windows as a click would.
  SetTerminationHandler([] { QApplication::closeAllWindows(); });
  return QApplication::exec();
}

}  // namespace vemo::plant
