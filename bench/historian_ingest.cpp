// The historian as the plant runs it: N stations publish values at QoS 1 to a mosquitto of
// this program's own, vemo-historian (the program, beside this one) takes them through its
// shared subscription into a local cluster with its syncs on. Prints the values per second
// sustained from the first value published to the last one committed, the values lost and
// doubled (counted in the database against what was published) and the historian's CPU time
// per value (/proc/<pid>/stat).
// Arguments: seconds of publishing (default 20), stations (default 8).

#include <mosquitto.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <libpq-fe.h>

#include "historian/test_cluster.h"
#include "monitor/run_config.h"
#include "monitor/sensor_value.h"
#include "publish/messages.h"
#include "publish/test_broker.h"

namespace {
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
constexpr long kInFlight = 200;  // unconfirmed messages a station keeps out at most

// Elapsed time comes from the steady clock, so a change of the wall clock during a run can't bend
// the rates.
double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// The historian's user and system time in seconds, from /proc/<pid>/stat.
double CpuOf(pid_t pid) {
  // The counters can be read only while the process exists or is not yet reaped, so both readings
  // in main come before waitpid.
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(f)), {});
  // The program's name stands in parentheses and may itself hold spaces or brackets, so counting
  // starts after the last ')': the next field is number 3, the state, and utime and stime are 14
  // and 15.
  std::istringstream rest(text.substr(text.rfind(')') + 2));
  std::string field;
  double utime = 0, stime = 0;
  for (int k = 3; k <= 15 && rest >> field; ++k) {
    if (k == 14) utime = std::atof(field.c_str());
    if (k == 15) stime = std::atof(field.c_str());
  }
  // The fields count clock ticks; at 100 ticks a second, 250 user and 50 system ticks give 3.0 s.
  return (utime + stime) / double(::sysconf(_SC_CLK_TCK));
}

// Opens a connection per call and returns the first column of the first row as text. A failure
// gives an empty string, which atoll in main turns into 0, so the polling loop there simply tries
// again.
std::string Query(const std::string& conninfo, const std::string& sql) {
  PGconn* c = PQconnectdb(conninfo.c_str());
  PGresult* r = PQexec(c, sql.c_str());
  std::string value = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0 ? PQgetvalue(r, 0, 0) : "";
  PQclear(r);
  PQfinish(c);
  return value;
}

struct Station {
  mosquitto* m = nullptr;
  // Atomic because the client's network thread raises it while the publishing thread, and later
  // main, read it. `sent` needs no lock: main reads it only after joining the publisher.
  std::atomic<long> confirmed{0};
  long sent = 0;
};

