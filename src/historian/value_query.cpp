/*
 * Reads stored values back from the database as recordings, one per run. ReadRange() and ReadRun()
 * write a SELECT; Read() runs it as a binary COPY, collects the rows in a Building for each run,
 * turns times into wall clock seconds and drops channels without values; AddRunFacts() then adds
 * what the tables know of the runs and orders them. Stations(), Sensors() and Runs() are text
 * queries that list what can be read. They share db_, so Open() comes first.
 */
#include "historian/value_query.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <map>

#include "historian/historian_settings.h"
#include "historian/value_store.h"

namespace vemo::historian {

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// PostgreSQL counts time from 2000-01-01 00:00 UTC.
constexpr std::int64_t kPgEpochUs = 946684800LL * 1000000;

// The values' columns in the binary COPY, after run_id and measured_at: the channels in the
// data file's order (datafile::Column), then the limits the value was judged against.
constexpr const char* kValueColumns =
    "run_id, measured_at, ch_ref, ch_dir, ch_dif, norm, intensity, gf, pp, vector, temp, lower_limit, upper_limit";
// Which channels are double precision in the table (the others are integer).
constexpr bool kIsDouble[kChannels] = {false, false, false, false, false, true, true, false, false};

std::string ErrorOf(PGconn* c) {
  std::string e = PQerrorMessage(c);
  while (!e.empty() && (e.back() == '\n' || e.back() == ' ')) e.pop_back();
  return e;
}

// Binary COPY sends the highest byte first: each byte moves the earlier ones up, so 00 00 01 02 in
// Int32At() is 258. The unsigned cast keeps a byte above 7F from filling the higher bits with
// ones.
std::int64_t Int64At(const char* p) {
  std::uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = (v << 8) | std::uint8_t(p[i]);
  return std::int64_t(v);
}
std::int32_t Int32At(const char* p) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | std::uint8_t(p[i]);
  return std::int32_t(v);
}
// Copied as bits, since a field may lie at any address in the row and its bytes must be put in
// order first.
double DoubleAt(const char* p) {
  const std::uint64_t bits = std::uint64_t(Int64At(p));
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// Microseconds since 1970 (UTC) as seconds of the local wall clock counted as a data file's
// (datafile::CivilSeconds); the zone's offset is looked up once a quarter of an hour.
class WallClock {
 public:
  double Of(std::int64_t us) {
    // Rounds down before 1970 too, where / alone rounds towards zero: -1500000 gives -2, and the
    // half second left over is added at the end.
    const std::int64_t s = us >= 0 ? us / 1000000 : -((-us + 999999) / 1000000);
    // The start of the quarter, the extra 900 being for negative seconds: 12:03:07 UTC uses the
    // offset looked up for 12:00:00.
    const std::int64_t quarter = s - ((s % 900) + 900) % 900;
    if (quarter != quarter_) {
      quarter_ = quarter;
      const std::time_t t = std::time_t(quarter);
      std::tm fields{};
      localtime_r(&t, &fields);
      offset_ = fields.tm_gmtoff;
    }
    return double(s + offset_) + double(us - s * 1000000) / 1e6;
  }

 private:
  // No quarter has this value, so the first call looks the offset up.
  std::int64_t quarter_ = std::numeric_limits<std::int64_t>::min();
  long offset_ = 0;
};

// Values that share a whole second (a file's lines imported) spread evenly over it, as the
// data file's reader spreads its lines.
void SpreadSharedSeconds(std::vector<double>& t) {
  // Only neighbours are compared, so equal times must stand together. Four values at 10 become 10,
  // 10.25, 10.5 and 10.75; equal times with a fraction stay as they are.
  for (std::size_t i = 0; i < t.size();) {
    std::size_t j = i + 1;
    while (j < t.size() && t[j] == t[i]) ++j;
    if (j - i > 1 && t[i] == std::floor(t[i]))
      for (std::size_t m = i + 1; m < j; ++m) t[m] += double(m - i) / double(j - i);
    i = j;
  }
}

struct Building {
  RunValues run;
  std::vector<double> channel[kChannels];
  // Set by a value that is not NULL; a channel without one is left out of the recording.
  bool present[kChannels] = {};
};
}  // namespace

const char* DefaultHistorianSettingsFile() { return kDefaultSettingsFile; }

