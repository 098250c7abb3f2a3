/*
 * Moves station messages from the broker to the database by way of a file, in one loop on one
 * thread. Take sorts each message into the current batch, the refused lines or the table of runs.
 * Flush writes the batch to the spool, acknowledges it to the broker and only then tries the
 * database, so an acknowledged value is already in the spool when the database fails. After an
 * outage, Replay stores what the spool gathered and empties it. Both connections are retried with
 * growing pauses.
 */
#include "historian/listener.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <tuple>
#include <vector>

#include "historian/mqtt_subscriber.h"
#include "historian/spool.h"
#include "historian/station_messages.h"
#include "historian/value_store.h"

namespace vemo::historian {

namespace {
constexpr long long kLongestBackoffMs = 10000;
constexpr std::size_t kStoredAtOnce = 20000;  // values of one transaction when the spool is replayed

// A steady clock, so that retries and batch ages do not shift when the system time is set;
// WallClockUs is for times that are written down.
long long NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t WallClockUs() {
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

void Log(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::fputs("vemo-historian: ", stderr);
  std::vfprintf(stderr, format, args);
  std::fputc('\n', stderr);
  va_end(args);
}

// Spaces out the attempts: failures in a row wait 500, 1000, 2000, 4000, 8000 and then 10000 ms.
// nextMs begins at 0, so the first attempt is due at once.
struct Backoff {
  long long nextMs = 0;
  long long stepMs = 500;
  bool Due(long long now) const { return now >= nextMs; }
  void Failed(long long now) {
    nextMs = now + stepMs;
    stepMs = std::min(stepMs * 2, kLongestBackoffMs);
  }
  void Succeeded() { stepMs = 500; }
};

class Historian {
 public:
  explicit Historian(const HistorianSettings& s) : s_(s) {}

  int Run(const volatile std::sig_atomic_t* stop) {
    // Without both files nothing could be kept before it is acknowledged, so a failure to open
    // either ends the run with 1.
    if (std::string why = spool_.Open(s_.spool); !why.empty()) return Log("%s", why.c_str()), 1;
    if (std::string why = refused_.Open(s_.spool + ".refused"); !why.empty()) return Log("%s", why.c_str()), 1;
    // Comes before the first message, so that values arriving after a restart find the run they
    // belong to.
    LoadRuns();
    const std::string root = s_.topicRoot;
    const std::string share = s_.shareGroup.empty() ? "" : "$share/" + s_.shareGroup + "/";
    filters_ = {share + root + "/+/sensor/+/value",
                // Every historian of the group needs every run message: not shared.
                root + "/+/run"};
    Log("spool %s holds %lld bytes; listening to %s:%d as %s", s_.spool.c_str(), spool_.size(), s_.broker.host.c_str(),
        s_.broker.port, s_.broker.clientId.c_str());
    std::vector<BrokerMessage> messages;
    while (!*stop) {
      const long long now = NowMs();
      if (!store_.db().open() && database_.Due(now)) OpenDatabase(now);
      if (!broker_.connected() && brokerRetry_.Due(now)) ConnectBroker(now);
      if (!broker_.connected()) {
        ::usleep(50000);
        continue;
      }
      int waitMs = 200;
      // With a batch waiting, the poll may last only until the batch is due: started at 1000 with
      // batch_ms 50, at 1020 it waits 30 ms. An overdue batch gives 0, not a negative wait.
      if (!lines_.empty() || !refusedLines_.empty()) waitMs = int(std::max(0LL, batchStartMs_ + s_.batchMs - now));
      messages.clear();
      if (std::string why = broker_.Poll(waitMs, &messages); !why.empty()) {
        Log("the broker is away: %s", why.c_str());
        brokerRetry_.Failed(NowMs());
        // Messages not yet acknowledged come again with the next connection.
        DropBatch();
      }
      for (BrokerMessage& m : messages) Take(m);
      const bool pending = !lines_.empty() || !refusedLines_.empty();
      if (pending && (int(count_) >= s_.batchValues || NowMs() - batchStartMs_ >= s_.batchMs)) Flush();
    }
    if (!lines_.empty() || !refusedLines_.empty()) Flush();
    broker_.Close();
    Log("stopped");
    return 0;
  }

 private:
  void ConnectBroker(long long now) {
    bool kept = false;
    if (std::string why = broker_.Connect(s_.broker, filters_, &kept); !why.empty()) {
      if (!brokerDownLogged_) Log("the broker is away: %s; trying again", why.c_str());
      brokerDownLogged_ = true;
      brokerRetry_.Failed(now);
      return;
    }
    brokerRetry_.Succeeded();
    brokerDownLogged_ = false;
    Log("connected to the broker %s:%d (%s); subscribed to %s and %s", s_.broker.host.c_str(), s_.broker.port,
        kept ? "its session was kept" : "a new session", filters_[0].c_str(), filters_[1].c_str());
  }

  void OpenDatabase(long long now) {
    if (std::string why = store_.Open(s_.database); !why.empty()) {
      store_.Close();
      if (!databaseDownLogged_)
        Log("the database is away: %s; values are kept in the spool %s until it is back", why.c_str(),
            s_.spool.c_str());
      databaseDownLogged_ = true;
      database_.Failed(now);
      return;
    }
    database_.Succeeded();
    // Ids found over an earlier connection are forgotten, so each run is looked up again in the
    // database now connected.
    runIds_.clear();
    Log(databaseDownLogged_ ? "the database is back (%s)" : "connected to the database (%s)",
        ShownConnection(s_.database).c_str());
    databaseDownLogged_ = false;
    if (!spool_.empty()) Replay();
  }

  void DatabaseFailed(const std::string& why) {
    Log("the database is away: %s; values are kept in the spool %s until it is back", why.c_str(), s_.spool.c_str());
    databaseDownLogged_ = true;
    store_.Close();
    database_.Failed(NowMs());
  }

  void Take(const BrokerMessage& m) {
    std::string station;
    int sensor = 0;
    // Noted before any check, so that refused messages and run messages are acknowledged too, at
    // the next Flush. QoS 0 messages need no acknowledgement.
    if (m.qos == 1) acks_.push_back(m.packetId);
    if (ValueTopicParts(m.topic, s_.topicRoot, &station, &sensor)) {
      if (station.find_first_of("\t\n") != std::string::npos) return Skip(m, "a tab or line break in the station");
      ValueMessage v;
      if (std::string why = ReadValueMessage(m.payload, &v); !why.empty()) return Skip(m, why);
      const std::int64_t start = RunStart(station, v.value.timeUs);
      if (lines_.empty()) batchStartMs_ = NowMs();
      // A spool line is run start, sensor number, station and payload, divided by tabs; Store
      // splits it at the first three, so the payload may hold tabs but the station may not. The
      // run start is fixed now, since runs_ may have moved on by the time of a replay.
      lines_ += std::to_string(start) + '\t' + std::to_string(sensor) + '\t' + station + '\t';
      const std::size_t from = lines_.size();
      lines_ += m.payload;
      for (std::size_t k = from; k < lines_.size(); ++k)
        if (lines_[k] == '\n' || lines_[k] == '\r') lines_[k] = ' ';  // white space to JSON
      lines_ += '\n';
      ++count_;
    } else if (RunTopicStation(m.topic, s_.topicRoot, &station)) {
      RunMessage r;
      if (std::string why = ReadRunMessage(m.payload, &r); !why.empty()) return Skip(m, why);
      const auto known = runs_.find(station);
      // A started message opens a new run. Any other state counts only when the station has no run
      // yet, and a repeat with the same start changes nothing.
      if (r.state == "started" || known == runs_.end()) {
        if (known == runs_.end() || known->second != r.timeUs) {
          runs_[station] = r.timeUs;
          SaveRuns();
          std::string start;
          AppendUtcTime(start, r.timeUs);
          Log("station %s: its values go to the run that started at %s", station.c_str(), start.c_str());
        }
      }
      // With no values waiting, the run message is acknowledged at once; otherwise its
      // acknowledgement goes with the batch.
      if (lines_.empty()) Flush();
    }
  }

  // A message the historian cannot store is kept as it came, with the reason, in the
  // refused file beside the spool (synced before it is acknowledged, as the values are):
  // nothing the broker hands over is lost, even what no database column can take.
  void Skip(const BrokerMessage& m, const std::string& why) {
    Log("%s: not stored: %s; kept in %s", m.topic.c_str(), why.c_str(), refused_.path().c_str());
    AppendUtcTime(refusedLines_, WallClockUs());
    // Topic, reason and payload follow the time, divided by tabs. Tabs inside the first two become
    // spaces; the payload comes last and keeps its own.
    for (const std::string* field : {&m.topic, &why, &m.payload}) {
      refusedLines_ += '\t';
      const std::size_t from = refusedLines_.size();
      refusedLines_ += *field;
      for (std::size_t k = from; k < refusedLines_.size(); ++k)
        if (refusedLines_[k] == '\n' || refusedLines_[k] == '\r' || (refusedLines_[k] == '\t' && field != &m.payload))
          refusedLines_[k] = ' ';
    }
    refusedLines_ += '\n';
    if (lines_.empty()) batchStartMs_ = NowMs();
  }

  // The refused messages onto the disk; false (then nothing is acknowledged) when they
  // cannot be kept.
  bool KeepRefused() {
    if (refusedLines_.empty()) return true;
    if (std::string why = refused_.Append(refusedLines_); !why.empty()) {
      Log("%s; the messages are left with the broker", why.c_str());
      return false;
    }
    refusedLines_.clear();
    return true;
  }

  std::int64_t RunStart(const std::string& station, std::int64_t valueUs) {
    const auto it = runs_.find(station);
    if (it != runs_.end()) return it->second;
    // The assumed start is kept like a reported one, so later values of the station join the same
    // run until a started message replaces it.
    runs_[station] = valueUs;
    SaveRuns();
    Log("station %s: no run message known; its values go to a run that starts with this one", station.c_str());
    return valueUs;
  }

  void LoadRuns() {
    std::ifstream in(s_.spool + ".runs");
    std::string station;
    long long start = 0;
    while (std::getline(in, station, '\t') && in >> start) {
      runs_[station] = start;
      in.ignore(1);
    }
  }

  void SaveRuns() {
    const std::string path = s_.spool + ".runs", temporary = path + ".new";
    std::string text;
    for (const auto& [station, start] : runs_) text += station + '\t' + std::to_string(start) + '\n';
    // Written and synced under another name, then renamed over the old file, so a crash midway
    // leaves the earlier table whole. A failure is only logged, and runs_ goes on in memory.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == ssize_t(text.size()) && ::fdatasync(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0)
      Log("the runs cannot be kept in %s: %s", path.c_str(), std::strerror(errno));
  }

  // acks_ goes with the lines: acknowledging a dropped message would keep the broker from sending
  // it again.
  void DropBatch() {
    lines_.clear();
    refusedLines_.clear();
    acks_.clear();
    count_ = 0;
  }

  // The batch into the spool, acknowledged, then into the database.
  void Flush() {
    // Refused messages share acks_ with the values, so they must be on disk before anything is
    // acknowledged. If they cannot be written, the connection is closed and the whole batch is
    // left to be sent again.
    if (!KeepRefused()) {
      broker_.Close();
      brokerRetry_.Failed(NowMs());
      DropBatch();
      return;
    }
    if (lines_.empty()) {  // a run message only
      if (broker_.connected() && !acks_.empty()) broker_.Acknowledge(acks_);
      acks_.clear();
      return;
    }
    // Asked before Append, after which the spool is no longer empty. With a backlog, Replay stores
    // the whole spool, this batch included; without one, lines_ holds the same text and is stored
    // without reading the file.
    const bool backlog = !spool_.empty();
    if (std::string why = spool_.Append(lines_); !why.empty()) {
      // Not acknowledged: the broker keeps the values and sends them again.
      Log("%s; the values are left with the broker", why.c_str());
      broker_.Close();
      brokerRetry_.Failed(NowMs());
      DropBatch();
      return;
    }
    if (broker_.connected())
      if (std::string why = broker_.Acknowledge(acks_); !why.empty()) Log("the broker is away: %s", why.c_str());
    acks_.clear();
    if (store_.db().open()) {
      if (backlog)
        Replay();
      else if (Store(lines_, nullptr))
        Cleared();
    }
    lines_.clear();
    count_ = 0;
  }

  void Cleared() {
    if (std::string why = spool_.Clear(); !why.empty()) Log("%s", why.c_str());
  }

  // Stores the spool in portions and clears it only when all are in. If a portion fails, the
  // earlier ones stay in the database and count as already there at the next replay.
  void Replay() {
    std::vector<std::string> lines;
    if (std::string why = spool_.ReadAll(&lines); !why.empty()) return Log("%s", why.c_str());
    BatchCount count;
    std::string text;
    for (std::size_t from = 0; from < lines.size(); from += kStoredAtOnce) {
      text.clear();
      for (std::size_t k = from; k < std::min(lines.size(), from + kStoredAtOnce); ++k) text += lines[k] + '\n';
      if (!Store(text, &count)) return;
    }
    Cleared();
    Log("spool replayed: %zu values, %lld stored, %lld already there", lines.size(), count.stored, count.duplicates);
  }

  // Spool lines into the database in one transaction; false when the database failed.
  bool Store(const std::string& text, BatchCount* count) {
    values_.clear();
    std::size_t from = 0;
    while (from < text.size()) {
      const std::size_t end = text.find('\n', from);
      const std::string_view line(text.data() + from, end - from);
      from = end + 1;
      const std::size_t t1 = line.find('\t'), t2 = line.find('\t', t1 + 1), t3 = line.find('\t', t2 + 1);
      if (t3 == std::string_view::npos) continue;
      RunKey key;
      key.startUs = std::atoll(std::string(line.substr(0, t1)).c_str());
      key.sensorNumber = std::atoi(std::string(line.substr(t1 + 1, t2 - t1 - 1)).c_str());
      key.station = std::string(line.substr(t2 + 1, t3 - t2 - 1));
      ValueMessage v;
      if (!ReadValueMessage(line.substr(t3 + 1), &v).empty()) continue;
      key.sensorName = v.sensorName;
      const auto id = std::tie(key.station, key.sensorNumber, key.sensorName, key.startUs);
      auto it = runIds_.find(id);
      // FindRun is asked once per run and connection; later values of the run take their ids from
      // runIds_.
      if (it == runIds_.end()) {
        RunIds ids;
        RunFacts facts;
        facts.source = "broker";
        if (std::string why = store_.FindRun(key, facts, &ids); !why.empty()) return Failed(why);
        it = runIds_.emplace(std::tuple(key.station, key.sensorNumber, key.sensorName, key.startUs), ids).first;
      }
      v.value.runId = it->second.run;
      v.value.sensorId = it->second.sensor;
      values_.push_back(v.value);
    }
    BatchCount batch;
    if (std::string why = store_.WriteBatch(values_, &batch); !why.empty()) return Failed(why);
    if (count) {
      count->stored += batch.stored;
      count->duplicates += batch.duplicates;
    }
    return true;
  }

  // Closes the store and sets the next attempt in both cases. The result is false each time, so
  // that Store can return it as its own.
  bool Failed(const std::string& why) {
    if (store_.Healthy()) {
      // Not the connection: the database refuses these values. They stay in the spool; the
      // connection is made again, so that a passing fault (a lock, a full disk) can pass.
      Log("the values cannot be stored: %s", why.c_str());
      store_.Close();
      databaseDownLogged_ = true;
      database_.Failed(NowMs());
    } else {
      DatabaseFailed(why);
    }
    return false;
  }

  const HistorianSettings& s_;
  std::vector<std::string> filters_;
  MqttSubscriber broker_;
  ValueStore store_;
  Spool spool_;
  Spool refused_;             // never emptied by the historian: for whoever looks after it
  std::string refusedLines_;  // refused since the last flush
  Backoff brokerRetry_, database_;
  bool brokerDownLogged_ = false, databaseDownLogged_ = false;
  std::map<std::string, std::int64_t> runs_;  // station: the start of its run
  std::map<std::tuple<std::string, int, std::string, std::int64_t>, RunIds> runIds_;
  std::string lines_;  // the batch, as spool lines
  std::size_t count_ = 0;
  long long batchStartMs_ = 0;
  std::vector<std::uint16_t> acks_;
  std::vector<StoredValue> values_;
};
}  // namespace

// Blocks until *stop is set, which is looked at once per round of the loop, and then returns 0;
// returns 1 when a spool file cannot be opened.
int Listen(const HistorianSettings& settings, const volatile std::sig_atomic_t* stop) {
  Historian h(settings);
  return h.Run(stop);
}

}  // namespace vemo::historian
