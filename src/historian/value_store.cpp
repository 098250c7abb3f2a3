/*
 * Writes measured values into a PostgreSQL table partitioned by month, so that a value sent twice
 * is kept once. Open comes first, since it creates the staging table that Insert fills. FindRun
 * gives the run and sensor ids that a StoredValue carries. WriteBatch makes the partitions, opens
 * a transaction and has Insert copy the rows to the staging table and from there to sensor_values.
 * Errors travel back as text, an empty one meaning success.
 */
#include "historian/value_store.h"

#include <libpq-fe.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "historian/schema.h"

namespace vemo::historian {

namespace {
// Historians that meet a new month make its partition one after the other.
constexpr const char* kPartitionLock = "SELECT pg_advisory_xact_lock(7365022)";

// Integer columns of the values table; the others are real.
constexpr bool kWhole[kChannels] = {true, true, true, true, true, false, false, true, true};

// The longest 64-bit number takes 20 characters with its sign, so the buffer cannot run out and
// the error code needs no look.
void AppendNumber(std::string& out, long long v) {
  char text[24];
  out.append(text, std::to_chars(text, text + sizeof text, v).ptr);
}

// Without a precision to_chars gives the shortest text that reads back as the same double, with a
// point whatever the locale.
void AppendNumber(std::string& out, double v) {
  char text[32];
  out.append(text, std::to_chars(text, text + sizeof text, v).ptr);
}

// Fills with zeros on the left: 7 at width 2 gives "07". A number longer than the width is written
// whole, as the count of zeros stops at 0.
void AppendPadded(std::string& out, long long v, int width) {
  char text[24];
  char* end = std::to_chars(text, text + sizeof text, v).ptr;
  out.append(std::size_t(std::max<long long>(0, width - (end - text))), '0');
  out.append(text, end);
}

// year * 12 + month - 1 (UTC) of a time.
int MonthOf(std::int64_t us) {
  using namespace std::chrono;
  // floor, not a cast that cuts toward zero: one microsecond before 1970 must fall on 1969-12-31.
  // May 2024 gives 2024 * 12 + 4 = 24292.
  const year_month_day d{floor<days>(sys_time<microseconds>(microseconds(us)))};
  return int(d.year()) * 12 + int(unsigned(d.month())) - 1;
}

// "2024-05-01 00:00:00+00" of a month counted as MonthOf counts it.
std::string MonthStart(int month) {
  std::string s;
  // 24292 gives 24292 / 12 = 2024 and 24292 % 12 + 1 = 5. The month after December (24299 + 1)
  // becomes January 2025 with no special case.
  AppendPadded(s, month / 12, 4);
  s += '-';
  AppendPadded(s, month % 12 + 1, 2);
  return s + "-01 00:00:00+00";
}

// Text of a one-dimensional SQL array: {"a","b"} with " and \ escaped.
void AppendArrayItem(std::string& out, const std::string& item) {
  // The caller has put the opening brace in, so a length above 1 means that an item is there and a
  // comma is due.
  out += out.size() > 1 ? ",\"" : "\"";
  for (const char c : item) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
}

// A missing value becomes an empty text, which nullif in FindRun's statement turns into NULL.
std::string OptionalText(const std::optional<double>& v) {
  std::string s;
  if (v) AppendNumber(s, *v);
  return s;
}
}  // namespace

void AppendUtcTime(std::string& out, std::int64_t us) {
  using namespace std::chrono;
  const sys_time<microseconds> t{microseconds(us)};
  // Rounding down to the day keeps the rest, t - day, from being negative for times before 1970
  // too.
  const auto day = floor<days>(t);
  const year_month_day d{day};
  const hh_mm_ss<microseconds> clock{t - day};
  AppendPadded(out, int(d.year()), 4);
  out += '-';
  AppendPadded(out, unsigned(d.month()), 2);
  out += '-';
  AppendPadded(out, unsigned(d.day()), 2);
  out += ' ';
  AppendPadded(out, clock.hours().count(), 2);
  out += ':';
  AppendPadded(out, clock.minutes().count(), 2);
  out += ':';
  AppendPadded(out, clock.seconds().count(), 2);
  out += '.';
  // Six digits are needed here: 5 microseconds must read ".000005", not ".5".
  AppendPadded(out, clock.subseconds().count(), 6);
  out += "+00";
}

std::string ValueStore::Open(const std::string& conninfo) {
  // The new connection may lead to another database, where the partitions remembered so far need
  // not exist.
  months_.clear();
  std::string why = db_.Open(conninfo);
  // The schema comes before the staging table, whose columns are taken from sensor_values.
  if (why.empty()) why = MigrateSchema(db_);
  // Each batch goes through a table of the connection's own: COPY cannot skip a value that
  // is there already, INSERT … ON CONFLICT can.
  if (why.empty()) why = db_.Exec("CREATE TEMPORARY TABLE staging_values (LIKE sensor_values) ON COMMIT DELETE ROWS");
  return why;
}

void ValueStore::Close() {
  db_ = PgConnection();
  months_.clear();
}

// PQstatus tells the state libpq last saw and sends nothing itself; a break shows only once a
// command has met it.
bool ValueStore::Healthy() const { return db_.open() && PQstatus(db_.get()) == CONNECTION_OK; }

std::string ValueStore::FindRun(const RunKey& key, const RunFacts& facts, RunIds* ids) {
  // Keys and values alternate, as jsonb_object pairs them: parameter 3 with value A12 gives
  // {"3","A12"} and is stored as {"3": "A12"}.
  std::string parameters = "{", labels = "{";
  for (const datafile::HeaderParameter& p : facts.parameters) {
    AppendArrayItem(parameters, std::to_string(p.number));
    AppendArrayItem(parameters, p.value);
    if (p.label.empty()) continue;
    AppendArrayItem(labels, std::to_string(p.number));
    AppendArrayItem(labels, p.label);
  }
  parameters += '}';
  labels += '}';
  std::string start;
  AppendUtcTime(start, key.startUs);
  Result r;
  // The updates on conflict change nothing; they are there because DO NOTHING would return no row
  // and so no id. A run that exists keeps the facts it was first stored with.
  const std::string why = db_.Exec(
      "WITH st AS ("
      "  INSERT INTO stations (name) VALUES ($1)"
      "  ON CONFLICT (name) DO UPDATE SET name = excluded.name RETURNING id),"
      " se AS ("
      "  INSERT INTO sensors (station_id, number, name) SELECT id, $2::smallint, $3 FROM st"
      "  ON CONFLICT (station_id, number, name) DO UPDATE SET name = excluded.name RETURNING id)"
      " INSERT INTO runs (sensor_id, started_at, set_value, tolerance, lower_limit, upper_limit,"
      "  product_parameters, parameter_labels, source)"
      " SELECT id, $4::timestamptz, nullif($5, '')::float8, nullif($6, '')::float8, nullif($7, '')::float8,"
      "  nullif($8, '')::float8, jsonb_object($9::text[]), jsonb_object($10::text[]), $11 FROM se"
      " ON CONFLICT (sensor_id, started_at) DO UPDATE SET sensor_id = excluded.sensor_id"
      " RETURNING id, sensor_id",
      {key.station, std::to_string(key.sensorNumber), key.sensorName, start, OptionalText(facts.setValue),
       OptionalText(facts.tolerance), OptionalText(facts.lowerLimit), OptionalText(facts.upperLimit), parameters,
       labels, facts.source},
      &r);
  if (!why.empty()) return "the run cannot be stored: " + why;
  ids->run = std::atoll(PQgetvalue(r.get(), 0, 0));
  ids->sensor = std::atoi(PQgetvalue(r.get(), 0, 1));
  return "";
}

std::string ValueStore::MakePartitions(const std::vector<StoredValue>& values) {
  std::set<int> wanted;
  // Neighbouring values mostly share a month, so last spares the lookup in months_.
  int last = -1;
  for (const StoredValue& v : values) {
    const int m = MonthOf(v.timeUs);
    if (m != last && !months_.count(m)) wanted.insert(m);
    last = m;
  }
  for (const int m : wanted) {
    std::string name = "sensor_values_";
    AppendPadded(name, m / 12, 4);
    name += '_';
    AppendPadded(name, m % 12 + 1, 2);
    Transaction t(db_);
    std::string why = t.Begin();
    // IF NOT EXISTS alone does not keep two sessions from colliding over the same new table. The
    // lock ends with the transaction.
    if (why.empty()) why = db_.Exec(kPartitionLock);
    // The lower bound belongs to the partition and the upper does not, so neighbouring months meet
    // without gap or overlap.
    if (why.empty())
      why = db_.Exec("CREATE TABLE IF NOT EXISTS " + name + " PARTITION OF sensor_values FOR VALUES FROM ('" +
                     MonthStart(m) + "') TO ('" + MonthStart(m + 1) + "')");
    if (why.empty()) why = t.Commit();
    if (!why.empty()) return "the partition " + name + " cannot be made: " + why;
    // Remembered only after the commit, so a month that failed is tried again with the next batch.
    months_.insert(m);
  }
  return "";
}

std::string ValueStore::WriteBatch(const std::vector<StoredValue>& values, BatchCount* count) {
  std::string why = MakePartitions(values);
  if (!why.empty()) return why;
  Transaction t(db_);
  // Counted apart and added only after the commit, so a batch that fails and is sent again does
  // not count twice.
  BatchCount batch;
  if ((why = t.Begin()).empty() && (why = Insert(values, 0, values.size(), &batch)).empty() &&
      (why = t.Commit()).empty()) {
    count->stored += batch.stored;
    count->duplicates += batch.duplicates;
  }
  return why;
}

// Needs the caller's transaction and the partitions in place. Outside a transaction the COPY would
// commit by itself, and ON COMMIT DELETE ROWS would empty the staging table before the INSERT
// reads it.
std::string ValueStore::Insert(const std::vector<StoredValue>& values, std::size_t from, std::size_t to,
                               BatchCount* count) {
  if (from >= to) return "";
  std::string& rows = copy_;
  rows.clear();
  for (std::size_t i = from; i < to; ++i) {
    const StoredValue& v = values[i];
    // Neither COPY nor INSERT names columns, so the fields must follow the column order of
    // sensor_values exactly.
    AppendNumber(rows, (long long)v.sensorId);
    rows += '\t';
    AppendNumber(rows, (long long)v.runId);
    rows += '\t';
    AppendNumber(rows, (long long)v.seq);
    rows += '\t';
    AppendUtcTime(rows, v.timeUs);
    // \N is COPY's mark for NULL. Whole columns go through llround, because the shortest text of a
    // double such as 100000 is "1e+05", which an integer column refuses.
    for (int k = 0; k < kChannels; ++k) {
      rows += '\t';
      const std::optional<double>& c = v.channel[k];
      if (!c)
        rows += "\\N";
      else if (kWhole[k])
        AppendNumber(rows, (long long)std::llround(*c));
      else
        AppendNumber(rows, *c);
    }
    for (const std::optional<double>* limit : {&v.lowerLimit, &v.upperLimit}) {
      rows += '\t';
      if (*limit)
        AppendNumber(rows, **limit);
      else
        rows += "\\N";
    }
    rows += v.inTolerance ? (*v.inTolerance ? "\tt" : "\tf") : "\t\\N";
    rows += '\t';
    if (v.rule)
      AppendNumber(rows, (long long)*v.rule);
    else
      rows += "\\N";
    rows += '\n';
  }
  std::string why = db_.CopyIn("COPY staging_values FROM STDIN", rows);
  Result inserted;
  if (why.empty())
    why = db_.Exec("INSERT INTO sensor_values SELECT * FROM staging_values ON CONFLICT DO NOTHING", {}, &inserted);
  // The caller may insert several slices in one transaction; without this the next slice would
  // carry these rows along again.
  if (why.empty()) why = db_.Exec("TRUNCATE staging_values");
  if (!why.empty()) return "the values cannot be stored: " + why;
  const long long stored = PgConnection::Rows(inserted);
  count->stored += stored;
  // Rows offered but not inserted were there already: 100 offered and 97 stored make 3 duplicates.
  count->duplicates += (long long)(to - from) - stored;
  return "";
}

}  // namespace vemo::historian