std::string DatabaseOfSettingsFile(const std::string& path, std::string* conninfo) {
  HistorianSettings settings;
  if (std::string why = ReadHistorianSettings(path, &settings); !why.empty()) return why;
  if (settings.database.empty()) return path + " names no database (database = host=… dbname=…)";
  *conninfo = settings.database;
  return "";
}

std::string ValueQuery::Open(const std::string& conninfo) {
  std::string why = db_.Open(conninfo);
  // A read of a million values is a plain index scan: compiling it would cost more than it saves.
  if (why.empty()) why = db_.Exec("SET jit = off");
  if (why.empty()) {
    Result r;
    // LIMIT 0 fetches no row: it only checks that the table is there and may be read.
    if (!db_.Exec("SELECT 1 FROM sensor_values LIMIT 0", {}, &r).empty())
      why = "the database " + ShownConnection(conninfo) + " holds no historian's values";
  }
  return why;
}

std::string ValueQuery::Stations(std::vector<StationRow>* out) {
  Result r;
  if (std::string why = db_.Exec("SELECT id, name FROM stations ORDER BY name", {}, &r); !why.empty()) return why;
  // Cleared only after the query succeeded, so on a failure the caller keeps the list it had.
  // Sensors() and Runs() do the same.
  out->clear();
  for (int i = 0; i < PQntuples(r.get()); ++i)
    out->push_back({std::atoi(PQgetvalue(r.get(), i, 0)), PQgetvalue(r.get(), i, 1)});
  return "";
}

std::string ValueQuery::Sensors(int stationId, std::vector<SensorRow>* out) {
  Result r;
  if (std::string why = db_.Exec("SELECT id, number, name FROM sensors WHERE station_id = $1 ORDER BY number, name",
                                 {std::to_string(stationId)}, &r);
      !why.empty())
    return why;
  out->clear();
  for (int i = 0; i < PQntuples(r.get()); ++i)
    out->push_back(
        {std::atoi(PQgetvalue(r.get(), i, 0)), std::atoi(PQgetvalue(r.get(), i, 1)), PQgetvalue(r.get(), i, 2)});
  return "";
}

std::string ValueQuery::Runs(int sensorId, std::vector<RunRow>* out) {
  Result r;
  // The LEFT JOIN keeps a run without values: count(v.seq) skips the NULL and gives 0, and both
  // times become 0, so firstUs and lastUs mean something only when values is above 0.
  if (std::string why =
          db_.Exec("SELECT r.id, (extract(epoch FROM r.started_at) * 1000000)::bigint, count(v.seq),"
                   " coalesce((extract(epoch FROM min(v.measured_at)) * 1000000)::bigint, 0),"
                   " coalesce((extract(epoch FROM max(v.measured_at)) * 1000000)::bigint, 0)"
                   " FROM runs r LEFT JOIN sensor_values v ON v.run_id = r.id AND v.sensor_id = r.sensor_id"
                   " WHERE r.sensor_id = $1 GROUP BY r.id ORDER BY r.started_at",
                   {std::to_string(sensorId)}, &r);
      !why.empty())
    return why;
  out->clear();
  for (int i = 0; i < PQntuples(r.get()); ++i) {
    RunRow row;
    row.id = std::atoll(PQgetvalue(r.get(), i, 0));
    row.startUs = std::atoll(PQgetvalue(r.get(), i, 1));
    row.values = std::atoll(PQgetvalue(r.get(), i, 2));
    row.firstUs = std::atoll(PQgetvalue(r.get(), i, 3));
    row.lastUs = std::atoll(PQgetvalue(r.get(), i, 4));
    out->push_back(row);
  }
  return "";
}

std::string ValueQuery::ReadRange(int sensorId, std::int64_t fromUs, std::int64_t toUs, std::vector<RunValues>* out) {
  // COPY takes no parameters: the numbers are written in.
  const auto at = [](std::int64_t us) {
    std::string text = "'";
    AppendUtcTime(text, us);
    return text + "'::timestamptz";
  };
  // The end is left out: a value at toUs belongs to the next range, and neighbouring ranges share
  // none. In time order the rows of several runs can alternate, which Read() allows for.
  return Read(
      "SELECT " + std::string(kValueColumns) + " FROM sensor_values WHERE sensor_id = " + std::to_string(sensorId) +
          " AND measured_at >= " + at(fromUs) + " AND measured_at < " + at(toUs) + " ORDER BY measured_at, run_id, seq",
      out);
}

