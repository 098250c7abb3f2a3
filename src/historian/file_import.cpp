/*
 * Turns the lines of a recording into stored values of one run. Whatever can refuse the file for
 * its content, a damaged line or a value out of range, is settled before the database is touched.
 * Times are converted in file order, because each instant depends on the one before it. In the
 * storing part an empty string means success so far, and the first reason given stops the
 * remaining steps.
 */
#include "historian/file_import.h"

#include <cmath>
#include <ctime>

namespace vemo::historian {

namespace {
constexpr std::size_t kBatch = 20000;  // values per COPY

// The file's wall-clock seconds (as datafile::CivilSeconds counts them) as an instant. A
// clock set back in autumn repeats an hour: read in file order, the repeated hour is the
// one after `previous` where both readings of it are real.
std::time_t LocalToInstant(std::int64_t civil, std::time_t previous) {
  const std::time_t asUtc = std::time_t(civil);
  std::tm fields{};
  gmtime_r(&asUtc, &fields);
  std::tm guess = fields;
  guess.tm_isdst = -1;
  const std::time_t t = std::mktime(&guess);
  // In autumn 02:59:59 summer time is followed by 02:00:00. If mktime picks summer time again, the
  // result lies 3599 seconds before previous; both settings of tm_isdst are then tried, and the
  // winter reading, one second after previous, is returned.
  if (t >= previous) return t;
  for (const int dst : {0, 1}) {
    std::tm other = fields;
    other.tm_isdst = dst;
    const std::time_t u = std::mktime(&other);
    std::tm back{};
    localtime_r(&u, &back);
    // mktime shifts a time whose tm_isdst does not apply: noon in July read as winter time comes
    // back as 13:00 and is turned down here.
    if (u >= previous && back.tm_hour == fields.tm_hour && back.tm_min == fields.tm_min &&
        back.tm_mday == fields.tm_mday)
      return u;
  }
  return t;
}

bool IsWhole(double v) { return v >= 0 && v <= 65535 && v == std::floor(v); }
}  // namespace

ImportResult ImportFile(ValueStore& store, const std::string& path, const ImportOptions& options) {
  ImportResult result;
  datafile::ReadResult read = datafile::ReadRecording(path);
  if (!read.recording) {
    result.error = read.error;
    return result;
  }
  const datafile::Recording& r = *read.recording;
  if (r.skippedCount) {
    std::string lines;
    for (const std::string& s : r.skipped) lines += "\n  " + s;
    if (r.skippedCount > r.skipped.size())
      lines += "\n  … and " + std::to_string(r.skippedCount - r.skipped.size()) + " more";
    const std::string what = std::to_string(r.skippedCount) + " line(s) cannot be read:" + lines;
    if (!options.skipDamagedLines) {
      result.error = what + "\n  (nothing of the file was stored; --skip-damaged stores the others)";
      return result;
    }
    result.warning = what + "\n  (left out)";
  }
  if (r.size() == 0) return result;

  std::vector<StoredValue> values(r.size());
  std::time_t previous = 0;
  for (std::size_t i = 0; i < r.size(); ++i) {
    StoredValue& v = values[i];
    // The fraction that spreads lines over a second is dropped; lines of the same second are told
    // apart by seq.
    previous = LocalToInstant(std::int64_t(std::floor(r.time[i])), previous);
    v.timeUs = std::int64_t(previous) * 1000000;
    v.seq = std::int64_t(r.LineOf(i));
    for (std::size_t k = 0; k < r.columns.size(); ++k) {
      const datafile::Column c = r.columns[k];
      const double x = r.values[k][i];
      if (c != datafile::Column::Gf && c != datafile::Column::Pp && !IsWhole(x)) {
        result.error = "line " + std::to_string(v.seq) + ": the " + datafile::ColumnName(c) + " value " +
                       std::to_string(x) + " is not a whole number from 0 to 65535 (nothing of the file was stored)";
        return result;
      }
      // Indexed by the column's enum value, not by its place k in the file.
      v.channel[int(c)] = x;
    }
  }

  RunKey key{options.station, 0, r.sensorName, values.front().timeUs};
  RunFacts facts;
  facts.parameters = r.parameters;
  facts.source = path;
  std::string why = store.MakePartitions(values);
  Transaction t(store.db());
  RunIds ids;
  if (why.empty()) why = t.Begin();
  if (why.empty()) why = store.FindRun(key, facts, &ids);
  BatchCount count;
  for (std::size_t from = 0; why.empty() && from < values.size(); from += kBatch) {
    const std::size_t to = std::min(values.size(), from + kBatch);
    // The ids are known only after FindRun, so they are filled in batch by batch: 45000 values go
    // as 20000, 20000 and 5000.
    for (std::size_t i = from; i < to; ++i) {
      values[i].runId = ids.run;
      values[i].sensorId = ids.sensor;
    }
    why = store.Insert(values, from, to, &count);
  }
  if (why.empty()) why = t.Commit();
  if (why.empty())
    result.count = count;
  else
    result.error = why + " (nothing of the file was stored)";
  return result;
}

}  // namespace vemo::historian
