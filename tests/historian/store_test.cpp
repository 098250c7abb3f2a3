// The store against a real server: its tables made and kept up to date, batches stored
// once, partitions made for the months the values need.
#include <gtest/gtest.h>

#include "historian/historian_fixture.h"
#include "historian/schema.h"
#include "historian/value_store.h"

namespace vemo::historian {
namespace {

// Times are counted in microseconds since 1970 UTC; the factor turns seconds into that unit.
constexpr std::int64_t kSecond = 1000000;
// The last second of January: one more second and a value belongs to February, which the partition
// test relies on.
constexpr std::int64_t k2024_01_31_235959 = 1706745599 * kSecond;  // UTC

// Gives the tests a store opened on the database of HistorianTest, plus helpers for a run and its
// values. The base's SetUp has to come first, before conninfo() is asked for.
class StoreTest : public HistorianTest {
 protected:
  void SetUp() override {
    HistorianTest::SetUp();
    ASSERT_EQ(store_.Open(conninfo()), "");
  }
  // Called again with the same station and start it asks for the same run, which the tests use to
  // check that no second one is made. Parameter 1 has no label and parameter 6 has one with quotes
  // in it, to test the escaping. A function that returns a value cannot use ASSERT, hence EXPECT.
  RunIds Run(const std::string& station = "line-3", std::int64_t start = k2024_01_31_235959) {
    RunIds ids;
    RunFacts facts;
    facts.setValue = 90;
    facts.tolerance = 2.5;
    facts.parameters = {{1, "", "A4711"}, {6, "Batch \"number\"", "7"}};
    EXPECT_EQ(store_.FindRun({station, 2, "Gloss top", start}, facts, &ids), "");
    return ids;
  }
  // Values seq from..to-1 of a run, one a second from `start`.
  static std::vector<StoredValue> Values(const RunIds& run, int from, int to, std::int64_t start) {
    std::vector<StoredValue> values;
    for (int i = from; i < to; ++i) {
      StoredValue v = TestValue(run, i, start);
      // Even seqs are in tolerance and odd ones out, so a stored row can be told from its
      // neighbour.
      v.inTolerance = i % 2 == 0;
      v.rule = 0;
      values.push_back(v);
    }
    return values;
  }

