// The program's files are the same bytes under a locale with a decimal comma as under C,
// files written under either open under both, and numeric fields take the operator's
// decimal separator and a typed point alike.
#include <gtest/gtest.h>
#include <QLineEdit>
#include <QTest>

#include "calib/calib_callbacks.h"
#include "calib/calib_helpers.h"
#include "config/config_support.h"
#include "monitor/config/config_file.h"
#include "monitor/sensor_controls.h"
#include "platform/files.h"
#include "platform/numeric_box.h"
#include "security/password_file.h"
#include "support/app_fixture.h"
#include "support/comma_locale.h"
#include "ui/panel_handles.h"
#include "viewer/csv_export.h"
#include "viewer/recording_file.h"

namespace {

using namespace vemo;
using test_support::kCommaLocales;
using test_support::ScopedLocale;

const char* const kRecordedText =
    "Data Monitoring Results\r\nSensor:\tLine 1\r\nParameter 1:\t92.5\r\n"
    "Date\tTime\tGF\tPP\tTEMP\r\n"
    "03-15-2026\t14:00:00\t92.100000\t0.000001\t25.500000\r\n"
    "03-15-2026\t14:00:01\t-1234.567890\t10.250000\t-3.125000\r\n";

class DecimalComma : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    DisplayPanel(calibpanel2);
  }
  // Every writer once, into files named after `tag`; their bytes in one text.
  std::string WriteAll(const std::string& tag) {
    const SensorConfRowControls r = ConfRowOf(1);
    SetCtrlVal(sensconfpanel, r.setValue, 92.5);
    SetCtrlVal(sensconfpanel, r.tolerance, 0.125);
    file_name = path(tag + ".cfg");
    EXPECT_EQ(SaveConfigurationFileToDisk(), 1);

    calib_test::SetPair(2, 12.3, 45.6);
    calib_test::SetPair(3, 1999.9, 3276.7);
    dialogs().fileAnswers.push_back(path(tag + "-calib.cfg"));
    calib_test::Click(calibpanel2, CALIBPANEL2_SAVEFILE);

    EXPECT_EQ(ArrayToFile(path(tag + ".ini"), {0, 65535, 1.5, 300}, 5, 0, 1), 0);

    const auto read = viewer::ParseRecording(kRecordedText, "run.dat");
    EXPECT_TRUE(read.recording.has_value()) << read.error;
    std::string csv;
    if (read.recording) csv = viewer::CsvText({&*read.recording}, -1e12, 1e12);

    using config_test::FileBytes;
    return FileBytes(path(tag + ".cfg")) + "|" + FileBytes(path(tag + "-calib.cfg")) + "|" +
           FileBytes(path(tag + ".ini")) + "|" + csv;
  }
};

TEST_F(DecimalComma, EveryWriterWritesTheSameBytesAsUnderC) {
  const std::string c = WriteAll("c");
  EXPECT_NE(c.find("Sensor Setvalue = 92.5\r\n"), std::string::npos);
  EXPECT_NE(c.find("      12.3\t      45.6\n    1999.9\t    3276.7\n"), std::string::npos);
  EXPECT_NE(c.find("    0\n65535\n    2\n  300\n"), std::string::npos);
  EXPECT_NE(c.find("Line 1,2026-03-15T14:00:01,-1234.56789,10.25,-3.125\r\n"), std::string::npos);
  for (const char* name : kCommaLocales) {
    SCOPED_TRACE(name);
    ScopedLocale locale(name);
    if (!locale.ok()) GTEST_SKIP() << name << " is not installed (scripts/deps.sh makes it)";
    EXPECT_EQ(WriteAll(name), c);
  }
}

TEST_F(DecimalComma, FilesWrittenUnderOneLocaleOpenUnderTheOther) {
  for (const char* name : kCommaLocales) {
    SCOPED_TRACE(name);
    const SensorConfRowControls r = ConfRowOf(1);
    // Written under C, read under the comma locale; then the other way round.
    for (const bool writeUnderComma : {false, true}) {
      SetCtrlVal(sensconfpanel, r.setValue, 92.5);
      calib_test::SetPair(4, 12.3, 0.5);
      file_name = path("moved.cfg");
      {
        ScopedLocale locale(writeUnderComma ? name : "C");
        if (!locale.ok()) GTEST_SKIP() << name << " is not installed";
        ASSERT_EQ(SaveConfigurationFileToDisk(), 1);
        dialogs().fileAnswers.push_back(path("moved-calib.cfg"));
        calib_test::Click(calibpanel2, CALIBPANEL2_SAVEFILE);
      }
      // The password file's filler is random: it is compared by what reads back.
      ASSERT_EQ(WritePasswordFile(path("moved.zip"), "Secret 1.5", "1"), 0);
      SetCtrlVal(sensconfpanel, r.setValue, 1.0);
      calib_test::SetPair(4, 0, 0);
      ScopedLocale locale(writeUnderComma ? "C" : name);
      PasswordFileContents password;
      ASSERT_TRUE(ReadPasswordFile(path("moved.zip"), &password));
      EXPECT_EQ(password.password, "Secret 1.5");
      EXPECT_EQ(password.enable, "1");
      file_name = path("moved.cfg");
      ASSERT_EQ(LoadConfigurationFileFromDisk(), 1);
      double setValue = 0;
      GetCtrlVal(sensconfpanel, r.setValue, &setValue);
      EXPECT_EQ(setValue, 92.5);
      dialogs().fileAnswers.push_back(path("moved-calib.cfg"));
      calib_test::Click(calibpanel2, CALIBPANEL2_GETFILE);
      EXPECT_DOUBLE_EQ(calib_test::Cell(1, 4), 12.3);
      EXPECT_DOUBLE_EQ(calib_test::Cell(2, 4), 0.5);
    }
  }
}

