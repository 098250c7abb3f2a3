// The historian's batch writer into a local cluster that this program starts (its syncs on,
// as a plant's server runs): values per second of new values in batches, of the same values
// again (all recognised and dropped), and of a file imported whole.
// Arguments: values in all (default 1000000), values per batch (default 5000).

#include <libpq-fe.h>
#include <chrono>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "historian/file_import.h"
#include "historian/test_cluster.h"
#include "historian/value_store.h"

namespace {
using Clock = std::chrono::steady_clock;
using namespace vemo::historian;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// A value of a triggered run at 200 values/s, with GF, PP, NORM, INT and TEMP.
StoredValue ValueOf(const RunIds& run, long seq, std::int64_t startUs) {
  StoredValue v;
  v.runId = run.run;
  v.sensorId = run.sensor;
  v.seq = seq;
  v.timeUs = startUs + seq * 5000;
  v.channel[int(vemo::datafile::Column::Gf)] = 85.0 + double(seq % 97) * 0.1;
  v.channel[int(vemo::datafile::Column::Pp)] = 1.0 + double(seq % 13) * 0.1;
  v.channel[int(vemo::datafile::Column::Norm)] = double(1000 + seq % 500);
  v.channel[int(vemo::datafile::Column::Int)] = double(2000 + seq % 300);
  v.channel[int(vemo::datafile::Column::Temp)] = 301;
  v.lowerLimit = 87.5;
  v.upperLimit = 92.5;
  v.inTolerance = seq % 10 != 0;
  v.rule = 0;
  return v;
}

bool Batches(ValueStore& store, const RunIds& run, long total, long batch, std::int64_t startUs, const char* what) {
  std::vector<StoredValue> values;
  values.reserve(std::size_t(batch));
  BatchCount count;
  const auto t0 = Clock::now();
  for (long from = 0; from < total; from += batch) {
    values.clear();
    for (long s = from; s < std::min(total, from + batch); ++s) values.push_back(ValueOf(run, s, startUs));
    if (const std::string why = store.WriteBatch(values, &count); !why.empty()) {
      std::fprintf(stderr, "%s\n", why.c_str());
      return false;
    }
  }
  const double s = Seconds(t0);
  std::printf("%-28s %8ld values in %6.2f s: %9.0f values/s (%lld new, %lld already there)\n", what, total, s,
              double(total) / s, count.stored, count.duplicates);
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  const long total = argc > 1 ? std::atol(argv[1]) : 1000000;
  const long batch = argc > 2 ? std::atol(argv[2]) : 5000;
  TestCluster cluster;
  if (const std::string why = cluster.Start(true); !why.empty() || !cluster.CreateDatabase("bench").empty()) {
    std::fprintf(stderr, "no cluster: %s\n", why.c_str());
    return 1;
  }
  ValueStore store;
  if (const std::string why = store.Open(cluster.Conninfo("bench")); !why.empty()) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return 1;
  }
  const std::int64_t start = 1715947387000000;  // 2024-05-17 12:03:07 UTC: a month's turn within 1e9 values
  RunIds run;
  if (!store.FindRun({"bench", 1, "Line1", start}, {}, &run).empty()) return 1;
  std::printf("batches of %ld values, the server's syncs on\n", batch);
  if (!Batches(store, run, total, batch, start, "new values") ||
      !Batches(store, run, total, batch, start, "the same again"))
    return 1;
  // What a value costs on disk, its table's share and its indexes' (after VACUUM, as a
  // month's partition stands once written).
  store.db().Exec("VACUUM ANALYZE sensor_values");
  Result size;
  if (store.db()
          .Exec("SELECT sum(pg_table_size(c.oid)), sum(pg_indexes_size(c.oid)) FROM pg_inherits i "
                "JOIN pg_class c ON c.oid = i.inhrelid WHERE i.inhparent = 'sensor_values'::regclass",
                {}, &size)
          .empty() &&
      PQntuples(size.get()) == 1) {
    const double table = std::atof(PQgetvalue(size.get(), 0, 0)), indexes = std::atof(PQgetvalue(size.get(), 0, 1));
    std::printf("on disk: %.0f bytes a value (table %.0f, indexes %.0f)\n", (table + indexes) / double(total),
                table / double(total), indexes / double(total));
  }

  // A file of 200,000 lines imported whole, in one transaction.
  const std::string path = (std::filesystem::temp_directory_path() / "vemo-historian-bench.txt").string();
  {
    std::ofstream file(path, std::ios::binary);
    file << "\t\tData Monitoring Results \r\nSensor:\tLine2\r\nDate\tTime\tNORM\tINT\tGF\tPP\tTEMP\t\r\n";
    for (long i = 0; i < 200000; ++i) {
      char line[96];
      std::snprintf(line, sizeof line, "05-17-2024\t%02ld:%02ld:%02ld\t%ld\t%ld\t%.6f\t%.6f\t301\r\n", i / 3600 % 24,
                    i / 60 % 60, i % 60, 1000 + i % 500, 2000 + i % 300, 85 + (i % 97) * 0.1, 1 + (i % 13) * 0.1);
      file << line;
    }
  }
  const auto t0 = Clock::now();
  const ImportResult r = ImportFile(store, path, {"bench"});
  const double s = Seconds(t0);
  std::filesystem::remove(path);
  if (!r.error.empty()) {
    std::fprintf(stderr, "%s\n", r.error.c_str());
    return 1;
  }
  std::printf("%-28s %8lld values in %6.2f s: %9.0f values/s (reading the file included)\n", "a file imported",
              r.count.stored, s, double(r.count.stored) / s);
  return 0;
}