  ValueStore store_;
};

TEST_F(StoreTest, AFreshDatabaseGetsEveryStepOnceAndOpeningAgainChangesNothing) {
  EXPECT_EQ(Query("SELECT max(version) FROM schema_version"), std::to_string(LatestSchemaVersion()));
  // The highest version and the number of rows agree, so no step is missing or entered twice.
  EXPECT_EQ(Query("SELECT count(*) FROM schema_version"), std::to_string(LatestSchemaVersion()));
  // relkind p is a partitioned table, not a plain one.
  EXPECT_EQ(Query("SELECT relkind FROM pg_class WHERE relname = 'sensor_values'"), "p");
  ValueStore again;
  ASSERT_EQ(again.Open(conninfo()), "");
  EXPECT_EQ(Query("SELECT count(*) FROM schema_version"), std::to_string(LatestSchemaVersion()));
  int version = 0;
  EXPECT_EQ(MigrateSchema(again.db(), &version), "");
  EXPECT_EQ(version, LatestSchemaVersion());
}

TEST_F(StoreTest, ADatabaseOfANewerHistorianIsRefusedAndLeftAsItIs) {
  const std::string newer = std::to_string(LatestSchemaVersion() + 1);
  // Stands in for a later historian by entering a version one above the latest known here.
  ASSERT_EQ(store_.db().Exec("INSERT INTO schema_version (version) VALUES (" + newer + ")"), "");
  ValueStore older;
  const std::string why = older.Open(conninfo());
  EXPECT_NE(why.find("version " + newer + ", newer than this historian's"), std::string::npos) << why;
  EXPECT_EQ(Query("SELECT max(version) FROM schema_version"), newer);
}

TEST_F(StoreTest, ARunIsFoundByStationSensorAndStart) {
  const RunIds first = Run();
  EXPECT_EQ(Run().run, first.run);
  EXPECT_EQ(Run().sensor, first.sensor);
  EXPECT_NE(Run("line-4").run, first.run);
  EXPECT_NE(Run("line-3", k2024_01_31_235959 + kSecond).run, first.run);
  // A sensor outlives its runs: another start makes a new run but keeps the sensor's id.
  EXPECT_EQ(Run("line-3", k2024_01_31_235959 + kSecond).sensor, first.sensor);
  // Parameters are stored as JSON keyed by their number; the empty label of parameter 1 is left
  // out of the labels.
  EXPECT_EQ(Query("SELECT product_parameters::text || ' ' || parameter_labels::text || ' ' || set_value FROM runs "
                  "WHERE id = " +
                  std::to_string(first.run)),
            R"({"1": "A4711", "6": "7"} {"6": "Batch \"number\""} 90)");
  // Six calls after the first have made two more runs: one for line-4 and one for the later start.
  EXPECT_EQ(Query("SELECT count(*) FROM runs"), "3");
}

TEST_F(StoreTest, ABatchIsStoredOnceAndWhatComesAgainIsCounted) {
  const RunIds run = Run();
  // An hour earlier, at 22:59:59, so that 1500 values, 25 minutes of them, stay in January. Seq 3
  // then lies 3.25 s on, at 23:00:02.25.
  const std::int64_t start = k2024_01_31_235959 - 3600 * kSecond;
  BatchCount first;
  ASSERT_EQ(store_.WriteBatch(Values(run, 1, 1001, start), &first), "");
  EXPECT_EQ(first.stored, 1000);
  EXPECT_EQ(first.duplicates, 0);

  BatchCount again;
  ASSERT_EQ(store_.WriteBatch(Values(run, 1, 1001, start), &again), "");
  EXPECT_EQ(again.stored, 0);
  EXPECT_EQ(again.duplicates, 1000);

  // Half of it known, and a value twice within the batch.
  std::vector<StoredValue> overlap = Values(run, 501, 1501, start);
  // Seqs 501 to 1500 are 1000 values, of which 500 are stored already. The repeated last one makes
  // 1001, so 500 go in and 501 count as duplicates.
  overlap.push_back(overlap.back());
  BatchCount half;
  ASSERT_EQ(store_.WriteBatch(overlap, &half), "");
  EXPECT_EQ(half.stored, 500);
  EXPECT_EQ(half.duplicates, 501);
  EXPECT_EQ(Query("SELECT count(*) FROM sensor_values"), "1500");

  // A value as it went in: its time to the microsecond, channels not given are NULL.
  EXPECT_EQ(Query("SELECT measured_at || ' ' || gf || ' ' || pp || ' ' || temp || ' ' || coalesce(norm::text, "
                  "'null') || ' ' || in_tolerance || ' ' || rule FROM sensor_values WHERE seq = 3"),
            "2024-01-31 23:00:02.25+00 88.3 1.5 301 null false 0");
}

TEST_F(StoreTest, ValuesOfTwoMonthsLandInTheirMonthsPartitions) {
  const RunIds run = Run();
  BatchCount count;
  // seq 0 at 23:59:59.25 on January 31st (UTC), seq 1 a second later in February.
  ASSERT_EQ(store_.WriteBatch(Values(run, 0, 2, k2024_01_31_235959), &count), "");
  EXPECT_EQ(count.stored, 2);
  // tableoid names the partition a row really lies in, which a query on the parent table would
  // otherwise hide.
  EXPECT_EQ(Query("SELECT string_agg(tableoid::regclass || ':' || seq, ' ' ORDER BY seq) FROM sensor_values"),
            "sensor_values_2024_01:0 sensor_values_2024_02:1");
  // A month met again makes nothing new; one far away gets its own.
  ASSERT_EQ(store_.WriteBatch(Values(run, 2, 3, k2024_01_31_235959), &count), "");
  // 400 days on from January 31st 2024 is March 2025. The months between get no partition, as the
  // list below shows.
  ASSERT_EQ(store_.WriteBatch(Values(run, 3, 4, k2024_01_31_235959 + 400LL * 86400 * kSecond), &count), "");
  EXPECT_EQ(Query("SELECT string_agg(c.relname, ' ' ORDER BY c.relname) FROM pg_inherits i JOIN pg_class c ON "
                  "c.oid = i.inhrelid WHERE i.inhparent = 'sensor_values'::regclass"),
            "sensor_values_2024_01 sensor_values_2024_02 sensor_values_2025_03");
}

TEST_F(StoreTest, AFailedBatchLeavesNothingAndTheConnectionGoesOn) {
  const RunIds run = Run();
  std::vector<StoredValue> values = Values(run, 0, 10, k2024_01_31_235959 - 100 * kSecond);
  // The bad value stands in the middle, so good ones before and after it have to be given up with
  // it.
  values[7].runId = run.run + 1000;  // no such run
  BatchCount count;
  const std::string why = store_.WriteBatch(values, &count);
  EXPECT_NE(why.find("cannot be stored"), std::string::npos) << why;
  EXPECT_EQ(count.stored, 0);
  EXPECT_EQ(Query("SELECT count(*) FROM sensor_values"), "0");
  values[7].runId = run.run;
  // The same ten values now go in over the same connection. Had the failure left rows behind, they
  // would be counted as duplicates; had it left the transaction open, the server would refuse the
  // batch.
  ASSERT_EQ(store_.WriteBatch(values, &count), "");
  EXPECT_EQ(count.stored, 10);
}

}  // namespace
}  // namespace vemo::historian
