#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "viewer/csv_export.h"
#include "viewer/decimate.h"
#include "viewer/recording_file.h"

using namespace vemo::viewer;

namespace {
// An RFC 4180 reader written for the test: records end in CR LF, quoted fields may hold
// commas, doubled quotes and line breaks.
std::vector<std::vector<std::string>> ReadCsv(const std::string& text) {
  std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    std::string& field = rows.back().back();
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"')
        field += '"', ++i;
      else if (c == '"')
        quoted = false;
      else
        field += c;
    } else if (c == '"')
      quoted = true;
    else if (c == ',')
      rows.back().emplace_back();
    else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      rows.emplace_back(1), ++i;
    } else {
      EXPECT_NE(c, '\n') << "a bare line feed outside quotes at " << i;
      field += c;
    }
  }
  EXPECT_TRUE(rows.back().size() == 1 && rows.back()[0].empty()) << "the last record ends in CR LF";
  rows.pop_back();
  return rows;
}

Recording Parse(const std::string& sensor, const std::string& columns, const std::vector<std::string>& lines) {
  std::string text = "\t\tData Monitoring Results \r\nSensor:\t" + sensor + "\r\nDate\tTime\t" + columns + "\r\n";
  for (const std::string& l : lines) text += l + "\r\n";
  ReadResult r = ParseRecording(text, sensor);
  EXPECT_TRUE(r.recording) << r.error;
  return std::move(*r.recording);
}
}  // namespace

TEST(CsvExport, TheChosenRangeReadsBackWithIsoTimesAndDecimalPoints) {
  const Recording a =
      Parse("Line \"A\", left", "GF\tPP\t",
            {"03-15-2010\t14:02:33\t87.400000\t1.200000\t", "03-15-2010\t14:02:33\t87.500000\t1.300000\t",
             "03-15-2010\t14:02:34\t87.600000\t1.400000\t", "03-15-2010\t14:02:40\t99.000000\t9.000000\t"});
  const Recording b =
      Parse("Line B", "GF\tTEMP\t", {"03-15-2010\t14:02:34\t12.250000\t250", "02-29-2012\t00:00:00\t1\t2"});
  const double t0 = double(CivilSeconds(2010, 3, 15, 14, 2, 33)), t1 = t0 + 1.5;
  const auto rows = ReadCsv(CsvText({&a, &b}, t0, t1));
  const std::vector<std::vector<std::string>> expected = {
      {"sensor", "time", "GF", "PP", "TEMP"},
      {"Line \"A\", left", "2010-03-15T14:02:33", "87.4", "1.2", ""},
      {"Line \"A\", left", "2010-03-15T14:02:33", "87.5", "1.3", ""},
      {"Line \"A\", left", "2010-03-15T14:02:34", "87.6", "1.4", ""},
      {"Line B", "2010-03-15T14:02:34", "12.25", "", "250"},
  };
  EXPECT_EQ(rows, expected);
  for (std::size_t i = 1; i < rows.size(); ++i) {  // the shortest text reads back as the same number
    EXPECT_EQ(std::strtod(rows[i][2].c_str(), nullptr), i < 4 ? a.values[0][i - 1] : b.values[0][0]);
  }
  EXPECT_EQ(IsoTime(double(CivilSeconds(2012, 2, 29, 0, 0, 0))), "2012-02-29T00:00:00");
  EXPECT_EQ(IsoTime(double(CivilSeconds(1969, 12, 31, 23, 59, 59))), "1969-12-31T23:59:59");
  EXPECT_EQ(CsvField("a\r\nb"), "\"a\r\nb\"");
}

TEST(Decimate, GapsBreakTheLineAndEverySpikeStaysWithFewPoints) {
  // 20000 lines at 100 per second, a pause of a minute, then 100 more; one spike.
  Recording r;
  std::vector<double> v;
  for (int i = 0; i < 20100; ++i) {
    r.time.push_back(i < 20000 ? i / 100.0 : 260 + (i - 20000) / 100.0);
    v.push_back(i == 12345 ? 500 : 80 + (i % 7) * 0.1);
  }
  const double gap = GapThreshold(r);
  EXPECT_EQ(gap, 3);  // three of the usual 1 s steps between whole seconds
  const auto segments = Decimate(r, v, 0, 261, 500, gap);
  ASSERT_EQ(segments.size(), 2u);
  std::size_t points = 0;
  double top = 0;
  for (const Segment& s : segments)
    for (const Point& p : s) ++points, top = std::max(top, p.v);
  EXPECT_LE(points, 4u * 500 + 8);
  EXPECT_EQ(top, 500);
  EXPECT_LT(segments[0].back().t, 200);
  EXPECT_GE(segments[1].front().t, 260);
  // Zoomed in to a few lines: every line is drawn as it is.
  const auto close = Decimate(r, v, 10, 10.045, 500, gap);
  ASSERT_EQ(close.size(), 1u);
  EXPECT_EQ(close[0].size(), 5u + 2);  // and one line beyond each edge

  // An interval run of one line every 5 s breaks only at longer pauses.
  Recording slow;
  for (double t : {0, 5, 10, 15, 60, 65}) slow.time.push_back(t);
  EXPECT_EQ(GapThreshold(slow), 15);
  EXPECT_EQ(Decimate(slow, {1, 2, 3, 4, 5, 6}, 0, 65, 100, 15).size(), 2u);
}
