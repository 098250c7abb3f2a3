// The configuration file: the exact text saved from the panels, every control through a
// save and a load, the reader's tolerance, and files that cannot be read or written.
#include <QDir>
#include <functional>
#include <vector>

#include "config/config_support.h"
#include "config/disk_full.h"
#include "monitor/config/config_file.h"
#include "monitor/config/config_panels.h"
#include "monitor/sensor_controls.h"
#include "support/app_fixture.h"
#include "ui/panel_handles.h"

namespace {

using namespace vemo;
using namespace config_test;

// Checks that the configuration panels and the file agree in both directions: panels to text, text
// to panels, and both in a row. Save and Load pass the path through the global file_name, which
// the functions under test read, and return their result: 1 for success, 0 for a file that cannot
// be read or written. A text that is no configuration gives kNotAConfiguration instead. Loading a
// file with a section but no keys puts every control back to its default, and several tests use
// that to wipe the panels between a save and the load that follows.
class ConfigFile : public AppFixture {
 protected:
  int Save(const std::string& name) {
    file_name = path(name);
    return SaveConfigurationFileToDisk();
  }
  int Load(const std::string& name) {
    file_name = path(name);
    return LoadConfigurationFileFromDisk();
  }
  // Loads a file of the given text.
  int LoadText(const std::string& text) {
    // EXPECT, since this function returns a value. The file name is reused, so each call replaces
    // the text of the one before.
    EXPECT_TRUE(WriteBytes(path("hand.cfg"), text));
    return Load("hand.cfg");
  }
};

// A configuration without a single key: every control gets its default.
const char* const kNoKeys = "[Sensor 1]\r\n";

// Fixes the exact bytes of the default file, then reaches the same defaults a second way, by
// loading a configuration without keys.
TEST_F(ConfigFile, FreshPanelsSaveTheDefaultConfigurationByteForByte) {
  ASSERT_EQ(Save("config.cfg"), 1);
  const std::string golden = FileBytes(kGoldenDir + "default_configuration.cfg");
  // If the golden file came back empty, an empty saved file would match it, so the comparison must
  // not start without content.
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(FileBytes(path("config.cfg")), golden);

  // An empty file is no configuration and changes nothing; a configuration whose keys are
  // all missing gives every key its default: the same file again once the rules ran.
  SetCtrlVal(sensconfpanel, SENSCONFPANEL_NAME3, "Press");
  // These two edits serve both loads: the empty file must leave them alone, and the file without
  // keys must remove them, or the second save would differ from the golden text.
  SetCtrlVal(recordconfpanel, RECORDCONFPANEL_VALUES, 5);
  ASSERT_EQ(LoadText(""), kNotAConfiguration);
  EXPECT_EQ(Text(sensconfpanel, SENSCONFPANEL_NAME3), "Press");
  ASSERT_EQ(LoadText(kNoKeys), 1);
  // The load only brings the values; the panels' rules run here, and the golden text is compared
  // with the state after them.
  InitConfigurationPanel();
  ASSERT_EQ(Save("again.cfg"), 1);
  EXPECT_EQ(FileBytes(path("again.cfg")), golden);
}

// The panels as the golden file edited_configuration.cfg describes them.
void EnterEditedConfiguration() {
  SetCtrlVal(sensconfpanel, SENSCONFPANEL_SETVALUE1, 85.5);
  SetCtrlVal(sensconfpanel, SENSCONFPANEL_TOLERANCE1, 2.0);
  SetCtrlVal(sensconfpanel, SENSCONFPANEL_COMPORT1, 1);
  // Quotes and backslashes are special inside the quoted texts of the file, so this name shows
  // whether they are written and read back correctly.
  SetCtrlVal(sensconfpanel, SENSCONFPANEL_NAME2, "Line \"2\" \\ east");
  for (int c : {SENSCONFPANEL_ENABLE2, SENSCONFPANEL_FIXSETVALUE2, SENSCONFPANEL_FIXTOL2, SENSCONFPANEL_ENARESET2,
                SENSCONFPANEL_PROTOCOL2})
    SetCtrlVal(sensconfpanel, c, 1);
  // 0.1 has no exact binary form, so it shows whether the number is written as short decimal text
  // and read back as the same double.
  SetCtrlVal(sensconfpanel, SENSCONFPANEL_SETVALUE2, 0.1);
  SetCtrlVal(sensconfpanel, SENSCONFPANEL_TOLERANCE2, 12.25);
  SetCtrlVal(sensconfpanel, SENSCONFPANEL_IPADDRESS2, "192.168.0.10");
  SetCtrlVal(sensconfpanel, SENSCONFPANEL_PORTNUMBER2, "10002");
  std::string digits;
  // Fifteen times ten digits give 150 characters, the length checked after loading.
  for (int i = 0; i < 15; ++i) digits += "0123456789";
  SetCtrlVal(prodparaconfpanel, PRODPARACONFPANEL_ENABLE1, 1);
  SetCtrlVal(prodparaconfpanel, PRODPARACONFPANEL_PARAMETER1, digits);
  SetCtrlVal(prodparaconfpanel, PRODPARACONFPANEL_ENABLE3, 1);
  // The two escaped bytes are one letter in UTF-8, which must pass through the file unchanged. The
  // second escape ends at the l, because that is no hex digit.
  SetCtrlVal(prodparaconfpanel, PRODPARACONFPANEL_PARAMETER3, "M\xC3\xBCller");
  SetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_DIRECTORY, "/srv/vemo data");
  SetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_EXTENSION, "txt");
  SetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_MANUALLY, 0);
  SetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_AUTOMATICALLY, 1);
  SetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_USEPARA1, 1);
  SetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_ADDSTARTTIME, 1);
  SetCtrlVal(recordconfpanel, RECORDCONFPANEL_MODE, 2);
  SetCtrlVal(recordconfpanel, RECORDCONFPANEL_INTERVAL, 5);
  SetCtrlVal(recordconfpanel, RECORDCONFPANEL_VALUES, 250);
  for (int c : {RECORDCONFPANEL_SAVE_CH_REF, RECORDCONFPANEL_SAVE_GF, RECORDCONFPANEL_SAVE_VECTOR})
    SetCtrlVal(recordconfpanel, c, 1);
  // Rule 2 is on by default and rule 5 off, so the pair tests a switch in each direction.
  SetCtrlVal(recordconfpanel, RECORDCONFPANEL_RULE2, 0);
  SetCtrlVal(recordconfpanel, RECORDCONFPANEL_RULE5, 1);
}

