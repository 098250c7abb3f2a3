/*
 * Checks where the limits for a recording come from: its own header, the station's sensor list, or
 * what an operator types. The table test gives LimitsForFile recordings that hold only a name and
 * parameters. The entry test covers parsing typed limits and turning them back into text. The
 * fixture test writes a start-up file, reads the sensors from it and passes them to LimitsForFile
 * again. A limit that is not set is NaN throughout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "support/app_fixture.h"
#include "viewer/file_limits.h"

using namespace vemo;
using namespace vemo::viewer;

namespace {
Recording Named(const std::string& sensor, std::vector<HeaderParameter> parameters = {}) {
  Recording r;
  r.sensorName = sensor;
  r.parameters = std::move(parameters);
  return r;
}
}  // namespace

TEST(FileLimits, TheHeaderComesFirstThenTheStationsSensorOfThatName) {
  const std::vector<SensorLimitSetting> station = {
      {"Line 1", 85, 2, true}, {"Line 2", 80, 0, true}, {"Line 3", 70, 1, false}, {"Line 3", 75, 1, true}};
  struct Case {
    const char* what;
    Recording file;
    LimitsSource source;
    double lower, upper;
  } cases[] = {
      {"header", Named("Line 1", {{6, "Set value", "90"}, {7, "Tolerance", "1"}}), LimitsSource::Header, 89, 91},
      {"station", Named("Line 1"), LimitsSource::Station, 83, 87},
      {"a tolerance of 0 is no setting", Named("Line 2"), LimitsSource::None, NAN, NAN},
      {"the enabled sensor of a name", Named("Line 3"), LimitsSource::Station, 74, 76},
      {"unknown sensor", Named("Line 9"), LimitsSource::None, NAN, NAN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FileLimits l = LimitsForFile(c.file, station);
    EXPECT_EQ(l.source, c.source);
    // NaN is unequal even to itself, so both sides turn it into -1, a value no expected limit here
    // uses.
    EXPECT_EQ(std::isnan(l.limits.lower) ? -1 : l.limits.lower, std::isnan(c.lower) ? -1 : c.lower);
    EXPECT_EQ(std::isnan(l.limits.upper) ? -1 : l.limits.upper, std::isnan(c.upper) ? -1 : c.upper);
  }
}

TEST(FileLimits, EnteredLimitsMayBeOneSidedAndBadEntriesAreNamed) {
  std::string problem;
  // Blanks around the number and a decimal comma are accepted; an empty field leaves its side
  // open.
  auto l = LimitsFromEntry(" 84,5 ", "", &problem);
  ASSERT_TRUE(l);
  EXPECT_EQ(l->lower, 84.5);
  EXPECT_TRUE(std::isnan(l->upper));
  EXPECT_EQ(LimitsText(*l), "\u2265 84.50");
  EXPECT_FALSE(LimitsFromEntry("86", "84", &problem));
  EXPECT_EQ(problem, "The lower limit lies above the upper one.");
  EXPECT_FALSE(LimitsFromEntry("1", "inf", &problem));
  EXPECT_EQ(problem, "\"inf\" is not a number.");
  EXPECT_EQ(LimitsText(Limits{}), "none");
}

// The viewer started alone reads the sensors' limits from the station folder's start-up file.
class StartupFileLimits : public AppFixture {};
TEST_F(StartupFileLimits, TheViewerAloneReadsTheSensorsFromTheStartUpFile) {
  EXPECT_TRUE(StationFromStartupFile().sensors.empty()) << "no start-up file yet";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before it is read below.
  std::ofstream(path("StartupFile.cfg"), std::ios::binary)
      << "[Sensor 1]\r\nSensorname = \"Line 1\"\r\nSensor Enable = 1\r\nSensor Setvalue = 85.5\r\n"
         "Sensor Tolerance = 2\r\n\r\n[Sensor 2]\r\nSensor Setvalue = 60\r\n\r\n";
  const std::vector<SensorLimitSetting> s = StationFromStartupFile().sensors;
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].name, "Line 1");
  EXPECT_EQ(s[0].setValue, 85.5);
  EXPECT_EQ(s[0].tolerance, 2);
  EXPECT_TRUE(s[0].enabled);
  EXPECT_EQ(s[1].name, "Sensor 2");  // the section's name when the key is missing
  EXPECT_EQ(s[1].tolerance, 0);
  const FileLimits l = LimitsForFile(Named("Line 1"), s);
  EXPECT_EQ(l.source, LimitsSource::Station);
  EXPECT_EQ(l.limits.upper, 87.5);
}
