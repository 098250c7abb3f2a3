// The demo's start-up file is in the program's own written form, and the program shows it.
#include <QProcess>

#include "config/config_support.h"
#include "monitor/config/config_file.h"
#include "monitor/config/config_panels.h"
#include "monitor/sensor_controls.h"
#include "support/app_fixture.h"
#include "ui/panel_handles.h"

namespace {

using namespace vemo;
using namespace config_test;

// Runs the demo script to create a start-up file, loads it into the panels, saves it under a
// second name and compares the two byte for byte. It then checks that the panels show the four
// sensors and the recording settings from the file.
class DemoStartupFile : public AppFixture {};

TEST_F(DemoStartupFile, IsWhatTheProgramWritesAndShowsFourSensors) {
  QProcess script;
  // The arguments are the file to write, the two TCP ports and the data directory; the checks
  // below look for the second port and the directory.
  script.start("bash", {QString(VEMO_SOURCE_DIR) + "/../scripts/demo-startup-file.sh",
                        QString::fromStdString(path("StartupFile.cfg")), "40001", "40002",
                        QString::fromStdString(path("data"))});
  ASSERT_TRUE(script.waitForFinished(10000));
  ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();

  // Loading and saving both use the global file_name, so it must be changed before the save or the
  // original would be overwritten and compared with itself.
  file_name = path("StartupFile.cfg");
  ASSERT_EQ(LoadConfigurationFileFromDisk(), 1);
  InitConfigurationPanel();
  file_name = path("resaved.cfg");
  ASSERT_EQ(SaveConfigurationFileToDisk(), 1);
  EXPECT_EQ(FileBytes(path("resaved.cfg")), FileBytes(path("StartupFile.cfg")));

  for (int n = 1; n <= 4; ++n) {
    const SensorBlockControls b = BlockOf(n);
    EXPECT_EQ(Text(b.panel, b.name), "Line " + std::to_string(n));
    EXPECT_TRUE(Visible(b.panel, b.chart));
    // Sensors 1 and 2 use TCP and show an address; 3 and 4 are serial and show a COM port.
    EXPECT_EQ(Visible(b.panel, b.ipAddress), n <= 2) << n;
    EXPECT_EQ(Visible(b.panel, b.comPort), n >= 3) << n;
  }
  EXPECT_EQ(Text(BlockOf(2).panel, BlockOf(2).ipAddress), "127.0.0.1:40002");
  EXPECT_EQ(Text(sensconfpanel, SENSCONFPANEL_PORTNUMBER2), "40002");
  EXPECT_EQ(Number(BlockOf(4).panel, BlockOf(4).comPort), 2);
  EXPECT_FALSE(Visible(mainpanel, MAINPANEL_GF5));
  EXPECT_EQ(Number(recordconfpanel, RECORDCONFPANEL_MODE), 1);
  EXPECT_EQ(Text(outputpathconfpanel, OUTPUTPATHCONFPANEL_DIRECTORY), path("data"));
  EXPECT_EQ(Number(outputpathconfpanel, OUTPUTPATHCONFPANEL_AUTOMATICALLY), 1);
}

}  // namespace