// The golden text is checked as output first and then used as input, so writer and reader are each
// held to the same fixed file and not only to each other.
TEST_F(ConfigFile, EditedPanelsSaveTheGoldenTextAndLoadItBack) {
  EnterEditedConfiguration();
  ASSERT_EQ(Save("edited.cfg"), 1);
  const std::string golden = FileBytes(kGoldenDir + "edited_configuration.cfg");
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(FileBytes(path("edited.cfg")), golden);

  // Load looks for names in the test's own folder, so the golden text is copied there.
  ASSERT_TRUE(WriteBytes(path("golden.cfg"), golden));
  ASSERT_EQ(LoadText(kNoKeys), 1);  // back to the defaults first
  ASSERT_EQ(Load("golden.cfg"), 1);
  EXPECT_EQ(Text(sensconfpanel, SENSCONFPANEL_NAME2), "Line \"2\" \\ east");
  EXPECT_EQ(Text(prodparaconfpanel, PRODPARACONFPANEL_PARAMETER1).size(), 150u);
  EXPECT_EQ(Text(prodparaconfpanel, PRODPARACONFPANEL_PARAMETER3), "M\xC3\xBCller");
  EXPECT_DOUBLE_EQ(Number(sensconfpanel, SENSCONFPANEL_SETVALUE2), 0.1);
  EXPECT_EQ(Number(recordconfpanel, RECORDCONFPANEL_MODE), 2);
  EXPECT_EQ(Number(outputpathconfpanel, OUTPUTPATHCONFPANEL_ADDSTARTTIME), 1);
  EXPECT_EQ(Number(recordconfpanel, RECORDCONFPANEL_RULE2), 0);
  EXPECT_EQ(Number(recordconfpanel, RECORDCONFPANEL_RULE5), 1);
  ASSERT_EQ(Save("resaved.cfg"), 1);
  // Saving once more also covers the controls that are not checked one by one above: a value lost
  // in loading would change the bytes.
  EXPECT_EQ(FileBytes(path("resaved.cfg")), golden);
}

