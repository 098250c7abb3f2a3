// vemo-historian listening to a real mosquitto as a process, with the station's own
// payloads published at QoS 1: every value in the database once, through a kill of the
// historian, a restart of the broker and a database that goes away for seconds.
#include <gtest/gtest.h>
#include <mosquitto.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "historian/historian_fixture.h"
#include "monitor/run_config.h"
#include "monitor/sensor_value.h"
#include "publish/messages.h"
#include "publish/test_broker.h"

namespace vemo::historian {
namespace {
using namespace std::chrono_literals;

// A station's stand-in: the station's payloads, sent at QoS 1 by the broker's own client
// library, each publish waited for until the broker has confirmed it.
class StationPublisher {
 public:
  explicit StationPublisher(int port, const char* user = nullptr, const char* password = nullptr) {
    mosquitto_lib_init();
    m_ = mosquitto_new("station-line-3", true, this);
    if (user) mosquitto_username_pw_set(m_, user, password);
    mosquitto_publish_callback_set(
        m_, [](mosquitto*, void* self, int) { ++static_cast<StationPublisher*>(self)->confirmed_; });
    mosquitto_connect(m_, "127.0.0.1", port, 10);
    mosquitto_loop_start(m_);
    run_.columns.norm = run_.columns.gf = run_.columns.pp = true;
    for (int n = 1; n <= 2; ++n) run_.sensors[n].name = "Line" + std::to_string(n), run_.sensors[n].inRun = true;
  }
  ~StationPublisher() {
    mosquitto_disconnect(m_);
    mosquitto_loop_stop(m_, true);
    mosquitto_destroy(m_);
  }
  void StartRun() {
    Send("vemo/line-3/run", RunPayload(RunState::Started, run_, "2027-01-03T21:00:00.000+01:00"), true);
  }
  // Values from..to of sensors 1 and 2, 1 ms apart.
  void Values(long from, long to) {
    std::string payload;
    for (long seq = from; seq <= to; ++seq)
      for (int n = 1; n <= 2; ++n) {
        SensorValue v;
        v.sample.timeMs = 1799006400000 + seq;
        v.sample.gf = 80 + double(seq % 100) / 10;
        v.sample.norm = std::uint16_t(seq % 4000);
        WriteValuePayload(payload, n, v, seq, run_);
        Send("vemo/line-3/sensor/" + std::to_string(n) + "/value", payload, false);
      }
  }
  // True when the broker has confirmed every message sent.
  bool AllConfirmed(std::chrono::milliseconds within = 10s) {
    for (auto until = std::chrono::steady_clock::now() + within; std::chrono::steady_clock::now() < until;) {
      if (confirmed_ == sent_) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }

 void Send(const std::string& topic, const std::string& payload, bool retain) {
    // The library queues a message while it is not connected and sends it once it is.
    mosquitto_publish(m_, nullptr, topic.c_str(), int(payload.size()), payload.data(), 1, retain);
    ++sent_;
  }
  mosquitto* m_ = nullptr;
  RunConfig run_;
  long sent_ = 0;
  std::atomic<long> confirmed_ = 0;
};

class HistorianProcess {
 public:
  explicit HistorianProcess(std::string config, std::string log) : config_(std::move(config)), log_(std::move(log)) {}
  ~HistorianProcess() { End(SIGKILL); }
  void Start() {
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "vemo-historian";
    pid_ = ::fork();
    if (pid_ == 0) {
      if (std::freopen(log_.c_str(), "a", stderr)) ::dup2(::fileno(stderr), 1);
      for (int fd = 3; fd < 1024; ++fd) ::close(fd);
      ::execl(program.c_str(), program.c_str(), "--config", config_.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  // Stops the process where it is, or lets it go on (SIGSTOP, SIGCONT).
  void Pause(bool on) {
    if (pid_ > 0) ::kill(pid_, on ? SIGSTOP : SIGCONT);
  }
  // The exit status (-signal when killed).
  int End(int signal) {
    if (pid_ <= 0) return 0;
    ::kill(pid_, signal);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }
  std::string log() const {
    std::ifstream f(log_);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }

 private:
  std::string config_, log_;
  pid_t pid_ = -1;
};

class HistorianListens : public HistorianTest {
 public:
  void SetUp() override { Begin("vemo-historians"); }
  // secured: the broker takes TLS with client certificates and a password; `authority`
  // is the one the historian trusts (ca: the broker's own).
  void Begin(const std::string& shareGroup, bool secured = false, const std::string& authority = "ca") {
    HistorianTest::SetUp();
    if (HasFatalFailure()) return;
    dir_ = TestFolderPath();
    for (const char* old : {"historian.log", "mosquitto.db", "spool", "spool.runs", "spool.refused"})
      std::filesystem::remove(dir_ + "/" + old);  // of an earlier round (--gtest_repeat)
    broker_ = std::make_unique<TestBroker>(dir_);
    if (secured) ASSERT_TRUE(broker_->Secure());
    ASSERT_TRUE(broker_->Start()) << broker_->log();
    std::string link = "broker_host = 127.0.0.1\nbroker_port = " + std::to_string(broker_->port()) + "\n";
    if (secured)
      link = "broker_host = 127.0.0.1\nbroker_port = " + std::to_string(broker_->tlsPort()) + "\ntls = 1\nca_file = " +
             dir_ + "/" + authority + ".pem\ncert_file = " + dir_ + "/station.pem\nkey_file = " + dir_ +
             "/station.key\nuser = " + kBrokerUser + "\npassword = " + kBrokerPassword + "\n";
    const std::string config = WriteTestFile("historian.conf",
                                             "database = " + conninfo() + "\n" + link +
                                                 "client_id = historian-1\nkeep_alive = 5\n"
                                                 "spool = " +
                                                 dir_ + "/spool\nshare_group = " + shareGroup + "\n",
                                             0600);
    historian_ = std::make_unique<HistorianProcess>(config, dir_ + "/historian.log");
    historian_->Start();
    if (authority == "ca") ASSERT_TRUE(LogShows("subscribed to")) << historian_->log();
    station_ = secured ? std::make_unique<StationPublisher>(broker_->port(), kBrokerUser, kBrokerPassword)
                       : std::make_unique<StationPublisher>(broker_->port());
    station_->StartRun();
  }
  void TearDown() override {
    if (historian_) {
      EXPECT_EQ(historian_->End(SIGTERM), 0) << historian_->log();
    }
  }
  bool LogShows(const std::string& text, std::chrono::seconds within = 10s) {
    for (auto until = std::chrono::steady_clock::now() + within; std::chrono::steady_clock::now() < until;) {
      if (historian_->log().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }
  long long Stored() { return std::atoll(Query("SELECT count(*) FROM sensor_values").c_str()); }
  // Waits until `rows` values are stored; then they must be sensors 1 and 2 with seq 1 to
  // rows / 2 each, once each, in one run per sensor.
  void ExpectEveryValueOnce(long long rows) {
    for (auto until = std::chrono::steady_clock::now() + 15s;
         std::chrono::steady_clock::now() < until && Stored() < rows;)
      std::this_thread::sleep_for(50ms);
    EXPECT_EQ(Query("SELECT count(*) || ' ' || count(DISTINCT (run_id, seq)) || ' ' || count(DISTINCT run_id) || ' ' "
                    "|| min(seq) || ' ' || max(seq) FROM sensor_values"),
              std::to_string(rows) + " " + std::to_string(rows) + " 2 1 " + std::to_string(rows / 2))
        << historian_->log() << broker_->log();
    EXPECT_EQ(
        Query("SELECT string_agg(DISTINCT st.name || ' ' || se.number || ' ' || se.name || ' ' || r.started_at, "
              "', ') FROM runs r JOIN sensors se ON se.id = r.sensor_id JOIN stations st ON st.id = se.station_id"),
        "line-3 1 Line1 2027-01-03 20:00:00+00, line-3 2 Line2 2027-01-03 20:00:00+00");
  }

  std::string dir_;
  std::unique_ptr<TestBroker> broker_;
  std::unique_ptr<HistorianProcess> historian_;
  std::unique_ptr<StationPublisher> station_;
};

TEST_F(HistorianListens, EveryPublishedValueIsStoredOnce) {
  station_->Values(1, 2000);
  ASSERT_TRUE(station_->AllConfirmed());
  ExpectEveryValueOnce(4000);
  // The payload's fields in their columns (the time is the station's local time, stored UTC).
  EXPECT_EQ(Query("SELECT measured_at || ' ' || gf || ' ' || norm || ' ' || pp || ' ' || in_tolerance || ' ' || rule "
                  "|| ' ' || coalesce(ch_ref::text, '-') FROM sensor_values v JOIN sensors s ON s.id = v.sensor_id "
                  "WHERE s.number = 2 AND seq = 7"),
            "2027-01-03 20:00:00.007+00 80.7 7 0 true 0 -");
}

TEST_F(HistorianListens, AMessageThatCannotBeStoredIsKeptAsItCameWithItsReasonAndTheOthersGoOn) {
  station_->Values(1, 10);
  station_->Send("vemo/line-3/sensor/1/value", "{\"GF\":91.5,\n\"PP\":1}", false);  // no seq, no time
  station_->Send("vemo/line-3/run", "{\"state\":\"paused\"}", false);
  station_->Values(11, 20);
  ASSERT_TRUE(station_->AllConfirmed());
  ExpectEveryValueOnce(40);
  std::ifstream in(dir_ + "/spool.refused");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 2u) << historian_->log();
  EXPECT_NE(lines[0].find("\tvemo/line-3/sensor/1/value\tno seq (a whole number from 1)\t{\"GF\":91.5, \"PP\":1}"),
            std::string::npos)
      << lines[0];
  EXPECT_NE(lines[1].find("\tvemo/line-3/run\tno state or no time\t{\"state\":\"paused\"}"), std::string::npos)
      << lines[1];
  EXPECT_NE(historian_->log().find("not stored: no seq"), std::string::npos) << historian_->log();
}

TEST_F(HistorianListens, AHistorianKilledMidStreamLosesAndDoublesNothing) {
  station_->Values(1, 3000);
  for (auto until = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < until && Stored() == 0;)
    std::this_thread::sleep_for(5ms);
  EXPECT_EQ(historian_->End(SIGKILL), -SIGKILL);
  EXPECT_LT(Stored(), 6000) << "the historian was killed too late to prove anything";
  station_->Values(3001, 4000);
  historian_->Start();
  ASSERT_TRUE(station_->AllConfirmed());
  ExpectEveryValueOnce(8000);
}

void RestartTheBrokerMidStream(HistorianListens& t, bool shared) {
  // The historian held still while the values come, so that they wait for it in the broker
  // (a busy machine would otherwise let it take them all before the broker goes).
  t.historian_->Pause(true);
  t.station_->Values(1, 3000);
  ASSERT_TRUE(t.station_->AllConfirmed());
  t.broker_->Stop();  // the historian's session and the values queued for it are kept on disk
  t.historian_->Pause(false);
  EXPECT_LT(t.Stored(), 6000) << "the broker was stopped too late to prove anything";
  ASSERT_TRUE(t.LogShows("the broker is away")) << t.historian_->log();
  ASSERT_TRUE(t.broker_->Start()) << t.broker_->log();
  // mosquitto 2.0 brings back a session's plain subscription with it, not a shared one:
  // values published before the historian has subscribed again reach no one of a group.
  if (shared) {
    ASSERT_TRUE(t.LogShows("its session was kept")) << t.historian_->log();
  }
  t.station_->Values(3001, 4000);
  ASSERT_TRUE(t.station_->AllConfirmed(15s));
  t.ExpectEveryValueOnce(8000);
  EXPECT_NE(t.historian_->log().find("its session was kept"), std::string::npos) << t.historian_->log();
}

TEST_F(HistorianListens, ABrokerRestartedMidStreamLosesAndDoublesNothing) { RestartTheBrokerMidStream(*this, true); }

class HistorianListensAlone : public HistorianListens {
 protected:
  void SetUp() override { Begin(""); }
};

TEST_F(HistorianListensAlone, ABrokerRestartedMidStreamLosesAndDoublesNothingWithoutASharedSubscription) {
  EXPECT_NE(historian_->log().find("subscribed to vemo/+/sensor/+/value"), std::string::npos) << historian_->log();
  RestartTheBrokerMidStream(*this, false);
}

TEST_F(HistorianListens, ValuesThatComeWhileTheDatabaseIsAwayForHalfAMinuteAreSpooledAndStoredOnceItIsBack) {
  station_->Values(1, 1000);
  ASSERT_TRUE(station_->AllConfirmed());
  Cluster().Pause();
  // Half a minute without the database, values coming all the while: the historian keeps
  // trying (its pauses grow) and the spool takes them.
  const auto away = std::chrono::steady_clock::now();
  for (long from = 1001; from <= 3000; from += 100) {
    station_->Values(from, from + 99);
    std::this_thread::sleep_for(1450ms);
  }
  // The broker has them confirmed by the historian: they are in its spool.
  ASSERT_TRUE(station_->AllConfirmed());
  ASSERT_TRUE(LogShows("the database is away")) << historian_->log();
  EXPECT_GT(std::filesystem::file_size(dir_ + "/spool"), 0u);
  std::this_thread::sleep_until(away + 30s);
  ASSERT_EQ(Cluster().Resume(), "");
  ASSERT_TRUE(LogShows("spool replayed", 15s)) << historian_->log();
  ExpectEveryValueOnce(6000);
  EXPECT_NE(historian_->log().find("the database is back"), std::string::npos) << historian_->log();
}

class HistorianOverTls : public HistorianListens {
 public:
  void SetUp() override {}
};

TEST_F(HistorianOverTls, ASecuredBrokersValuesAreStoredOnceWithTheBrokersCertificateChecked) {
  Begin("vemo-historians", true);
  if (HasFatalFailure()) return;
  station_->Values(1, 500);
  ASSERT_TRUE(station_->AllConfirmed());
  ExpectEveryValueOnce(1000);
}

TEST_F(HistorianOverTls, ABrokerWhoseCertificateIsNotTrustedIsRefusedAndSaidSo) {
  Begin("vemo-historians", true, "stranger");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(LogShows("certificate is not trusted")) << historian_->log();
  EXPECT_EQ(historian_->log().find("subscribed to"), std::string::npos);
  EXPECT_EQ(historian_->log().find(kBrokerPassword), std::string::npos);
}

}  // namespace
}  // namespace vemo::historian
