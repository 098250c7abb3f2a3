// The data folder on this platform: a Windows drive stands for the station's data/ folder,
// a relative folder lies in the station folder, and the configuration file keeps the text
// it was given.
#include <QDir>

#include "config/config_support.h"
#include "monitor/config/config_file.h"
#include "monitor/config/output_folder.h"
#include "support/app_fixture.h"
#include "ui/panel_handles.h"

namespace {

using namespace vemo;
using config_test::FileBytes;
using config_test::Text;
using config_test::WriteBytes;

// Checks that the configured folder text and the folder actually used stay two separate things:
// ResolveOutputFolder gives the real path, the panel shows it, and saving writes the configured
// text back. The tests choose the file through the global file_name, which has to be set before
// each load or save of a different file.
class OutputFolder : public AppFixture {};

TEST_F(OutputFolder, ADriveIsTheStationsDataFolderAndARelativeFolderLiesInTheStation) {
  const struct {
    const char* configured;
    std::string folder;
  } cases[] = {
      {"D:", path("data")},   {"d:\\", path("data")},           {"", path("data")},
      {"runs", path("runs")}, {"runs/2026", path("runs/2026")}, {"/srv/data", "/srv/data"},
  };
  for (const auto& c : cases) EXPECT_EQ(ResolveOutputFolder(c.configured), c.folder) << c.configured;
}

TEST_F(OutputFolder, ANewStationShowsItsDataFolderAndSavesTheDefault) {
  EXPECT_EQ(Text(outputpathconfpanel, OUTPUTPATHCONFPANEL_DIRECTORY), path("data"));
  EXPECT_TRUE(QDir(QString::fromStdString(path("data"))).exists());
  file_name = path("saved.cfg");
  ASSERT_EQ(SaveConfigurationFileToDisk(), 1);
  // The panel shows the resolved path, yet the file gets "D:", so a saved default is not tied to
  // this station's location.
  EXPECT_NE(FileBytes(path("saved.cfg")).find("Output Directory = \"D:\"\r\n"), std::string::npos);
}

TEST_F(OutputFolder, AConfigurationKeepsTheTextItWasLoadedWith) {
  for (const char* configured : {"D:", "runs", "/srv/data"}) {
    SCOPED_TRACE(configured);
    // One string serves as input and as expected output, so quotes and the CRLF ending must
    // survive as well.
    const std::string line = std::string("Output Directory = \"") + configured + "\"\r\n";
    ASSERT_TRUE(WriteBytes(path("in.cfg"), "[Output File Configuration]\r\n" + line));
    file_name = path("in.cfg");
    ASSERT_EQ(LoadConfigurationFileFromDisk(), 1);
    EXPECT_EQ(Text(outputpathconfpanel, OUTPUTPATHCONFPANEL_DIRECTORY), ResolveOutputFolder(configured));
    file_name = path("out.cfg");
    ASSERT_EQ(SaveConfigurationFileToDisk(), 1);
    EXPECT_NE(FileBytes(path("out.cfg")).find(line), std::string::npos);
  }
  // A folder chosen afterwards is saved as chosen.
  SetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_DIRECTORY, "/srv/other");
  // file_name still names out.cfg, so this save replaces the result of the last round.
  ASSERT_EQ(SaveConfigurationFileToDisk(), 1);
  EXPECT_NE(FileBytes(path("out.cfg")).find("Output Directory = \"/srv/other\"\r\n"), std::string::npos);
}

}  // namespace