std::string ValueQuery::ReadRun(std::int64_t runId, std::vector<RunValues>* out) {
  return Read("SELECT " + std::string(kValueColumns) + " FROM sensor_values WHERE run_id = " + std::to_string(runId) +
                  " ORDER BY seq",
              out);
}

// One binary COPY of the values, read straight into the runs' arrays.
std::string ValueQuery::Read(const std::string& select, std::vector<RunValues>* out) {
  out->clear();
  PGconn* c = db_.get();
  if (!c) return "not connected";
  Result started(PQexec(c, ("COPY (" + select + ") TO STDOUT (FORMAT binary)").c_str()));
  if (PQresultStatus(started.get()) != PGRES_COPY_OUT) return ErrorOf(c);

  std::vector<Building> runs;
  // Holds positions, not pointers, because runs moves its elements when it grows.
  std::map<std::int64_t, std::size_t> index;
  std::size_t last = std::size_t(-1);
  std::int64_t lastRun = 0;
  WallClock clock;
  std::string problem;
  bool header = true;
  for (;;) {
    char* row = nullptr;
    // Waits for the next piece of data; below 0 is the end or a failure, which the results read
    // after the loop tell apart.
    const int n = PQgetCopyData(c, &row, 0);
    if (n < 0) break;
    const char* p = row;
    const char* end = row + n;
    if (header) {  // the signature, flags and header extension before the first row
      // 11 bytes of signature, 4 of flags and 4 for the extension's length, at byte 15, make 19.
      // What follows in the same buffer is parsed as a row below.
      if (n < 19 || std::memcmp(p, "PGCOPY\n\377\r\n\0", 11) != 0) problem = "an unexpected answer to COPY";
      p += 19 + (n >= 19 ? Int32At(row + 15) : 0);
      header = false;
    }
    // After a problem the rows are still fetched and freed but not parsed: the connection takes no
    // other statement until the COPY has ended.
    if (problem.empty() && end - p >= 2) {
      const int fields = (std::uint8_t(p[0]) << 8) | std::uint8_t(p[1]);
      p += 2;
      if (fields == 0xFFFF) {  // the end
      } else if (fields != 13) {
        problem = "an unexpected row in the answer to COPY";
      } else {
        const char* field[13];
        for (int f = 0; f < 13; ++f) {
          // A length of -1 is NULL and has no bytes; -2 stands for a row too short to hold the
          // length. p only grows, so the one check after the loop finds a row that ran over its
          // end.
          const std::int32_t len = p + 4 <= end ? Int32At(p) : -2;
          p += 4;
          field[f] = len < 0 ? nullptr : p;
          if (len > 0) p += len;
        }
        if (p > end || !field[0] || !field[1]) {
          problem = "a damaged row in the answer to COPY";
        } else {
          const std::int64_t runId = Int64At(field[0]);
          // A row of the same run as the one before skips the map: for runs 7, 7, 9, 7 it is asked
          // three times and gives 0, 1 and 0.
          if (last == std::size_t(-1) || runId != lastRun) {
            auto [it, fresh] = index.emplace(runId, runs.size());
            if (fresh) {
              runs.emplace_back();
              runs.back().run.runId = runId;
            }
            last = it->second;
            lastRun = runId;
          }
          Building& b = runs[last];
          b.run.recording.time.push_back(clock.Of(Int64At(field[1]) + kPgEpochUs));
          // Each channel gets an entry from each row, NaN for NULL, so its array stays as long as
          // the times. COPY sends no types: kIsDouble must match the table, or 4 bytes are read as
          // 8.
          for (int k = 0; k < kChannels; ++k) {
            const char* f = field[2 + k];
            double v = kNaN;
            if (f) {
              v = kIsDouble[k] ? DoubleAt(f) : double(Int32At(f));
              b.present[k] = true;
            }
            b.channel[k].push_back(v);
          }
          // A later row overwrites an earlier one: the last limits given stand unless
          // AddRunFacts() finds the run's own.
          if (field[11]) b.run.lowerLimit = DoubleAt(field[11]);
          if (field[12]) b.run.upperLimit = DoubleAt(field[12]);
        }
      }
    }
    PQfreemem(row);
  }
  // PQgetResult() must give null before the connection is free again. An error in the middle of
  // the COPY shows up here; a problem found earlier is kept instead.
  for (Result r(PQgetResult(c)); r; r.reset(PQgetResult(c)))
    if (PQresultStatus(r.get()) != PGRES_COMMAND_OK && problem.empty()) problem = ErrorOf(c);
  if (!problem.empty()) return problem;

  for (Building& b : runs) {
    datafile::Recording& rec = b.run.recording;
    SpreadSharedSeconds(rec.time);
    for (int k = 0; k < kChannels; ++k)
      if (b.present[k]) {
        // columns and values grow together, so the same index means the same channel.
        rec.columns.push_back(datafile::Column(k));
        rec.values.push_back(std::move(b.channel[k]));
      }
    out->push_back(std::move(b.run));
  }
  return AddRunFacts(out);
}