// Every control the file holds, with a value that differs from its default.
struct ControlValue {
  std::string name;
  int panel;
  int control;
  std::string text;  // for text controls
  double number;     // for the others
  bool isText;
};

// Lists each control with a value to store. A new control in the file needs an entry here, and its
// value must differ from the default, or the test below stops because the control kept its value.
std::vector<ControlValue> EveryConfigurationControl() {
  std::vector<ControlValue> all;
  auto text = [&](int panel, const std::string& name, const std::string& value) {
    // Id turns the control's name into its number, so the numbered controls can be built in a
    // loop. A misspelt name is caught by the CTRL_NONE check in the test.
    all.push_back({name, panel, Id(name), value, 0, true});
  };
  auto number = [&](int panel, const std::string& name, double value) {
    all.push_back({name, panel, Id(name), {}, value, false});
  };
  for (int n = 1; n <= kSensors; ++n) {
    const std::string nr = std::to_string(n), p = "SENSCONFPANEL_";
    text(sensconfpanel, p + "NAME" + nr, "Line-" + nr);
    for (const char* sw : {"ENABLE", "FIXSETVALUE", "FIXTOL", "ENARESET", "PROTOCOL"})
      number(sensconfpanel, p + sw + nr, 1);
    // Every sensor gets its own numbers, 81.25 for the first and 88.25 for the eighth, so values
    // swapped between sensors would be noticed.
    number(sensconfpanel, p + "SETVALUE" + nr, 80.25 + n);
    number(sensconfpanel, p + "TOLERANCE" + nr, 0.5 * n);
    number(sensconfpanel, p + "COMPORT" + nr, 10 + n);
    text(sensconfpanel, p + "IPADDRESS" + nr, "10.0.0." + nr);
    text(sensconfpanel, p + "PORTNUMBER" + nr, "2000" + nr);
  }
  for (int k = 1; k <= 10; ++k) {
    const std::string nr = std::to_string(k);
    number(prodparaconfpanel, "PRODPARACONFPANEL_ENABLE" + nr, 1);
    text(prodparaconfpanel, "PRODPARACONFPANEL_PARAMETER" + nr, "Batch " + nr);
    number(outputpathconfpanel, "OUTPUTPATHCONFPANEL_USEPARA" + nr, 1);
  }
  text(outputpathconfpanel, "OUTPUTPATHCONFPANEL_DIRECTORY", "/home/op/data");
  text(outputpathconfpanel, "OUTPUTPATHCONFPANEL_EXTENSION", "txt");
  // Both switches are set to 1 together so that each key is tested by itself; setting one from
  // code does not clear the other.
  number(outputpathconfpanel, "OUTPUTPATHCONFPANEL_MANUALLY", 1);
  number(outputpathconfpanel, "OUTPUTPATHCONFPANEL_AUTOMATICALLY", 1);
  number(outputpathconfpanel, "OUTPUTPATHCONFPANEL_ADDSTARTTIME", 1);
  number(recordconfpanel, "RECORDCONFPANEL_MODE", 1);
  number(recordconfpanel, "RECORDCONFPANEL_INTERVAL", 60);
  number(recordconfpanel, "RECORDCONFPANEL_VALUES", 65535);
  for (const char* v : {"CH_REF", "CH_DIR", "CH_DIF", "NORM", "INT", "GF", "PP", "VECTOR", "TEMP"})
    number(recordconfpanel, std::string("RECORDCONFPANEL_SAVE_") + v, 1);
  for (int rule = 1; rule <= 8; ++rule)  // rules 1 to 3 are watched by default
    number(recordconfpanel, "RECORDCONFPANEL_RULE" + std::to_string(rule), rule <= 3 ? 0 : 1);
  return all;
}

