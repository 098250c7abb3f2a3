// vemo-sensor-sim: serves simulated sensors over TCP and pseudo-terminals.
#include <QCoreApplication>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "vemo_sim/simulator.h"

namespace {

constexpr int kMaxSensors = 8;

const char kUsage[] =
    "Usage: vemo-sensor-sim [SENSOR OPTIONS] (--tcp PORT | --pty LINK) ...\n"
    "\n"
    "Serves up to eight simulated gloss sensors. Sensor options apply to the\n"
    "--tcp or --pty that follows them and to later ones until changed.\n"
    "\n"
    "Links:\n"
    "  --tcp PORT          listen on 127.0.0.1:PORT (0 = any free port)\n"
    "  --pty LINK          open a pseudo-terminal and make LINK a symbolic link\n"
    "                      to its device (an existing link is replaced)\n"
    "\n"
    "Sensor options:\n"
    "  --gf LEVEL          gloss factor level (default 85.0)\n"
    "  --noise SD          gloss factor noise, standard deviation (default 0.5)\n"
    "  --drift D           gloss factor level rises by D per minute from the start\n"
    "                      (negative: falls; default 0)\n"
    "  --rate HZ           data answers per second when sending on its own (default 10)\n"
    "  --latency MS        answer latency in milliseconds (default 0)\n"
    "  --version-text TEXT version answer, at most 36 characters\n"
    "  --eeprom FILE       keep the EEPROM in FILE across runs\n"
    "  --seed N            noise generator seed (default 1)\n"
    "\n"
    "Faults:\n"
    "  --silence-after N   stop answering after N answers\n"
    "  --split BYTES       write answers in pieces of BYTES bytes\n"
    "  --split-pause MS    pause between pieces (default 0)\n"
    "  --burst N           hold answers and write them N at a time in one write\n"
    "  --late MS           hold every answer back MS milliseconds\n"
    "  --wrong-echo        echoes of write orders carry a changed word\n"
    "  --garbage N         N junk bytes before every answer\n"
    "  --close-after N     TCP: close the connection after N frames\n"
    "  --no-faults         clear every fault for the following sensors\n"
    "\n"
    "  -h, --help          show this text and exit\n"
    "      --version       show the program's version and exit\n"
    "\n"
    "When every sensor listens, one line per sensor is printed in the order\n"
    "given: \"ready tcp 127.0.0.1:PORT\" or \"ready pty LINK\". SIGINT or SIGTERM\n"
    "ends the program and removes the links.\n";

// Read end and write end of the pipe that carries a signal into Qt's event loop. main fills both
// before it installs onSignal, so the handler does not write to -1.
int sigPipe[2] = {-1, -1};

// Runs in signal context, where only async-signal-safe calls are allowed. write is one of them and
// QCoreApplication::quit is not, so the handler just makes the pipe readable and the notifier in
// main does the quitting.
void onSignal(int) {
  const char c = 1;
  const ssize_t r = ::write(sigPipe[1], &c, 1);
  (void)r;
}

// One sensor to serve. For TCP, port counts and link is empty; for a pseudo-terminal, link counts
// and port is 0.
struct SensorArg {
  bool tcp;
  long port;
  std::string link;
  vemo_sim::SensorOptions opts;
};

// Ends the program with status 2, while failures at run time return 1 from main. std::exit skips
// the destructors of local objects, which is fine here because parsing ends before the simulator
// exists.
[[noreturn]] void usageError(const std::string& msg) {
  std::fprintf(stderr, "vemo-sensor-sim: %s\nTry 'vemo-sensor-sim --help'.\n", msg.c_str());
  std::exit(2);
}

long toLong(const std::string& opt, const char* text, long lo, long hi) {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || v < lo || v > hi)
    usageError("invalid value '" + std::string(text) + "' for " + opt + " (expected " + std::to_string(lo) + ".." +
               std::to_string(hi) + ")");
  return v;
}

double toDouble(const std::string& opt, const char* text, double lo, double hi) {
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text, &end);
  // The range test is written as a negated "inside" because strtod accepts "nan": comparisons with
  // NaN are false, so v < lo || v > hi would let it through.
  if (errno != 0 || end == text || *end != '\0' || !(v >= lo && v <= hi))
    usageError("invalid value '" + std::string(text) + "' for " + opt);
  return v;
}

