/*
 * Checks reading of recording files from both sides: files the recorder's own DataFileWriter has
 * just written, and hand-made texts with damage in known places. The RecorderFiles fixture sets
 * columns and values, writes a three-line file and hands its path to ReadRecording, whose result
 * is compared with the values put in. The text tests call ParseRecording directly and check which
 * lines are kept, which are left out, and the line number each message names. Damage in the header
 * or a zero byte refuses the whole file, while a bad data line costs just that line.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <cmath>
#include <ctime>
#include <fstream>

#include "monitor/data_files.h"
#include "monitor/output_files.h"
#include "monitor/record_state.h"
#include "platform/timeutil.h"
#include "platform/ui_runtime.h"
#include "sensor/link.h"
#include "sensor/parameter_block.h"
#include "support/app_fixture.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"
#include "viewer/gf_statistics.h"
#include "viewer/recording_file.h"

using namespace vemo;
using namespace vemo::viewer;

namespace {
// Files written by the recorder itself: its data file consumer, with the columns and
// values a test sets.
class RecorderFiles : public AppFixture {
 protected:
  // The comma and quotes in the name must come back from the sensor line unchanged.
  void SetUp() override {
    AppFixture::SetUp();
    config_.sensors[1].inRun = true;
    config_.sensors[1].name = "Line, \"one\"";
  }
  // Bit k of the mask switches column k, so 1 << 5 records GF alone. The order of the switches
  // must match the Column enumeration, because the tests turn the same bit into Column(k).
  void Columns(int mask) {
    ValueColumns& c = config_.columns;
    bool* switches[] = {&c.chRef, &c.chDir, &c.chDif, &c.norm, &c.intensity, &c.gf, &c.pp, &c.vector, &c.temp};
    for (int k = 0; k < kColumnKinds; ++k) *switches[k] = (mask >> k) & 1;
  }
  static SensorValue Live(int i) {
    SensorValue v;
    Sample& s = v.sample;
    s.chRef = std::uint16_t(4000 + i), s.chDir = std::uint16_t(3000 + i), s.chDif = std::uint16_t(200 + i);
    s.norm = std::uint16_t(900 + i), s.intensity = std::uint16_t(65535 - i), s.vec = std::uint16_t(i == 0 ? 255 : i);
    s.temp = std::uint16_t(250 + i);
    s.gf = (874 + i) / 10.0, s.pp = (65535 - i) / 10.0;  // words in tenths
    s.timeMs = WallClockMs();
    return v;
  }
  // Must mirror Live. Tenths are divided in the same way here, so the test can ask for exact
  // equality after the trip through text.
  static double Expected(Column c, int i) {
    switch (c) {
      case Column::ChRef: return 4000 + i;
      case Column::ChDir: return 3000 + i;
      case Column::ChDif: return 200 + i;
      case Column::Norm: return 900 + i;
      case Column::Int: return 65535 - i;
      case Column::Gf: return (874 + i) / 10.0;
      case Column::Pp: return (65535 - i) / 10.0;
      case Column::Vector: return i == 0 ? 255 : i;
      case Column::Temp: return 250 + i;
    }
    return 0;
  }
  // Header and three lines, as a run writes them.
  std::string Record(int mask, const std::string& name) {
    Columns(mask);
    config_.sensors[1].file = path(name);
    // Declared before the writer that is given it, so it is destroyed after the writer.
    SensorRecord records[9];
    DataFileWriter files(records, nullptr);
    EXPECT_EQ(files.Open(config_, nullptr), DataFileWriter::Opened::All);
    for (int i = 0; i < 3; ++i) {
      SensorValue v = Live(i);
      files.Values(1, {&v, 1});
      // The writer reports back through the value it was passed: the flag is set once the line is
      // in the file.
      EXPECT_TRUE(v.lineWritten);
    }
    // Closed before the path is returned, because callers read the file at once.
    files.Close();
    return config_.sensors[1].file;
  }
  RunConfig config_;
};

// The temporary stream closes at the end of its statement, so the file is complete on return.
// Binary mode keeps line ends and zero bytes as given.
std::string Write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

const char* const kHead = "\t\tData Monitoring Results \r\nSensor:\tLine1\r\n";
}  // namespace

// Goes through every combination of columns, including mask 0, which leaves just date and time.
TEST_F(RecorderFiles, EveryColumnChoiceReadsBackValueForValue) {
  // Recording times count the local clock's fields as seconds, so the UTC offset is added to
  // time() to compare them; one hour east of UTC, that is 3600.
  const double zone = [] {  // the file holds the local wall clock
    std::tm local{};
    const std::time_t t = std::time(nullptr);
    localtime_r(&t, &local);
    return double(local.tm_gmtoff);
  }();
  for (int mask = 0; mask < (1 << kColumnKinds); ++mask) {
    SCOPED_TRACE("columns " + std::to_string(mask));
    const double now = double(std::time(nullptr));  // when this file is written
    const ReadResult result = ReadRecording(Record(mask, "columns.dat"));
    ASSERT_TRUE(result.recording) << result.error;
    const Recording& r = *result.recording;
    EXPECT_EQ(r.sensorName, "Line, \"one\"");
    std::vector<Column> expected;
    for (int k = 0; k < kColumnKinds; ++k)
      if ((mask >> k) & 1) expected.push_back(Column(k));
    ASSERT_EQ(r.columns, expected);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r.skippedCount, 0u);
    for (std::size_t i = 0; i < 3; ++i) {
      // The 5 s leave room for writing the file, for times cut to whole seconds, and for lines of
      // one second being spread over it.
      EXPECT_NEAR(r.time[i], now + zone, 5);
      for (std::size_t k = 0; k < expected.size(); ++k)
        EXPECT_EQ(r.values[k][i], Expected(expected[k], int(i))) << ColumnName(expected[k]);
    }
  }
}

TEST_F(RecorderFiles, ProductParametersNamingSetValueAndToleranceGiveTheLimits) {
  SetCtrlVal(prodparaconfpanel, PRODPARACONFPANEL_ENABLE1, 1);
  SetCtrlVal(prodparaconfpanel, PRODPARACONFPANEL_ENABLE6, 1);
  SetCtrlVal(prodparaconfpanel, PRODPARACONFPANEL_PARAMETER6, "Set value");
  SetCtrlVal(prodparaconfpanel, PRODPARACONFPANEL_ENABLE7, 1);
  SetCtrlVal(prodparaconfpanel, PRODPARACONFPANEL_PARAMETER7, "Tolerance");
  prodParaBuf[1] = "A4711", prodParaBuf[6] = "85", prodParaBuf[7] = "2,5";  // no point allowed
  const ReadResult result = ReadRecording(Record(1 << 5, "limits.dat"));
  ASSERT_TRUE(result.recording) << result.error;
  const Recording& r = *result.recording;
  ASSERT_EQ(r.parameters.size(), 3u);
  EXPECT_EQ(r.parameters[0].value, "A4711");
  EXPECT_EQ(r.parameters[1].label, "Set value");
  const auto limits = LimitsFromHeader(r);
  ASSERT_TRUE(limits);
  EXPECT_EQ(limits->lower, 82.5);
  EXPECT_EQ(limits->upper, 87.5);

  prodParaBuf[7] = "wide";  // not a number: no limits from this header
  // The file is recorded again because the changed parameter reaches the reader through the
  // header.
  EXPECT_FALSE(LimitsFromHeader(*ReadRecording(Record(1 << 5, "limits.dat")).recording));
  // The switches live in the panel, not in the fixture's members, so they are turned off again by
  // hand.
  for (int k : {1, 6, 7})
    SetCtrlVal(prodparaconfpanel, CtrlIdOf(("PRODPARACONFPANEL_ENABLE" + std::to_string(k)).c_str()), 0);
}

TEST(RecordingFile, DamagedAndForeignFilesAreRefusedNamingTheLine) {
  struct Case {
    const char* what;
    std::string text;
    std::string error;
  } cases[] = {
      {"empty", "", "line 1: the file ends before its column line"},
      {"a spreadsheet's CSV", "a,b,c\r\n1,2,3\r\n", "line 1: not a data file of a recording run"},
      {"no sensor line", "\t\tData Monitoring Results \r\nDate\tTime\tGF\t\r\n", "line 2: the sensor line"},
      {"unknown column", std::string(kHead) + "Date\tTime\tGF\tHUE\t\r\n", "line 3: unknown column \"HUE\""},
      {"column twice", std::string(kHead) + "Date\tTime\tGF\tGF\t\r\n", "line 3: the column \"GF\" appears twice"},
      {"stray header line", std::string(kHead) + "Parameter 1:\tA\r\nOperator Smith\r\n",
       "line 4: expected a product parameter"},
      {"parameter 11", std::string(kHead) + "Parameter 11:\tA\r\n", "line 3: a product parameter line"},
      {"header only", std::string(kHead), "line 3: the file ends before its column line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ReadResult r = ParseRecording(c.text, "x.dat");
    EXPECT_FALSE(r.recording);
    EXPECT_EQ(r.error.substr(0, c.error.size()), c.error) << r.error;
  }
}

TEST(RecordingFile, DamagedDataLinesAreLeftOutAndCountedWithTheirLineNumbers) {
  const std::string text = std::string(kHead) + "Date\tTime\tGF\tPP\t\r\n" +
                           "03-15-2010\t14:02:33\t87.400000\t1.200000\t\r\n" +  // line 4
                           "03-15-2010\t14:02:34\t8x.400000\t1.200000\t\r\n" +  // 5: not a number
                           "13-15-2010\t14:02:35\t87.400000\t1.200000\t\r\n" +  // 6: month 13
                           "03-15-2010\t14:02:36\t87.400000\r\n" +              // 7: a field short
                           "\r\n" +                                             // 8: blank, ignored
                           "03-15-2010\t14:02:37\t88.000000\t1.300000\t\r\n" +  // 9
                           "03-15-2010\t14:02:38\tinf\t1.300000\t\r\n" +        // 10: not finite
                           "03-15-2010\t14:02:39\t88.100000\tnan\t\r\n" +       // 11
                           "03-15-2010\t14:02:40\t88.200000\t1.300000\t\r\n" +  // 12
                           "03-15-2010\t14:02";                                 // 13: cut off by a crash
  const ReadResult result = ParseRecording(text, "x.dat");
  ASSERT_TRUE(result.recording) << result.error;
  const Recording& r = *result.recording;
  EXPECT_EQ(r.size(), 3u);
  EXPECT_EQ(r.values[0], (std::vector<double>{87.4, 88.0, 88.2}));
  EXPECT_EQ(r.time[1] - r.time[0], 4);
  EXPECT_EQ(r.time[0], double(CivilSeconds(2010, 3, 15, 14, 2, 33)));
  EXPECT_EQ(r.skippedCount, 6u);
  ASSERT_EQ(r.skipped.size(), 6u);
  EXPECT_EQ(r.skipped[0], "line 5: GF value \"8x.400000\" is not a number");
  EXPECT_EQ(r.skipped[1].substr(0, 24), "line 6: date and time \"1");
  EXPECT_EQ(r.skipped[2], "line 7: 3 fields where the column line names 4");
  EXPECT_EQ(r.skipped[3], "line 10: GF value \"inf\" is not a finite number");
  EXPECT_EQ(r.skipped[4], "line 11: PP value \"nan\" is not a finite number");
  EXPECT_EQ(r.skipped[5].substr(0, 8), "line 13:");
  // Each kept value knows its line in the file.
  EXPECT_EQ(r.LineOf(0), 4u);
  EXPECT_EQ(r.LineOf(1), 9u);
  EXPECT_EQ(r.LineOf(2), 12u);
}

// Four lines share 23:59:59, so they are set 1/4 s apart, and the next line falls on t + 1 across
// the change of year. Times therefore keep rising in file order. These data lines lack the closing
// tab of the column line and are still read.
TEST(RecordingFile, LinesOfOneSecondAreSpreadOverItInFileOrder) {
  std::string text = std::string(kHead) + "Date\tTime\tTEMP\t\r\n";
  for (int i = 0; i < 4; ++i) text += "12-31-2026\t23:59:59\t" + std::to_string(i) + "\r\n";
  text += "01-01-2027\t00:00:00\t9\r\n";
  const Recording r = *ParseRecording(text, "x.dat").recording;
  const double t = double(CivilSeconds(2026, 12, 31, 23, 59, 59));
  EXPECT_EQ(r.time, (std::vector<double>{t, t + 0.25, t + 0.5, t + 0.75, t + 1}));
}

TEST_F(RecorderFiles, ABinaryOrMissingFileIsRefused) {
  EXPECT_EQ(ReadRecording(path("missing.dat")).error, "the file cannot be opened");
  // The length is given because a zero byte would otherwise end the string early.
  const std::string binary = std::string(kHead) + "Date\tTime\tGF\t\r\n" + std::string("\x01\x00\x02\r\n", 5);
  EXPECT_EQ(ReadRecording(Write(path("binary.dat"), binary)).error, "line 4: holds a zero byte: not a text file");
  // The zero byte wherever it lies: in the last line without its line end, or in a line that
  // the reading's 1 MiB pieces cut, before or after the cut.
  const std::string head = std::string(kHead) + "Date\tTime\tGF\t\r\n";
  const std::string good = "01-02-2026\t10:00:00\t92.500000\t\r\n";
  std::string filler = head;
  while (filler.size() + good.size() < (1u << 20) - 10) filler += good;
  // The filler ends with a line feed, so its count of line feeds plus one is the number of the
  // line added after it.
  const std::size_t lineOfCut = std::count(filler.begin(), filler.end(), '\n') + 1;
  const std::string cut = "line " + std::to_string(lineOfCut) + ": holds a zero byte: not a text file";
  // The lengths count the zero byte in. The second text is split after its zero because \0
  // followed directly by 026 would be read as the single octal escape \002 and a 6.
  const struct {
    std::string text, error;
  } zeroes[] = {
      {head + good + std::string("01-02-2026\t10:00:01\t9\0", 22), "line 5: holds a zero byte: not a text file"},
      {filler + std::string("01-02-2\0", 8) + "026\t10:00:01\t92.5\t\r\n" + good, cut},
      {filler + "01-02-2026\t10:00:01\t92.5" + std::string("\0\t\r\n", 4) + good, cut},
  };
  for (const auto& z : zeroes) EXPECT_EQ(ReadRecording(Write(path("zero.dat"), z.text)).error, z.error);
  // There is no line feed in these 200000 bytes, so the limit on a line's length has to stop the
  // reading.
  EXPECT_EQ(ReadRecording(Write(path("long.dat"), std::string(200000, 'x'))).error.substr(0, 30),
            "line 1: longer than 64 KiB: no");
  // A picture chosen by mistake: its message shows the text in it, not its raw bytes.
  const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\0", 20);
  EXPECT_EQ(ReadRecording(Write(path("picture.png"), png)).error,
            "line 1: not a data file of a recording run (it should begin with \"Data Monitoring Results\"; "
            "found \"PNG\" among bytes that are not text)");
  // The bytes C3 A4 are one letter in UTF-8 and count as text, unlike the 01 after the word.
  EXPECT_NE(ParseRecording("Gl\xc3\xa4nzend\x01\r\n", "x").error.find("found \"Gl\xc3\xa4nzend\" among"),
            std::string::npos);
  // Cancelling through the progress callback.
  const std::string file = Record(1 << 5, "cancel.dat");
  // A callback that returns false stops the reading, and even a file of a few lines calls it at
  // least once.
  EXPECT_EQ(ReadRecording(file, [](double) { return false; }).error, "cancelled");
}