// Runs in four steps: set all controls, save, load the defaults, load the saved file. The middle
// check makes the last one count, because it proves that no value was simply left over.
TEST_F(ConfigFile, EveryControlOfTheFourPanelsSurvivesSaveAndLoad) {
  const std::vector<ControlValue> all = EveryConfigurationControl();
  // Eleven controls for each of 8 sensors, 20 for the product parameters, 15 for the output path,
  // 12 for recording and 8 rules: 143 in all. The sum catches an entry dropped from the list
  // above.
  ASSERT_EQ(all.size(), 8u * 11 + 20 + 15 + 12 + 8);
  for (const ControlValue& c : all) {
    // Stops at a name that Id could not resolve, before its number is used on a panel.
    ASSERT_NE(c.control, CTRL_NONE) << c.name;
    if (c.isText)
      ASSERT_EQ(SetCtrlVal(c.panel, c.control, c.text), 0) << c.name;
    else
      ASSERT_EQ(SetCtrlVal(c.panel, c.control, c.number), 0) << c.name;
  }
  ASSERT_EQ(Save("all.cfg"), 1);
  ASSERT_EQ(LoadText(kNoKeys), 1);
  for (const ControlValue& c : all) {
    if (c.isText)
      ASSERT_NE(Text(c.panel, c.control), c.text) << c.name << " kept its value";
    else
      ASSERT_NE(Number(c.panel, c.control), c.number) << c.name << " kept its value";
  }
  ASSERT_EQ(Load("all.cfg"), 1);
  for (const ControlValue& c : all) {
    if (c.isText)
      EXPECT_EQ(Text(c.panel, c.control), c.text) << c.name;
    else
      EXPECT_DOUBLE_EQ(Number(c.panel, c.control), c.number) << c.name;
  }
}

// One sensor section of hand-written text, the rest of the file missing.
std::string Sensor4(const std::string& keys) { return "[Sensor 4]\r\n" + keys; }

