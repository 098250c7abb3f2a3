// The pieces the listening historian reads with: the stations' topics and payloads, and its
// spool after a crash.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "historian/historian_fixture.h"
#include "historian/spool.h"
#include "historian/station_messages.h"

namespace vemo::historian {
namespace {

// Reading is strict in all three readers: a text that does not fit completely is refused, not read
// as far as it goes.
TEST(StationMessages, TimesTopicsAndValuesAreReadOrRefused) {
  // The three accepted texts name the same second, 12:03:07 UTC: 14:03:07 less two hours, and
  // 09:33:07 plus two and a half. Digits beyond the microsecond are cut, so .1234567 gives 123456.
  // In the last text the trailing space alone is enough for a refusal.
  const struct {
    const char* text;
    std::optional<std::int64_t> us;
  } times[] = {
      {"2024-05-17T14:03:07.123+02:00", 1715947387123000},
      {"2024-05-17T12:03:07Z", 1715947387000000},
      {"2024-05-17T09:33:07.1234567-02:30", 1715947387123456},
      {"2024-02-30T12:00:00Z", std::nullopt},     // no such day
      {"2024-05-17T14:03:07.123", std::nullopt},  // no offset: no point in time
      {"2024-05-17T14:03:07+0200", std::nullopt},
      {"2024-05-17T14:03:07Z ", std::nullopt},
  };
  for (const auto& t : times) EXPECT_EQ(ParseIsoTime(t.text), t.us) << t.text;

  std::string station;
  int sensor = 0;
  EXPECT_TRUE(ValueTopicParts("vemo/line-3/sensor/8/value", "vemo", &station, &sensor));
  EXPECT_EQ(station + " " + std::to_string(sensor), "line-3 8");
  // The prefix may itself hold slashes and spaces, so it is matched as a whole and not as the
  // topic's first level.
  EXPECT_TRUE(ValueTopicParts("plant/hall 2/x/sensor/1/value", "plant/hall 2", &station, &sensor));
  EXPECT_EQ(station, "x");
  // Refused are the sensor numbers 9 and 12, another last level, a topic without a station, a
  // prefix that merely begins like the right one, and a station of two levels.
  for (const char* other : {"vemo/line-3/sensor/9/value", "vemo/line-3/sensor/1/alarm", "vemo/sensor/1/value",
                            "vemox/line-3/sensor/1/value", "vemo/a/b/sensor/1/value", "vemo/line-3/sensor/12/value"})
    EXPECT_FALSE(ValueTopicParts(other, "vemo", &station, &sensor)) << other;
  EXPECT_TRUE(RunTopicStation("vemo/line-3/run", "vemo", &station));
  EXPECT_FALSE(RunTopicStation("vemo/line-3/status", "vemo", &station));

  ValueMessage v;
  // The position counts from zero: 180 bytes come before the [ inside "mean", and the bracket is
  // where a value was expected.
  ASSERT_EQ(ReadValueMessage(R"({"sensor":2,"name":"Line \"2\"\u0041","time":"2024-05-17T12:03:07.5Z","seq":42,)"
                             R"("GF":87.25,"PP":null,"NORM":1200,"lowerLimit":85,"upperLimit":95,)"
                             R"("inTolerance":true,"mean":{"nested":[]},"rule":3})",
                             &v),
            "no JSON object: expected a value at byte 180");  // arrays are no station's
  // With objects in place of the array the payload is read, two levels deep, and the blank before
  // "GF" does not matter.
  ASSERT_EQ(ReadValueMessage(R"({"sensor":2,"name":"Line \"2\"\u0041","time":"2024-05-17T12:03:07.5Z","seq":42,)"
                             R"( "GF":87.25,"PP":null,"NORM":1200,"lowerLimit":85,"upperLimit":95,)"
                             R"("inTolerance":true,"mean":{"n":{"m":1}},"rule":3})",
                             &v),
            "");
  EXPECT_EQ(v.sensorName, "Line \"2\"A");
  EXPECT_EQ(v.value.seq, 42);
  EXPECT_EQ(v.value.timeUs, 1715947387500000);
  EXPECT_EQ(v.value.channel[int(datafile::Column::Gf)], 87.25);
  // A null channel reads as absent, not as zero.
  EXPECT_EQ(v.value.channel[int(datafile::Column::Pp)], std::nullopt);
  EXPECT_EQ(v.value.channel[int(datafile::Column::Norm)], 1200);
  EXPECT_EQ(v.value.lowerLimit, 85);
  EXPECT_EQ(v.value.inTolerance, true);
  EXPECT_EQ(v.value.rule, 3);
  // The reasons are matched as parts of the message. A seq has to be a whole number from 1 up, so
  // both 1.5 and 0 count as no seq.
  const struct {
    const char* payload;
    const char* why;
  } refused[] = {
      {R"({"time":"2024-05-17T12:03:07Z"})", "no seq"},
      {R"({"seq":1.5,"time":"2024-05-17T12:03:07Z"})", "no seq"},
      {R"({"seq":0,"time":"2024-05-17T12:03:07Z"})", "no seq"},
      {R"({"seq":1,"time":"yesterday"})", "no time"},
      {R"({"seq":1,"time":"2024-05-17T12:03:07Z"} x)", "text after the object"},
      {R"({"seq":1,"time":"2024-05-17T12:03:07Z")", "expected a comma or }"},
      {R"({"seq":+1})", "expected a value"},
  };
  for (const auto& r : refused) EXPECT_NE(ReadValueMessage(r.payload, &v).find(r.why), std::string::npos) << r.payload;
}

TEST(Spool, KeepsWholeLinesAndDropsALineCutByACrash) {
  // Two whole lines of 6 bytes make the 12 bytes that Open keeps; the third has no newline and so
  // counts as cut.
  const std::string path = WriteTestFile("spool", "1\tone\n2\ttwo\n3\tcut sho");  // synced up to "two"
  Spool spool;
  ASSERT_EQ(spool.Open(path), "");
  EXPECT_EQ(spool.size(), 12);
  // Had the cut piece stayed, this text would continue it and spoil a good line; with it gone the
  // new line stands by itself.
  ASSERT_EQ(spool.Append("4\tfour\n"), "");
  std::vector<std::string> lines;
  ASSERT_EQ(spool.ReadAll(&lines), "");
  EXPECT_EQ(lines, (std::vector<std::string>{"1\tone", "2\ttwo", "4\tfour"}));
  ASSERT_EQ(spool.Clear(), "");
  // A second spool on the same path reads the file, not the first one's memory, so it shows that
  // Clear reached the file.
  Spool again;
  ASSERT_EQ(again.Open(path), "");
  EXPECT_TRUE(again.empty());
}

}  // namespace
}  // namespace vemo::historian
