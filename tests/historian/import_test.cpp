// vemo-historian --import as a process: recorded files stored once, damaged ones refused
// whole, its settings file and an unreachable database.
#include <gtest/gtest.h>

#include "historian/historian_fixture.h"
#include "historian/historian_settings.h"
#include "historian/pg_connection.h"

namespace vemo::historian {
namespace {

// A run's file as the station writes it: parameters 1 and 6, the columns NORM, GF, PP and
// TEMP (the last one without a tab after it), CR LF.
const std::string kHeader =
    "\t\tData Monitoring Results \r\nSensor:\tLine1\r\nParameter 1:\tA4711\r\nParameter 6:\tBatch number = 7\r\n"
    "Date\tTime\tNORM\tGF\tPP\tTEMP\t\r\n";
const std::string kLines =
    "03-15-2010\t14:02:33\t1200\t87.400000\t1.200000\t301\r\n"
    "03-15-2010\t14:02:33\t1201\t87.500000\t1.300000\t301\r\n"
    "03-15-2010\t14:02:34\t1202\t87.600000\t1.400000\t302\r\n";

class ImportTest : public HistorianTest {
 protected:
  void SetUp() override {
    HistorianTest::SetUp();
    config_ = WriteTestFile("historian.conf", "# the plant's database\ndatabase = " + conninfo() + "\n");
  }
  ProgramRun Import(const std::string& files) {
    return RunHistorian("--config " + config_ + " --station line-3 --import " + files);
  }
  std::string config_;
};

TEST_F(ImportTest, AFileImportedTwiceIsStoredOnceAndItsGrowthAfterwards) {
  const std::string file = WriteTestFile("A4711_Line1.txt", kHeader + kLines);
  ProgramRun first = Import(file);
  EXPECT_EQ(first.exitCode, 0) << first.output;
  EXPECT_EQ(first.output, "3 values stored, 0 already there\n");
  ProgramRun again = Import(file);
  EXPECT_EQ(again.exitCode, 0) << again.output;
  EXPECT_EQ(again.output, "0 values stored, 3 already there\n");

  // Numbered by their lines; the file's clock is the local one (Berlin, winter: UTC+1);
  // the columns the file lacks are NULL.
  EXPECT_EQ(Query("SELECT string_agg(seq || '@' || to_char(measured_at, 'HH24:MI:SS') || ' ' || norm || ' ' || gf "
                  "|| ' ' || pp || ' ' || temp || ' ' || coalesce(ch_ref::text, '-'), ', ' ORDER BY seq) "
                  "FROM sensor_values"),
            "6@13:02:33 1200 87.4 1.2 301 -, 7@13:02:33 1201 87.5 1.3 301 -, 8@13:02:34 1202 87.6 1.4 302 -");
  EXPECT_EQ(Query("SELECT st.name || ' ' || se.number || ' ' || se.name || ' ' || r.started_at || ' ' || "
                  "r.product_parameters::text || ' ' || r.parameter_labels::text FROM runs r JOIN sensors se ON "
                  "se.id = r.sensor_id JOIN stations st ON st.id = se.station_id"),
            R"(line-3 0 Line1 2010-03-15 13:02:33+00 {"1": "A4711", "6": "7"} {"6": "Batch number"})");

  // The run went on: the lines already there are recognised, the new one stored.
  WriteTestFile("A4711_Line1.txt", kHeader + kLines + "03-15-2010\t14:02:35\t1203\t87.700000\t1.500000\t303\r\n");
  ProgramRun grown = Import(file);
  EXPECT_EQ(grown.output, "1 values stored, 3 already there\n");
  EXPECT_EQ(Query("SELECT count(DISTINCT run_id) || ' ' || count(*) FROM sensor_values"), "1 4");
}

TEST_F(ImportTest, TheSameFileFromAnotherStationIsAnotherRun) {
  const std::string file = WriteTestFile("A4711_Line1.txt", kHeader + kLines);
  EXPECT_EQ(Import(file).output, "3 values stored, 0 already there\n");
  ProgramRun other = RunHistorian("--config " + config_ + " --station line-4 --import " + file);
  EXPECT_EQ(other.output, "3 values stored, 0 already there\n");
  EXPECT_EQ(Query("SELECT count(*) FROM runs"), "2");
}

TEST_F(ImportTest, AFileThatCannotBeStoredWholeIsNotStoredAtAllAndTheOthersAre) {
  const std::string good = WriteTestFile("good.txt", kHeader + kLines);
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  };
  const Case cases[] = {
      {"a line cut short", kHeader + kLines + "03-15-2010\t14:02:35\t1203\t87.70", "line 9: 4 fields where"},
      {"a number that is none", kHeader + "03-15-2010\t14:02:33\t1200\t87.4x0000\t1.200000\t301\r\n" + kLines,
       "line 6: GF value \"87.4x0000\" is not a number"},
      {"a fraction in a channel", kHeader + kLines + "03-15-2010\t14:02:35\t12.5\t87.7\t1.5\t303\r\n",
       "line 9: the NORM value 12.500000 is not a whole number"},
      {"not a data file", "Date;Time;GF\r\n", "line 1: not a data file of a recording run"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string damaged = WriteTestFile("damaged.txt", c.bytes);
    ProgramRun run = Import(damaged + " " + good);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find(damaged + ": "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    EXPECT_EQ(
        Query("SELECT count(*) FROM runs r JOIN sensor_values v ON v.run_id = r.id WHERE r.source = '" + damaged + "'"),
        "0");
  }
  EXPECT_EQ(Query("SELECT count(*) FROM runs"), "1");
  EXPECT_EQ(Query("SELECT count(*) FROM sensor_values"), "3");

  // Asked to, the readable lines of a damaged file are stored and the others named.
  const std::string cut = WriteTestFile("cut.txt", kHeader + kLines + "03-15-2010\t14:02:35\t1203\t87.70");
  ProgramRun skipping = RunHistorian("--config " + config_ + " --station line-9 --skip-damaged --import " + cut);
  EXPECT_EQ(skipping.exitCode, 0) << skipping.output;
  EXPECT_NE(skipping.output.find("line 9: 4 fields where"), std::string::npos) << skipping.output;
  EXPECT_NE(skipping.output.find("3 values stored, 0 already there\n"), std::string::npos) << skipping.output;
}

TEST_F(ImportTest, AFileThatCannotBeOpenedIsNamed) {
  ProgramRun run = Import("/nonexistent/Line1.txt");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.output.find("/nonexistent/Line1.txt: the file cannot be opened"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("0 values stored, 0 already there; 1 of 1 files not stored"), std::string::npos);
}

TEST_F(ImportTest, AnUnreachableDatabaseEndsTheProgramWithAMessageThatKeepsThePassword) {
  const std::string config = WriteTestFile("unreachable.conf",
                                           "database = host=127.0.0.1 port=" + std::to_string(TestCluster::FreePort()) +
                                               " dbname=plant user=historian password=s3cret connect_timeout=5\n",
                                           0600);
  const std::string file = WriteTestFile("A4711_Line1.txt", kHeader + kLines);
  ProgramRun run = RunHistorian("--config " + config + " --import " + file);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.output.find("cannot reach the database ("), std::string::npos) << run.output;
  for (const char* shown : {"host=127.0.0.1", "dbname=plant", "user=historian", "Connection refused"})
    EXPECT_NE(run.output.find(shown), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("s3cret"), std::string::npos) << run.output;
}

TEST(HistorianSettings, AreReadAndRefusedWithTheirReason) {
  struct Case {
    const char* text;
    unsigned mode;
    const char* error;  // "" when read
  };
  const Case cases[] = {
      {"; plant\n\ndatabase = host=db1 dbname=plant\n", 0644, ""},
      {"database = host=db1 dbname=plant password=s3cret\n", 0600, ""},
      {"database = host=db1 dbname=plant password=s3cret\n", 0640, "holds a password"},
      {"database = postgresql://historian:s3cret@db1/plant\n", 0644, "holds a password"},
      {"database = host=db1 dbname=plant\nuser = historian\npassword = s3cret\n", 0604, "holds a password"},
      {"database = host=db1 dbname=plant\nbroker_port = 70000\n", 0600,
       "line 2: \"70000\" is no value for broker_port"},
      {"database = host=db1 dbname=plant\ntopic_root = plant/+\n", 0600, "is no value for topic_root"},
      {"database = host=db1\ndatabse = dbname=plant\n", 0600, "line 2: unknown setting \"databse\""},
      {"host db1\n", 0600, "line 1: \"host db1\" is no setting"},
      {"# nothing\n", 0600, "names no database"},
      {"database = host=db1 dbname=plant\ntls = 1\nca_file = /etc/vemo/plant-ca.pem\n", 0644, ""},
      {"database = host=db1 dbname=plant\ntls = yes\n", 0644, "\"yes\" is no value for tls"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string path = WriteTestFile("historian.conf", c.text, c.mode);
    HistorianSettings s;
    const std::string why = ReadHistorianSettings(path, &s);
    if (!*c.error) {
      EXPECT_EQ(why, "");
      EXPECT_EQ(s.database.rfind("host=db1 dbname=plant", 0), 0u) << s.database;
    } else {
      EXPECT_NE(why.find(c.error), std::string::npos) << why;
      EXPECT_EQ(why.find("s3cret"), std::string::npos) << why;
    }
  }
  HistorianSettings s;
  EXPECT_NE(ReadHistorianSettings("/nonexistent/historian.conf", &s).find("cannot be read"), std::string::npos);
  EXPECT_EQ(ShownConnection("host=db1 password=s3cret dbname=plant"), "dbname=plant host=db1");
}

}  // namespace
}  // namespace vemo::historian
