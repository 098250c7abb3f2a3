/*
 * Brings the database's tables to the version this program knows. MigrateSchema() makes the
 * version table, then loops: a pass opens a transaction, takes the lock, reads the version reached
 * and runs the one step that follows it, until that version is kLatest. A step's number is
 * inserted in the transaction that made its tables, so a crash or an error leaves both or neither.
 */
#include "historian/schema.h"

#include <libpq-fe.h>

#include <cstdlib>

namespace vemo::historian {

namespace {
// Historians that start together migrate one after the other.
constexpr const char* kLock = "SELECT pg_advisory_xact_lock(7365021)";

// Step k makes version k + 1. A step, once released, never changes: a change is a new step.
const char* const kSteps[] = {
    // 1: stations, their sensors, runs and the values, partitioned by month of their time.
    R"sql(
CREATE TABLE stations (
  id serial PRIMARY KEY,
  name text NOT NULL UNIQUE
);
-- A sensor of a station by its number (1 to 8) and its name; 0 where its number is not
-- known (a data file names its sensor only).
CREATE TABLE sensors (
  id serial PRIMARY KEY,
  station_id integer NOT NULL REFERENCES stations,
  number smallint NOT NULL CHECK (number BETWEEN 0 AND 8),
  name text NOT NULL,
  UNIQUE (station_id, number, name)
);
CREATE TABLE runs (
  id bigserial PRIMARY KEY,
  sensor_id integer NOT NULL REFERENCES sensors,
  started_at timestamptz NOT NULL,
  set_value double precision,
  tolerance double precision,
  lower_limit double precision,
  upper_limit double precision,
  -- {"1": "A4711", "6": "7"}: the product parameters in use, by number; labels of the
  -- asked ones (6 to 10) where known.
  product_parameters jsonb NOT NULL DEFAULT '{}',
  parameter_labels jsonb NOT NULL DEFAULT '{}',
  source text NOT NULL DEFAULT '',
  UNIQUE (sensor_id, started_at)
);
-- One row per value. A partitioned table's unique keys hold its partition key: the time
-- belongs to a value as its number does, so (run, seq, time) is unique as (run, seq) is.
CREATE TABLE sensor_values (
  sensor_id integer NOT NULL,
  run_id bigint NOT NULL REFERENCES runs,
  seq bigint NOT NULL,
  measured_at timestamptz NOT NULL,
  ch_ref integer,
  ch_dir integer,
  ch_dif integer,
  norm integer,
  intensity integer,
  gf double precision,
  pp double precision,
  vector integer,
  temp integer,
  lower_limit double precision,
  upper_limit double precision,
  in_tolerance boolean,
  rule smallint,
  PRIMARY KEY (run_id, seq, measured_at)
) PARTITION BY RANGE (measured_at);
CREATE INDEX sensor_values_by_sensor_and_time ON sensor_values (sensor_id, measured_at);
)sql",
};
constexpr int kLatest = int(std::size(kSteps));

// An empty table has no highest version: max() gives NULL and coalesce makes it 0, the version
// before the first step. On a failure *version keeps what it held.
std::string Version(PgConnection& db, int* version) {
  Result r;
  const std::string why = db.Exec("SELECT coalesce(max(version), 0) FROM schema_version", {}, &r);
  if (why.empty()) *version = std::atoi(PQgetvalue(r.get(), 0, 0));
  return why;
}
}  // namespace

int LatestSchemaVersion() { return kLatest; }

std::string MigrateSchema(PgConnection& db, int* version) {
  std::string why = db.Exec(
      "CREATE TABLE IF NOT EXISTS schema_version ("
      " version integer PRIMARY KEY,"
      " applied_at timestamptz NOT NULL DEFAULT now())");
  for (;;) {
    // A statement that fails below comes back to this check, after the pass's Transaction has gone
    // and rolled its work back.
    if (!why.empty()) return "the database's tables cannot be made: " + why;
    Transaction t(db);
    int now = 0;
    // The lock comes before the version is read: a historian that waited for it then sees the
    // steps the other has committed and does not run them again. It ends with the transaction, so
    // each pass takes it anew.
    if (!(why = t.Begin()).empty() || !(why = db.Exec(kLock)).empty() || !(why = Version(db, &now)).empty()) continue;
    if (now > kLatest)
      return "the database's tables are of version " + std::to_string(now) + ", newer than this historian's " +
             std::to_string(kLatest) + ": use a newer historian";
    // This pass has written nothing, so leaving without Commit() loses nothing.
    if (now == kLatest) {
      if (version) *version = now;
      return "";
    }
    // kSteps counts from 0 and versions from 1: at version 0 kSteps[0] runs and 1 is recorded,
    // which the next pass reads.
    if (!(why = db.Exec(kSteps[now])).empty() ||
        !(why = db.Exec("INSERT INTO schema_version (version) VALUES ($1)", {std::to_string(now + 1)})).empty())
      why = "step " + std::to_string(now + 1) + ": " + why;
    else
      why = t.Commit();
  }
}

}  // namespace vemo::historian