// The runs' start, station, sensor, limits and product parameters; the runs oldest first.
std::string ValueQuery::AddRunFacts(std::vector<RunValues>* runs) {
  if (runs->empty()) return "";
  std::string ids = "{";
  // Makes an array literal, {7,9} for two runs, passed as one parameter to ANY.
  for (const RunValues& r : *runs) ids += (ids.size() > 1 ? "," : "") + std::to_string(r.runId);
  ids += "}";
  Result r;
  if (std::string why = db_.Exec(
          "SELECT r.id, (extract(epoch FROM r.started_at) * 1000000)::bigint, st.name, s.name,"
          " coalesce(r.lower_limit, r.set_value - r.tolerance), coalesce(r.upper_limit, r.set_value + r.tolerance)"
          " FROM runs r JOIN sensors s ON s.id = r.sensor_id JOIN stations st ON st.id = s.station_id"
          " WHERE r.id = ANY($1::bigint[])",
          {ids}, &r);
      !why.empty())
    return why;
  // Pointers into *runs: it must not grow or be sorted until the parameters are in, hence the sort
  // at the end.
  std::map<std::int64_t, RunValues*> byId;
  for (RunValues& v : *runs) byId[v.runId] = &v;
  for (int i = 0; i < PQntuples(r.get()); ++i) {
    RunValues& v = *byId.at(std::atoll(PQgetvalue(r.get(), i, 0)));
    v.startUs = std::atoll(PQgetvalue(r.get(), i, 1));
    v.station = PQgetvalue(r.get(), i, 2);
    v.recording.sensorName = PQgetvalue(r.get(), i, 3);
    // libpq gives NULL as an empty text, which atof would turn into a limit of 0. Where the run
    // has no limits of its own, a set value of 5 and a tolerance of 0.2 give 4.8 and 5.2.
    if (!PQgetisnull(r.get(), i, 4)) v.lowerLimit = std::atof(PQgetvalue(r.get(), i, 4));
    if (!PQgetisnull(r.get(), i, 5)) v.upperLimit = std::atof(PQgetvalue(r.get(), i, 5));
  }
  Result p;
  // A key that is not all digits would fail in the cast to int, so the pattern leaves it out.
  // Ordered as numbers, 10 comes after 9 and not after 1.
  if (std::string why = db_.Exec("SELECT r.id, e.key::int, coalesce(r.parameter_labels ->> e.key, ''), e.value"
                                 " FROM runs r, jsonb_each_text(r.product_parameters) e"
                                 " WHERE r.id = ANY($1::bigint[]) AND e.key ~ '^[0-9]+$' ORDER BY r.id, e.key::int",
                                 {ids}, &p);
      !why.empty())
    return why;
  for (int i = 0; i < PQntuples(p.get()); ++i)
    byId.at(std::atoll(PQgetvalue(p.get(), i, 0)))
        ->recording.parameters.push_back(
            {std::atoi(PQgetvalue(p.get(), i, 1)), PQgetvalue(p.get(), i, 2), PQgetvalue(p.get(), i, 3)});
  // Runs that began at the same time keep the order in which Read() met them.
  std::stable_sort(runs->begin(), runs->end(),
                   [](const RunValues& a, const RunValues& b) { return a.startUs < b.startUs; });
  return "";
}

}  // namespace vemo::historian
