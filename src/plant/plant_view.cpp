#include "plant/plant_view.h"

#include <QApplication>
#include <QPointer>

#include "plant/plant_window.h"
#include "platform/ui_runtime.h"
#include "viewer/viewer.h"

namespace vemo::plant {

namespace {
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
  const std::string why = historian::ReadHistorianSettings(file, &settings);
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