// One station: sensors 1 to 8, the station's own payloads, until `until`.
void Publish(Station* s, int number, int port, Clock::time_point until) {
  s->m = mosquitto_new(("station-" + std::to_string(number)).c_str(), true, s);
  // At QoS 1 this runs when the broker's acknowledgement arrives, so `confirmed` trails `sent` by
  // what is still in flight.
  mosquitto_publish_callback_set(s->m, [](mosquitto*, void* self, int) { ++static_cast<Station*>(self)->confirmed; });
  mosquitto_connect(s->m, "127.0.0.1", port, 30);
  // The network thread outlives this function: main still waits for the last confirmations and
  // stops the thread itself.
  mosquitto_loop_start(s->m);
  const std::string prefix = "vemo/station-" + std::to_string(number);
  vemo::RunConfig run;
  run.columns.norm = run.columns.intensity = run.columns.temp = run.columns.gf = run.columns.pp = true;
  for (int n = 1; n <= 8; ++n) run.sensors[n].name = "S" + std::to_string(n), run.sensors[n].inRun = true;
  const std::string started = vemo::RunPayload(vemo::RunState::Started, run, "2027-01-04T08:00:00.000+01:00");
  mosquitto_publish(s->m, nullptr, (prefix + "/run").c_str(), int(started.size()), started.data(), 1, true);
  // The run message is confirmed like any other, so it must count here for `confirmed` to reach
  // `sent`; main takes it off again.
  ++s->sent;
  std::string payload;
  std::string topics[9];
  for (int n = 1; n <= 8; ++n) topics[n] = vemo::ValueTopic(prefix, n);
  // The deadline is checked once per round, so all eight sensors get the same number of values.
  // They share each seq, so the distinct count in main needs a run_id of its own for each sensor.
  for (long seq = 1; Clock::now() < until; ++seq)
    for (int n = 1; n <= 8; ++n) {
      while (s->sent - s->confirmed > kInFlight) std::this_thread::sleep_for(100us);
      vemo::SensorValue v;
      // Stamps advance 5 ms per round, as at 200 values/s, however fast the loop really publishes.
      v.sample.timeMs = 1799049600000 + seq * 5;
      v.sample.gf = 85 + double(seq % 97) / 10;
      v.sample.pp = 1 + double(seq % 13) / 10;
      v.sample.norm = std::uint16_t(1000 + seq % 500);
      v.evaluation.inTolerance = seq % 10 != 0;
      vemo::WriteValuePayload(payload, n, v, seq, run);
      mosquitto_publish(s->m, nullptr, topics[n].c_str(), int(payload.size()), payload.data(), 1, false);
      ++s->sent;
    }
}
}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 20;
  const int stations = argc > 2 ? std::atoi(argv[2]) : 8;
  mosquitto_lib_init();
  std::string dir = (std::filesystem::temp_directory_path() / "vemo-ingest-XXXXXX").string();
  // mkdtemp replaces the X's in place, so `dir` holds the real folder name from here on.
  if (!::mkdtemp(dir.data())) return 1;
  TestCluster cluster;
  if (const std::string why = cluster.Start(true); !why.empty()) return std::fprintf(stderr, "%s\n", why.c_str()), 1;
  cluster.CreateDatabase("plant");
  const std::string conninfo = cluster.Conninfo("plant");
  TestBroker broker(dir);
  if (!broker.Start()) return std::fprintf(stderr, "%s\n", broker.log().c_str()), 1;
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // historian starts.
  std::ofstream(dir + "/historian.conf") << "database = " << conninfo
                                         << "\nbroker_host = 127.0.0.1\nbroker_port = " << broker.port()
                                         << "\nspool = " << dir << "/spool\n";

  const std::string program = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "vemo-historian";
  const std::string config = dir + "/historian.conf", log = dir + "/historian.log";
  const pid_t historian = ::fork();
  // The child sends both its outputs to the log. If execl fails, _exit leaves without running
  // destructors, so the child can't tear down the parent's cluster and broker.
  if (historian == 0) {
    if (std::freopen(log.c_str(), "w", stderr)) ::dup2(::fileno(stderr), 1);
    ::execl(program.c_str(), program.c_str(), "--config", config.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  std::this_thread::sleep_for(1s);  // connected and subscribed

  // Read after the start-up pause, so that the historian's start isn't charged to the values.
  const double cpuBefore = CpuOf(historian);
  const auto start = Clock::now();
  // Sized once and never resized: the threads and the client callbacks hold pointers to the
  // elements.
  std::vector<Station> all(static_cast<std::size_t>(stations));
  std::vector<std::thread> threads;
  for (int k = 0; k < stations; ++k)
    threads.emplace_back(Publish, &all[std::size_t(k)], k + 1, broker.port(), start + std::chrono::seconds(seconds));
  for (std::thread& t : threads) t.join();
  long published = 0;
  for (Station& s : all) {
    while (s.confirmed < s.sent) std::this_thread::sleep_for(1ms);
    published += s.sent - 1;  // the run message is no value
  }
  const double publishedIn = Seconds(start);
  long long stored = 0;
  // Polls until the count reaches what was published, for 120 s at most; after that the last count
  // stands and the shortfall shows as lost.
  for (auto until = Clock::now() + 120s; Clock::now() < until; std::this_thread::sleep_for(20ms))
    if ((stored = std::atoll(Query(conninfo, "SELECT count(*) FROM sensor_values").c_str())) >= published) break;
  const double storedIn = Seconds(start);
  const double cpu = CpuOf(historian) - cpuBefore;
  const long long distinct =
      std::atoll(Query(conninfo, "SELECT count(DISTINCT (run_id, seq)) FROM sensor_values").c_str());

  std::printf("%d stations x 8 sensors, %d s of publishing at QoS 1 (%ld values, %.0f values/s published)\n", stations,
              seconds, published, double(published) / publishedIn);
  std::printf("stored: %lld values in %.1f s: %.0f values/s sustained\n", stored, storedIn, double(stored) / storedIn);
  // With 1000 published, 1001 rows and 999 distinct, this prints 1 lost and 2 doubled.
  std::printf("lost: %lld, doubled: %lld\n", std::max(0LL, published - distinct), stored - distinct);
  std::printf("historian CPU: %.2f s, %.2f us per value\n", cpu, cpu / double(std::max(1LL, stored)) * 1e6);

  ::kill(historian, SIGTERM);
  // The historian is waited for before the broker and the cluster stop, so it can finish while
  // both still run.
  int status = 0;
  ::waitpid(historian, &status, 0);
  for (Station& s : all) {
    mosquitto_disconnect(s.m);
    // Forced, the stop cancels the network thread instead of waiting for it to end; only then may
    // the client be destroyed.
    mosquitto_loop_stop(s.m, true);
    mosquitto_destroy(s.m);
  }
  broker.Stop();
  cluster.Stop();
  // With an error code, a failed removal doesn't throw and the exit status still tells the result.
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return published == distinct && stored == distinct ? 0 : 1;
}