// Each case loads a small text and checks only the controls it is about. The load must succeed
// every time, since a missing or bad key is no reason to refuse a file.
TEST_F(ConfigFile, HandEditedFilesLoadWithDefaultsWhereKeysAreMissingOrBad) {
  struct Case {
    const char* what;
    std::string text;
    std::function<void()> check;
  };
  const std::vector<Case> cases = {
      {"missing port number keeps the file's address", Sensor4("IP Address = \"10.1.2.3\"\r\nSensor Enable = 1\r\n"),
       [] {
         // The port falls back to 10001 on its own, without dragging the address next to it back
         // to a default.
         EXPECT_EQ(Text(sensconfpanel, SENSCONFPANEL_PORTNUMBER4), "10001");
         EXPECT_EQ(Text(sensconfpanel, SENSCONFPANEL_IPADDRESS4), "10.1.2.3");
         EXPECT_EQ(Number(sensconfpanel, SENSCONFPANEL_ENABLE4), 1);
         EXPECT_EQ(Text(sensconfpanel, SENSCONFPANEL_NAME4), "Sensor 4");
       }},
      {"other letter case",
       "[SENSOR 4]\r\nSENSORNAME = \"Upper\"\r\n"
       "[record mode configuration]\r\nselect data recording mode = 2\r\n",
       [] {
         // Section names and keys are matched without regard to letter case, while the value keeps
         // its own.
         EXPECT_EQ(Text(sensconfpanel, SENSCONFPANEL_NAME4), "Upper");
         EXPECT_EQ(Number(recordconfpanel, RECORDCONFPANEL_MODE), 2);
       }},
      {"a set value that is not a number", Sensor4("Sensor Setvalue = abc\r\nSensor Tolerance = 3\r\n"),
       [] {
         // The bad number reads as 0.0, and the key after it is still taken.
         EXPECT_EQ(Number(sensconfpanel, SENSCONFPANEL_SETVALUE4), 0.0);
         EXPECT_EQ(Number(sensconfpanel, SENSCONFPANEL_TOLERANCE4), 3.0);
       }},
      {"an empty name stays empty", Sensor4("Sensorname =\r\n"),
       [] { EXPECT_EQ(Text(sensconfpanel, SENSCONFPANEL_NAME4), ""); }},
      {"a long extension is cut, and a file from before the start-time switch has it off",
       "[Output File Configuration]\r\nFile Extension = \"data\"\r\n",
       [] {
         // The extension holds three characters, so "data" becomes "dat".
         EXPECT_EQ(Text(outputpathconfpanel, OUTPUTPATHCONFPANEL_EXTENSION), "dat");
         EXPECT_EQ(Number(outputpathconfpanel, OUTPUTPATHCONFPANEL_ADDSTARTTIME), 0);
       }},
      {"an interface the panel does not list", Sensor4("Communication Protocol = 7\r\n"),
       [] { EXPECT_EQ(Number(sensconfpanel, SENSCONFPANEL_PROTOCOL4), 0); }},
      {"an empty number, and a file from before the control-chart rules watches rules 1, 2 and 3",
       "[Record Mode Configuration]\r\nSelect values to be recorded = \r\n",
       [] {
         // An empty number is treated like a missing key and gives 1000, not 0 and not the 7 set
         // before the load.
         EXPECT_EQ(Number(recordconfpanel, RECORDCONFPANEL_VALUES), 1000);
         for (int rule = 1; rule <= 8; ++rule)
           EXPECT_EQ(Number(recordconfpanel, Id("RECORDCONFPANEL_RULE" + std::to_string(rule))), rule <= 3 ? 1 : 0)
               << "rule " << rule;
       }},
      {"a text in pieces",
       "[Product Parameters]\r\nParameter 2 Line0001 = \"ab\"\r\n"
       "Parameter 2 Line0002 = \"cd\"\r\n",
       [] { EXPECT_EQ(Text(prodparaconfpanel, PRODPARACONFPANEL_PARAMETER2), "abcd"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // These five settings are the opposite of what the cases expect, so a load that left a control
    // untouched would fail. The protocol, for example, starts at 1 and must come back as 0.
    SetCtrlVal(sensconfpanel, SENSCONFPANEL_PROTOCOL4, 1);
    SetCtrlVal(recordconfpanel, RECORDCONFPANEL_VALUES, 7);
    SetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_ADDSTARTTIME, 1);
    SetCtrlVal(recordconfpanel, RECORDCONFPANEL_RULE1, 0);
    SetCtrlVal(recordconfpanel, RECORDCONFPANEL_RULE8, 1);
    ASSERT_EQ(LoadText(c.text), 1);
    c.check();
  }
}

// Both controls hold values other than their defaults, so a load that fell back to defaults before
// failing would show as well.
TEST_F(ConfigFile, AFileThatCannotBeReadChangesNothing) {
  SetCtrlVal(sensconfpanel, SENSCONFPANEL_NAME1, "Kept");
  SetCtrlVal(recordconfpanel, RECORDCONFPANEL_MODE, 2);
  // A folder exists under this name but cannot be read as a file.
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path("folder.cfg"))));
  // 4194305 bytes, one more than 4 MiB, which is too large to be loaded.
  ASSERT_TRUE(WriteBytes(path("huge.cfg"), std::string(4 * 1024 * 1024 + 1, ';')));
  for (const char* name : {"missing.cfg", "folder.cfg", "huge.cfg"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Load(name), 0);
    EXPECT_EQ(Text(sensconfpanel, SENSCONFPANEL_NAME1), "Kept");
    EXPECT_EQ(Number(recordconfpanel, RECORDCONFPANEL_MODE), 2);
  }
}

// Covers a missing folder, a folder in place of the file and a disk that fills up while writing.
// Save must return 0 each time.
TEST_F(ConfigFile, ASaveThatCannotWriteFailsAndKeepsTheOldFile) {
  EXPECT_EQ(Save("no/such/folder/config.cfg"), 0);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path("no/such/folder/config.cfg"))));
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path("taken.cfg"))));
  EXPECT_EQ(Save("taken.cfg"), 0);  // a folder of that name is not replaced

  ASSERT_EQ(Save("config.cfg"), 1);
  const std::string old = FileBytes(path("config.cfg"));
  // Makes the new text differ from the old one; otherwise a replaced file could not be told from a
  // kept one.
  SetCtrlVal(sensconfpanel, SENSCONFPANEL_NAME1, "Changed");
  {
    // The full disk lasts only for this block, so that the checks after it run under normal
    // conditions.
    DiskFull full(1024);
    EXPECT_EQ(Save("config.cfg"), 0);
  }
  EXPECT_EQ(FileBytes(path("config.cfg")), old);
  // The pattern also finds names that merely begin with config, so a half-written file left beside
  // the old one under such a name would fail the test.
  EXPECT_EQ(QDir(QString::fromStdString(projDir())).entryList({"config*"}, QDir::Files), QStringList{"config.cfg"});
}

}  // namespace
