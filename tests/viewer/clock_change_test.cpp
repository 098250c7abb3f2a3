// The time axis shows the file's own clock under any time zone of the viewer, and a file
// across a daylight-saving change is drawn and exported in its own order.
#include <gtest/gtest.h>

#include <QCategoryAxis>
#include <QChart>
#include <QLineSeries>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "viewer/clock_changes.h"
#include "viewer/csv_export.h"
#include "viewer/decimate.h"
#include "viewer/viewer_window.h"

using namespace vemo::viewer;

namespace {

// The viewer's time zone for a scope.
class ScopedZone {
 public:
  explicit ScopedZone(const char* zone) {
    // The value is copied at once because setenv may invalidate the pointer from getenv.
    if (const char* tz = std::getenv("TZ")) before_ = tz, had_ = true;
    setenv("TZ", zone, 1);
    // Makes the C library take up the new TZ for its local time functions.
    tzset();
  }
  ~ScopedZone() {
    // A variable that was not set is removed again, which differs from setting it to an empty
    // string.
    had_ ? setenv("TZ", before_.c_str(), 1) : unsetenv("TZ");
    tzset();
  }

 private:
  std::string before_;
  bool had_ = false;
};

// A run of lines without a jump. It must end before midnight, because Read keeps the date and
// would write 24:00:00.
struct Piece {
  const char* date;  // MM-DD-YYYY
  int h, m, s;       // first line's clock
  int count;         // lines, a second apart
};

// Builds the text of a data file from the pieces, in the order given, and parses it as the viewer
// would. A clock that jumps is made by two pieces whose times do not join.
Recording Read(std::initializer_list<Piece> pieces) {
  std::string text = "Data Monitoring Results\r\nSensor:\tLine 1\r\nDate\tTime\tGF\r\n";
  int value = 0;
  for (const Piece& p : pieces)
    for (int i = 0; i < p.count; ++i) {
      const int t = p.h * 3600 + p.m * 60 + p.s + i;
      char line[64];
      std::snprintf(line, sizeof line, "%s\t%02d:%02d:%02d\t%d\r\n", p.date, t / 3600, t / 60 % 60, t % 60,
                    90 + value++ % 5);
      text += line;
    }
  auto read = ParseRecording(text, "run.dat");
  // A parse error fails the test here with its text, and the caller gets an empty recording.
  EXPECT_TRUE(read.recording.has_value()) << read.error;
  return read.recording ? std::move(*read.recording) : Recording{};
}

// What the chart shows, read back from its axis and series rather than from the recording.
struct Drawn {
  std::vector<std::string> labels;
  std::string first, last;  // the clock of the first and last point of GF
  std::size_t points = 0;
  bool rising = true;
};

// GF may be split over several line series, one after another, so the first point comes from the
// first series, the last from the final one, and the points are summed.
Drawn Draw(const Recording& r) {
  ViewerWindow w({r}, {});
  // No event loop runs here, so the redraw is asked for directly.
  w.RedrawNow();
  Drawn d;
  for (QAbstractAxis* axis : w.timeChart()->axes(Qt::Horizontal))
    if (auto* c = qobject_cast<QCategoryAxis*>(axis))
      for (const QString& l : c->categoriesLabels()) d.labels.push_back(l.trimmed().toStdString());
  for (QAbstractSeries* s : w.timeChart()->series()) {
    auto* line = qobject_cast<QLineSeries*>(s);
    if (!line || !line->name().endsWith("GF") || line->count() == 0) continue;
    if (d.first.empty()) d.first = IsoTime(w.ClockOfAxis(line->at(0).x()));
    d.last = IsoTime(w.ClockOfAxis(line->at(line->count() - 1).x()));
    // Compares neighbours within one series; two points at the same x already count as not rising.
    for (int i = 1; i < line->count(); ++i) d.rising = d.rising && line->at(i).x() > line->at(i - 1).x();
    d.points += std::size_t(line->count());
  }
  return d;
}

std::size_t CsvLines(const Recording& r) {
  // The range runs from the first axis time to the last, so the counts in the tests also show that
  // both ends are included.
  const std::string csv = CsvText({&r}, r.AxisTimes().front(), r.AxisTimes().back());
  std::size_t n = 0;
  for (char c : csv) n += c == '\n';
  return n - 1;  // without the header
}

// Berlin changes its clock on the dates used below, New York on other dates and UTC not at all, so
// a result that leaned on the viewer's zone would differ between them.
const char* const kZones[] = {"UTC", "Europe/Berlin", "America/New_York"};

TEST(ClockChange, TheAxisShowsTheFilesClockInEveryZone) {
  const struct {
    Piece piece;
    // The last clock is the start plus count - 1 seconds: 14:00:00 and 1000 lines end at 14:16:39.
    std::string firstLabel, first, last;
  } cases[] = {
      {{"01-15-2026", 14, 0, 0, 1000}, "01-15 14:00:00", "2026-01-15T14:00:00", "2026-01-15T14:16:39"},
      {{"07-15-2026", 1, 58, 0, 120}, "07-15 01:58:00", "2026-07-15T01:58:00", "2026-07-15T01:59:59"},
  };
  for (const char* zone : kZones) {
    // Set before reading and drawing, so both happen under the zone.
    ScopedZone tz(zone);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(zone) + " " + c.first);
      const Recording r = Read({c.piece});
      const Drawn d = Draw(r);
      ASSERT_FALSE(d.labels.empty());
      EXPECT_EQ(d.labels.front(), c.firstLabel);
      EXPECT_EQ(d.first, c.first);
      EXPECT_EQ(d.last, c.last);
      EXPECT_EQ(CsvLines(r), std::size_t(c.piece.count));
    }
  }
}

