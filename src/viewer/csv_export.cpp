/*
 * Turns recordings into one CSV text in two passes. The first marks the columns that occur in at
 * least one recording, which fixes the heading and the number of fields per line. The second
 * writes each recording's lines within the time range, with the sensor name quoted once per
 * recording and the time converted for each line.
 */
#include "viewer/csv_export.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "viewer/gf_statistics.h"

namespace vemo::viewer {

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

std::string IsoTime(double secondsSince1970) {
  const std::int64_t s = std::int64_t(std::floor(secondsSince1970));
  // Rounds down before 1970 as well, so that rest stays within 0 to 86399: s = -1 gives day -1 and
  // rest 86399, that is 23:59:59.
  std::int64_t days = s >= 0 ? s / 86400 : -((-s + 86399) / 86400);
  const std::int64_t rest = s - days * 86400;
  // Civil date from days since 1970-01-01 (the inverse of CivilSeconds).
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t doe = days - era * 146097;
  // Years count from 1 March here, which puts the leap day last. 1970-01-01 gives era 4, doe
  // 135080, yoe 369, doy 306 and mp 10: day 1, month 1, and the month <= 2 term turns 1969 into
  // 1970.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int day = int(doy - (153 * mp + 2) / 5 + 1);
  const int month = int(mp < 10 ? mp + 3 : mp - 9);
  const std::int64_t year = yoe + era * 400 + (month <= 2);
  char out[40];
  std::snprintf(out, sizeof out, "%04lld-%02d-%02dT%02d:%02d:%02d", (long long)year, month, day, int(rest / 3600),
                int(rest / 60 % 60), int(rest % 60));
  return out;
}

std::string CsvText(const std::vector<const Recording*>& recordings, double t0, double t1) {
  bool used[kColumnKinds] = {};
  for (const Recording* r : recordings)
    for (Column c : r->columns) used[int(c)] = true;
  std::string out = "sensor,time";
  for (int k = 0; k < kColumnKinds; ++k)
    if (used[k]) out += std::string(",") + ColumnName(Column(k));
  out += "\r\n";
  char number[32];
  for (const Recording* r : recordings) {
    const std::vector<double>* columns[kColumnKinds] = {};
    for (int k = 0; k < kColumnKinds; ++k) columns[k] = r->Of(Column(k));
    const std::string sensor = CsvField(r->sensorName);
    // Lines are picked by the axis times, but the time written is r->time.
    const auto [from, to] = IndexRange(*r, t0, t1);
    for (std::size_t i = from; i < to; ++i) {
      out += sensor + "," + IsoTime(r->time[i]);
      for (int k = 0; k < kColumnKinds; ++k) {
        if (!used[k]) continue;
        out += ',';
        // The comma is already out, so a column this recording lacks becomes an empty field and
        // later values stay under their headings.
        if (!columns[k]) continue;
        // Shortest text that reads back as the same double; to_chars never uses a comma.
        const auto res = std::to_chars(number, number + sizeof number, (*columns[k])[i]);
        out.append(number, res.ptr);
      }
      out += "\r\n";
    }
  }
  return out;
}

}  // namespace vemo::viewer
