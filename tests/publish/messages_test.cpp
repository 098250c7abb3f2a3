// The bytes of a value message: the subscribers parse them, and a dashboard that matches on
// text must not see them change.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

#include "publish/messages.h"

using namespace vemo;

namespace {
// Sets the local time zone for one test and puts the old one back.
class LocalZone {
 public:
  explicit LocalZone(const char* tz) {
    // had_ tells an unset TZ from an empty one, and old_ is a copy because setenv may invalidate
    // the text getenv points to.
    if (const char* old = std::getenv("TZ")) old_ = old, had_ = true;
    setenv("TZ", tz, 1);
    // The C library keeps its own reading of TZ, which tzset renews.
    tzset();
  }
  ~LocalZone() {
    if (had_)
      setenv("TZ", old_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::string old_;
  bool had_ = false;
};

// The columns a case switches on or off, in the order of the ones and zeros in its braces.
struct Columns {
  bool chRef, chDir, chDif, norm, intensity, vector, temp;
};
// GF and PP are on whatever the case says, so both expected messages hold them.
ValueColumns ColumnsOf(const Columns& c) {
  ValueColumns v;
  v.chRef = c.chRef, v.chDir = c.chDir, v.chDif = c.chDif, v.norm = c.norm;
  v.intensity = c.intensity, v.vector = c.vector, v.temp = c.temp;
  v.gf = v.pp = true;
  return v;
}
}  // namespace

// Writes one value twice, with other columns, time, sequence and rule. The fixed zone, an hour
// ahead of UTC in winter and two in summer, makes the expected times independent of the machine:
// 1705319047123 ms is 11:44:07.123 UTC, so 12:44:07.123+01:00.
TEST(ValueMessage, FieldsInOrderNumbersShortestTextEscapedUndefinedAsNull) {
  const LocalZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
  SensorValue v;
  Sample& s = v.sample;
  s.chRef = 4095, s.chDir = 1200, s.chDif = 7, s.norm = 812, s.intensity = 3000, s.vec = 3, s.temp = 31;
  s.gf = 85.3, s.pp = 0.1;
  RunConfig run;
  // A quote, a tab and a backslash: JSON text must escape all three.
  run.sensors[2].name = "Line \"A\"\t\\2";
  ValueEvaluation& e = v.evaluation;
  e.setValue = 85, e.tolerance = 5, e.upper = 90, e.lower = 80;
  // 100.0 / 3 has to come out as 33.333333333333336, enough digits to read back as the same
  // double, while 85.3 stays 85.3.
  e.mean = 85.26666666666667, e.stdDev = 0.15275252316519466, e.badPercent = 100.0 / 3, e.inTolerance = true;
  // JSON has no NaN, so cp is expected as null.
  e.cp = NAN, e.cpk = 1.0 / 3;

  struct Case {
    const char* what;
    Columns columns;
    long long timeMs;
    long sequence;
    bool lineWritten;
    int rule;  // control-chart rule shown
    const char* expected;
  } cases[] = {
      // clang-format off
      {"winter, every column", {1, 1, 1, 1, 1, 1, 1}, 1705319047123LL, 17, true, 2,
       // clang-format on
       R"({"sensor":2,"name":"Line \"A\"\t\\2","time":"2024-01-15T12:44:07.123+01:00","seq":17,)"
       R"("GF":85.3,"PP":0.1,"CH_REF":4095,"CH_DIR":1200,"CH_DIF":7,"NORM":812,"INT":3000,"VECTOR":3,"TEMP":31,)"
       R"("setValue":85,"tolerance":5,"upperLimit":90,"lowerLimit":80,"inTolerance":true,)"
       R"("mean":85.26666666666667,"stdDev":0.15275252316519466,"percentOut":33.333333333333336,)"
       R"("cp":null,"cpk":0.3333333333333333,"lineWritten":true,"rule":2})"},
      // clang-format off
      {"summer, GF and PP only, first millisecond", {0, 0, 0, 0, 0, 0, 0}, 1721001600000LL, 1, false, 0,
       // clang-format on
       R"({"sensor":2,"name":"Line \"A\"\t\\2","time":"2024-07-15T02:00:00.000+02:00","seq":1,)"
       R"("GF":85.3,"PP":0.1,)"
       R"("setValue":85,"tolerance":5,"upperLimit":90,"lowerLimit":80,"inTolerance":true,)"
       R"("mean":85.26666666666667,"stdDev":0.15275252316519466,"percentOut":33.333333333333336,)"
       R"("cp":null,"cpk":0.3333333333333333,"lineWritten":false,"rule":0})"},
  };
  // Starts with old text and serves both cases, so a writer that appended instead of replacing
  // would fail the comparison.
  std::string buffer = "what the last message left";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    run.columns = ColumnsOf(c.columns);
    s.timeMs = c.timeMs;
    e.rule = c.rule;
    v.lineWritten = c.lineWritten;
    // The 2 is both the "sensor" number in the message and the index of the name set above.
    WriteValuePayload(buffer, 2, v, c.sequence, run);
    EXPECT_EQ(buffer, c.expected);
  }
}
