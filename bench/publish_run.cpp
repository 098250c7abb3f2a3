// The triggered recording run of eight simulated TCP sensors at 200 frames/s each, without
// publishing and publishing every value at QoS 1 to a local broker that this program
// starts, in turns (three rounds of each, so that the machine's other load falls on both
// alike). Frames sent against lines written and messages received, and the program's CPU
// (its own thread: the simulator, the broker and the counting subscriber run elsewhere) per
// frame, with publishing as a ratio of the CPU without.
// Arguments: seconds per kind, split into the rounds (default 30); "tls" to publish over TLS
// with a client certificate (made with openssl for the run), as a plant's broker asks.

#include <mosquitto.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <vemo_sim/simulator.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "monitor/record_state.h"
#include "monitor/recording_run.h"
#include "monitor/sensor_controls.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/timeutil.h"
#include "platform/ui_runtime.h"
#include "publish/publisher.h"
#include "sensor/link.h"
#include "station_bench.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

using namespace vemo;

namespace {
constexpr int kPort = 18830;  // loopback only; never the broker's usual port
constexpr int kTlsPort = 18831;

// An authority, the broker's certificate for 127.0.0.1 and the station's, all signed by it.
bool MakeCertificates(const std::string& dir) {
  const std::string key = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
  const std::string script =
      "cd '" + dir + "' && (openssl req -x509 " + key + " -keyout ca.key -out ca.pem -days 2 -subj /CN=bench-ca" +
      " && printf 'subjectAltName=IP:127.0.0.1\\n' > broker.ext && for n in broker station; do openssl req " + key +
      " -keyout $n.key -out $n.csr -subj /CN=$n && openssl x509 -req -in $n.csr -CA ca.pem -CAkey ca.key" +
      " -CAcreateserial -days 2 -out $n.pem $( [ $n = broker ] && echo -extfile broker.ext ) || exit 1; done)" +
      " >/dev/null 2>&1";
  return std::system(script.c_str()) == 0;
}

pid_t StartBroker(const std::string& dir) {
  std::ofstream conf(dir + "/mosquitto.conf");
  if (const passwd* me = ::getpwuid(::getuid())) conf << "user " << me->pw_name << "\n";
  conf << "listener " << kPort << " 127.0.0.1\nallow_anonymous true\nmax_queued_messages 0\n"
       << "log_dest none\n"
       << "listener " << kTlsPort << " 127.0.0.1\ncafile " << dir << "/ca.pem\ncertfile " << dir
       << "/broker.pem\nkeyfile " << dir << "/broker.key\nrequire_certificate true\n";
  conf.close();
  const pid_t pid = ::fork();
  if (pid == 0) {
    for (int fd = 3; fd < 1024; ++fd) ::close(fd);
    const std::string path = dir + "/mosquitto.conf";
    ::execl("/usr/sbin/mosquitto", "mosquitto", "-c", path.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  DelayWithEventProcessing(0.5);
  return pid;
}

// Counts value messages per sensor and sequence numbers that do not follow the last one.
struct Counter {
  std::atomic<long> values[kSensors + 1] = {};
  std::atomic<long> outOfOrder{0};
  long lastSeq[kSensors + 1] = {};
};

void OnMessage(mosquitto*, void* self, const mosquitto_message* m) {
  auto* c = static_cast<Counter*>(self);
  int n = 0, end = 0;
  // Only value messages: a sensor's alarm messages share the prefix.
  if (std::sscanf(m->topic, "vemo/bench/sensor/%d/value%n", &n, &end) != 1 || m->topic[end] != '\0' || end == 0 ||
      n < 1 || n > kSensors)
    return;
  const std::string payload(static_cast<const char*>(m->payload), std::size_t(m->payloadlen));
  const std::size_t at = payload.find("\"seq\":");
  const long seq = at == std::string::npos ? -1 : std::atol(payload.c_str() + at + 6);
  if (seq != 1 && seq != c->lastSeq[n] + 1) ++c->outOfOrder;  // each run counts from 1
  c->lastSeq[n] = seq;
  ++c->values[n];
}

struct Figures {
  double cpu = 0, wall = 0;
  long sent = 0, written = 0;
  Figures& operator+=(const Figures& o) {
    cpu += o.cpu, wall += o.wall, sent += o.sent, written += o.written;
    return *this;
  }
  double UsPerFrame() const { return written > 0 ? 1e6 * cpu / double(written) : 0; }
};

// One run with eight fresh sensors (one of an earlier run would still be sending when the
// next run connects, and its frames before the run's orders would count as lost).
Figures Run(vemo_sim::Simulator& sim, const QTemporaryDir& dir, double seconds) {
  std::vector<vemo_sim::Sensor*> sensors = AddEightTcpSensors(sim, dir, 200);
  QTimer::singleShot(int(seconds * 1000), [&] {
    for (auto* s : sensors) {
      vemo_sim::Faults f = s->faults();
      f.silenceAfterAnswers = 0;
      s->setFaults(f);
    }
  });
  QTimer::singleShot(int((seconds + 1) * 1000),
                     [] { RunMenuItem("CBF_MenuBarRunDataRec", mainpanelmenubar, MENUBAR_DATAREC_STOP, mainpanel); });
  static_cast<ScriptedDialogs&>(Dialogs()).confirmAnswers = {1};  // overwrite the last run's files
  Figures f;
  const double cpu0 = ThreadCpuSeconds(), t0 = Timer();
  RunMenuItem("CBF_MenuBarRunDataRec", mainpanelmenubar, MENUBAR_DATAREC_START, mainpanel);
  AwaitRunEnd();
  f.cpu = ThreadCpuSeconds() - cpu0;
  f.wall = Timer() - t0;
  for (auto* s : sensors) f.sent += long(s->answersSent());
  f.sent -= long(sensors.size());  // less the version answers
  for (int n = 1; n <= kSensors; ++n) f.written += CountLines(rec[n].recordFileName);
  return f;
}
}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  const double seconds = argc > 1 ? std::atof(argv[1]) : 30;
  const bool tls = argc > 2 && std::string(argv[2]) == "tls";
  QTemporaryDir dir;
  if (!StartStation(dir)) return 1;
  if (!MakeCertificates(dir.path().toStdString())) {
    std::fprintf(stderr, "openssl could not make the certificates\n");
    return 1;
  }
  vemo_sim::Simulator sim;
  SetCtrlVal(recordconfpanel, RECORDCONFPANEL_MODE, 2);

  const pid_t broker = StartBroker(dir.path().toStdString());
  Counter counter;
  mosquitto_lib_init();
  mosquitto* sub = mosquitto_new("bench-subscriber", true, &counter);
  mosquitto_message_callback_set(sub, OnMessage);
  mosquitto_connect(sub, "127.0.0.1", kPort, 30);
  mosquitto_subscribe(sub, nullptr, "vemo/bench/#", 1);
  mosquitto_loop_start(sub);
  PublishSettings s;
  s.host = "127.0.0.1";
  s.port = kPort;
  s.station = "bench";
  s.qos = 1;
  if (tls) {
    const std::string d = dir.path().toStdString();
    s.port = kTlsPort;
    s.tls = true;
    s.caFile = d + "/ca.pem";
    s.certFile = d + "/station.pem";
    s.keyFile = d + "/station.key";
  }

  constexpr int kRounds = 3;
  Figures plain, published;
  for (int round = 0; round < kRounds; ++round) {
    s.enabled = false;
    ApplyPublishSettings(s);
    plain += Run(sim, dir, seconds / kRounds);
    s.enabled = true;
    ApplyPublishSettings(s);
    for (int i = 0; i < 200 && PublishingLink()->CurrentStatus().state != BrokerLink::State::Connected; ++i)
      DelayWithEventProcessing(0.01);
    published += Run(sim, dir, seconds / kRounds);
    // Let the last messages arrive before the link goes.
    const double end = Timer() + 10;
    while (Timer() < end && PublishingLink()->CurrentStatus().queued > 0) ProcessSystemEventsWaiting();
  }
  DelayWithEventProcessing(0.5);
  long received = 0;
  for (int n = 1; n <= kSensors; ++n) received += counter.values[n];
  const BrokerLink::Status st = PublishingLink()->CurrentStatus();

  std::printf("triggered, 8 TCP sensors x 200 frames/s, %d rounds of %.0f s each way\n", kRounds, seconds / kRounds);
  std::printf(
      "  without publishing: frames sent %ld, lines written %ld, lost %ld, CPU %.1f %% of a core, %.1f us per frame\n",
      plain.sent, plain.written, plain.sent - plain.written, 100 * plain.cpu / plain.wall, plain.UsPerFrame());
  std::printf(
      "  publishing, QoS 1%s frames sent %ld, lines written %ld, lost %ld, CPU %.1f %% of a core, %.1f us per frame\n",
      tls ? " over TLS:" : ":         ", published.sent, published.written, published.sent - published.written,
      100 * published.cpu / published.wall, published.UsPerFrame());
  std::printf("  messages received %ld of %ld lines (lost %ld, out of order %ld), dropped %ld, still queued %zu\n",
              received, published.written, published.written - received, counter.outOfOrder.load(), st.dropped,
              st.queued);
  std::printf("  CPU per frame with publishing / without: %.2fx, %.2f us added per value (target <= 4 us)\n",
              published.UsPerFrame() / plain.UsPerFrame(), published.UsPerFrame() - plain.UsPerFrame());

  StopPublishing();
  mosquitto_disconnect(sub);
  mosquitto_loop_stop(sub, true);
  mosquitto_destroy(sub);
  ::kill(broker, SIGTERM);
  ::waitpid(broker, nullptr, 0);
  DisconnectTcpIp();
  return 0;
}