TEST(ClockChange, TheRepeatedAutumnHourIsDrawnAndExportedInFileOrder) {
  for (const char* zone : kZones) {
    SCOPED_TRACE(zone);
    ScopedZone tz(zone);
    // The clock steps back from 02:59:59 to 02:00:00, as when summer time ends; file order is the
    // only thing that tells which minute came first.
    const Recording r = Read({{"10-25-2026", 2, 59, 0, 60}, {"10-25-2026", 2, 0, 0, 60}});
    ASSERT_EQ(r.size(), 120u);
    const Drawn d = Draw(r);
    EXPECT_EQ(d.points, 120u);
    // The axis must keep climbing although the clock falls, or the line would run back over
    // itself.
    EXPECT_TRUE(d.rising);
    EXPECT_EQ(d.first, "2026-10-25T02:59:00");
    EXPECT_EQ(d.last, "2026-10-25T02:00:59");
    EXPECT_EQ(d.labels,
              (std::vector<std::string>{"10-25 02:59:00", "10-25 02:59:30", "10-25 02:00:00", "10-25 02:00:30"}));
    const std::string csv = CsvText({&r}, r.AxisTimes().front(), r.AxisTimes().back());
    EXPECT_EQ(CsvLines(r), 120u);
    // Text positions in the export: the line before the step has to come before the line after it.
    EXPECT_LT(csv.find("2026-10-25T02:59:59"), csv.find("2026-10-25T02:00:00"));
    // The range after the change holds only the lines after it.
    EXPECT_EQ(CsvText({&r}, r.AxisTimes()[60], r.AxisTimes()[119]).find("T02:59"), std::string::npos);
  }
}

TEST(ClockChange, TheSkippedSpringHourIsAGapOnlyWhereTheLinesPause) {
  for (const char* zone : kZones) {
    SCOPED_TRACE(zone);
    ScopedZone tz(zone);
    // The clock leaps 3601 seconds between two lines, of which one hour is the skipped one,
    // leaving the usual second.
    const Recording straight = Read({{"03-29-2026", 1, 59, 0, 60}, {"03-29-2026", 3, 0, 0, 60}});
    const std::vector<double>& gf = *straight.Of(Column::Gf);
    const auto one =
        Decimate(straight, gf, straight.AxisTimes().front(), straight.AxisTimes().back(), 1500, GapThreshold(straight));
    // One run of points means the line is drawn through without a break.
    EXPECT_EQ(one.size(), 1u);
    const Drawn d = Draw(straight);
    EXPECT_EQ(d.points, 120u);
    EXPECT_EQ(d.first, "2026-03-29T01:59:00");
    EXPECT_EQ(d.last, "2026-03-29T03:00:59");
    EXPECT_EQ(d.labels,
              (std::vector<std::string>{"03-29 01:59:00", "03-29 01:59:30", "03-29 03:00:00", "03-29 03:00:30"}));
    EXPECT_EQ(CsvLines(straight), 120u);

    // Here 1801 seconds remain after taking off the skipped hour, a real pause, so the curve
    // splits in two.
    const Recording paused = Read({{"03-29-2026", 1, 59, 0, 60}, {"03-29-2026", 3, 30, 0, 60}});
    const auto two = Decimate(paused, *paused.Of(Column::Gf), paused.AxisTimes().front(), paused.AxisTimes().back(),
                              1500, GapThreshold(paused));
    EXPECT_EQ(two.size(), 2u);
    // Index 60 is the first line after the pause; its axis time must still lead back to the clock
    // in the file.
    EXPECT_EQ(IsoTime(ClockAt(paused, paused.AxisTimes()[60])), "2026-03-29T03:30:00");
  }
}

TEST(ClockChange, AFileWithoutAJumpKeepsItsTimesAsTheAxis) {
  // Two pieces because the date changes; 23:59:59 to 00:00:00 is an ordinary second and must not
  // count as a jump.
  const Recording r = Read({{"03-15-2026", 23, 59, 50, 10}, {"03-16-2026", 0, 0, 0, 10}});
  // An empty axis means that no separate axis times were needed.
  EXPECT_TRUE(r.axis.empty());
  EXPECT_EQ(IsoTime(ClockAt(r, r.time.back())), "2026-03-16T00:00:09");
  EXPECT_EQ(ClockLabel(r.time.front()), "03-15 23:59:50");
}

}  // namespace