// calib.cfg as earlier builds wrote it under a comma locale ("  12,3" fields) is read and
// saved again with points; a grid of whole numbers with commas between them is still read
// as such.
TEST_F(DecimalComma, ACalibrationTableOfEarlierBuildsWithDecimalCommasIsRead) {
  using config_test::FileBytes;
  using config_test::WriteBytes;
  std::string commaGrid = "      12,3\t      45,6\n       1,5\t    2000,0\n";
  for (int row = 3; row <= 24; ++row) commaGrid += "       0,0\t       0,0\n";
  std::string wholeGrid = "10,20\n+3,4\n";
  for (int row = 3; row <= 24; ++row) wholeGrid += "0,0\n";
  const struct {
    const char* what;
    std::string bytes;
    double cells[4];    // x and y of rows 1 and 2
    std::string after;  // the file after loading
  } grids[] = {
      {"decimal commas",
       commaGrid,
       {12.3, 45.6, 1.5, 2000},
       QString::fromStdString(commaGrid).replace(',', '.').toStdString()},
      {"commas between whole numbers", wholeGrid, {10, 20, 3, 4}, wholeGrid},
  };
  for (const auto& g : grids) {
    SCOPED_TRACE(g.what);
    ASSERT_TRUE(WriteBytes(path("old-calib.cfg"), g.bytes));
    calib_test::SetPair(1, 7, 7);
    dialogs().fileAnswers.push_back(path("old-calib.cfg"));
    calib_test::Click(calibpanel2, CALIBPANEL2_GETFILE);
    EXPECT_DOUBLE_EQ(calib_test::Cell(1, 1), g.cells[0]);
    EXPECT_DOUBLE_EQ(calib_test::Cell(2, 1), g.cells[1]);
    EXPECT_DOUBLE_EQ(calib_test::Cell(1, 2), g.cells[2]);
    EXPECT_DOUBLE_EQ(calib_test::Cell(2, 2), g.cells[3]);
    EXPECT_EQ(FileBytes(path("old-calib.cfg")), g.after);
  }
  // The saved form is the one SAVE FILE writes.
  dialogs().fileAnswers.push_back(path("new-calib.cfg"));
  calib_test::SetPair(1, 12.3, 45.6);
  calib_test::SetPair(2, 1.5, 2000);
  calib_test::Click(calibpanel2, CALIBPANEL2_SAVEFILE);
  EXPECT_EQ(FileBytes(path("new-calib.cfg")), grids[0].after);
  EXPECT_EQ(dialogs().countTitled("ATTENTION!"), 0);
}

TEST(DecimalCommaViewer, DataFilesOfEarlierBuildsWithADecimalCommaAreRead) {
  const std::string text =
      "Data Monitoring Results\r\nSensor:\tLine 1\r\n"
      "Parameter 1:\t92,5\r\nParameter 2:\t2,5\r\n"
      "Date\tTime\tGF\tPP\r\n"
      "03-15-2026\t14:00:00\t92,100000\t0,500000\r\n"
      "03-15-2026\t14:00:01\t-1,250000\t7\r\n"
      "03-15-2026\t14:00:02\t1,2,3\t7\r\n"   // not a number: skipped
      "03-15-2026\t14:00:03\t1.5,0\t7\r\n";  // a point and a comma: skipped
  for (const char* name : {"C", kCommaLocales[0], kCommaLocales[1]}) {
    SCOPED_TRACE(name);
    ScopedLocale locale(name);
    if (!locale.ok()) continue;
    const auto read = viewer::ParseRecording(text, "old.dat");
    ASSERT_TRUE(read.recording.has_value()) << read.error;
    const viewer::Recording& r = *read.recording;
    EXPECT_EQ(*r.Of(viewer::Column::Gf), (std::vector<double>{92.1, -1.25}));
    EXPECT_EQ(*r.Of(viewer::Column::Pp), (std::vector<double>{0.5, 7}));
    EXPECT_EQ(r.skippedCount, 2u);
  }
}

// A numeric field as the panels make it, shown under a locale: text typed into it and
// the value taken when editing ends.
double Typed(const char* locale, const char* text, QString* shown) {
  NumericBox box;
  box.setLocale(QLocale(QString::fromLatin1(locale)));
  box.setDecimals(2);
  box.setRange(-1000, 1000);
  box.show();
  box.selectAll();
  QTest::keyClicks(&box, QString::fromLatin1(text));
  box.interpretText();
  *shown = box.text();
  return box.value();
}

TEST(DecimalCommaFields, ANumericFieldTakesTheLocalesSeparatorAndATypedPoint) {
  const struct {
    const char* locale;
    const char* typed;
    double value;
    const char* shown;
  } cases[] = {
      {"de_DE", "92,5", 92.5, "92,50"},   {"de_DE", "92.5", 92.5, "92,50"}, {"fr_FR", "92.5", 92.5, "92,50"},
      {"de_DE", "-0.25", -0.25, "-0,25"}, {"C", "92.5", 92.5, "92.50"},     {"de_DE", "1.000", 1.0, "1,00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
    QString shown;
    EXPECT_DOUBLE_EQ(Typed(c.locale, c.typed, &shown), c.value);
    EXPECT_EQ(shown.toStdString(), c.shown);
  }
}

}  // namespace