std::vector<SensorArg> parse(int argc, char** argv) {
  std::vector<SensorArg> wanted;
  vemo_sim::SensorOptions cur;
  for (int i = 1; i < argc; ++i) {
    const std::string opt = argv[i];
    if (opt == "-h" || opt == "--help") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    }
    if (opt == "--version") {
      std::fputs("vemo-sensor-sim " VEMO_VERSION "\n", stdout);
      std::exit(0);
    }
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) usageError("option " + opt + " needs a value");
      return argv[++i];
    };
    auto& f = cur.faults;
    if (opt == "--tcp") {
      wanted.push_back({true, toLong(opt, value(), 0, 65535), {}, cur});
    } else if (opt == "--pty") {
      const char* link = value();
      if (!*link) usageError("--pty needs a non-empty path");
      wanted.push_back({false, 0, link, cur});
    } else if (opt == "--gf") {
      cur.gfLevel = toDouble(opt, value(), 0.0, 6553.5);
    } else if (opt == "--drift") {
      cur.gfDriftPerMinute = toDouble(opt, value(), -6553.5, 6553.5);
    } else if (opt == "--noise") {
      cur.gfNoise = toDouble(opt, value(), 0.0, 1000.0);
    } else if (opt == "--rate") {
      cur.triggerRateHz = toDouble(opt, value(), 0.01, 1000.0);
    } else if (opt == "--latency") {
      cur.latencyMs = static_cast<int>(toLong(opt, value(), 0, 600000));
    } else if (opt == "--version-text") {
      cur.version = value();
      if (cur.version.size() > vemo_sim::kFrameBytes) usageError("--version-text is longer than 36 characters");
    } else if (opt == "--eeprom") {
      cur.eepromFile = value();
    } else if (opt == "--seed") {
      cur.seed = static_cast<std::uint32_t>(toLong(opt, value(), 0, 0xFFFFFFFFL));
    } else if (opt == "--silence-after") {
      f.silenceAfterAnswers = static_cast<int>(toLong(opt, value(), 0, 1000000000));
    } else if (opt == "--split") {
      f.splitPieceBytes = static_cast<int>(toLong(opt, value(), 1, 1000));
    } else if (opt == "--burst") {
      f.burstAnswers = static_cast<int>(toLong(opt, value(), 1, 100000));
    } else if (opt == "--split-pause") {
      f.splitPauseMs = static_cast<int>(toLong(opt, value(), 0, 600000));
    } else if (opt == "--late") {
      f.lateAnswerMs = static_cast<int>(toLong(opt, value(), 0, 600000));
    } else if (opt == "--wrong-echo") {
      f.wrongEcho = true;
    } else if (opt == "--garbage") {
      f.garbageBytes = static_cast<int>(toLong(opt, value(), 0, 100000));
    } else if (opt == "--close-after") {
      f.closeAfterFrames = static_cast<int>(toLong(opt, value(), 0, 1000000000));
    } else if (opt == "--no-faults") {
      f = vemo_sim::Faults{};
    } else {
      usageError("unknown option '" + opt + "'");
    }
  }
  if (wanted.empty()) usageError("no sensor given (use --tcp PORT or --pty LINK)");
  if (wanted.size() > kMaxSensors) usageError("at most eight sensors can be served");
  for (std::size_t a = 0; a < wanted.size(); ++a)
    for (std::size_t b = a + 1; b < wanted.size(); ++b) {
      if (wanted[a].tcp && wanted[b].tcp && wanted[a].port != 0 && wanted[a].port == wanted[b].port)
        usageError("port " + std::to_string(wanted[a].port) + " given twice");
      if (!wanted[a].tcp && !wanted[b].tcp && wanted[a].link == wanted[b].link)
        usageError("link " + wanted[a].link + " given twice");
    }
  return wanted;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<SensorArg> wanted = parse(argc, argv);

  if (::pipe2(sigPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    std::perror("vemo-sensor-sim: pipe");
    return 1;
  }
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  ::sigaction(SIGINT, &sa, nullptr);
  ::sigaction(SIGTERM, &sa, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  QCoreApplication app(argc, argv);
  QSocketNotifier notifier(sigPipe[0], QSocketNotifier::Read);
  QObject::connect(&notifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });

  int rc = 0;
  {
    vemo_sim::Simulator sim;
    std::vector<std::string> lines;
    try {
      for (const SensorArg& s : wanted) {
        if (s.tcp) {
          auto& sensor = sim.addTcp(s.opts, static_cast<std::uint16_t>(s.port));
          lines.push_back("ready tcp 127.0.0.1:" + std::to_string(sim.tcpPort(sensor)));
        } else {
          sim.addPty(s.opts, s.link);
          lines.push_back("ready pty " + s.link);
        }
      }
    } catch (const vemo_sim::SimError& e) {
      std::fprintf(stderr, "vemo-sensor-sim: %s\n", e.what());
      return 1;  // the simulator's destructor removes the links made so far
    }
    for (const std::string& l : lines) std::printf("%s\n", l.c_str());
    std::fflush(stdout);
    rc = app.exec();
  }
  return rc;
}
