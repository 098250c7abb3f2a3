// The vemo-sensor-sim program as the demo and the users start it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <poll.h>

#include <cstring>
#include <fstream>
#include <thread>

#include "sim_fixture.h"

extern char** environ;

using namespace simtest;

namespace {

constexpr std::uint16_t RQ = 0x0055;

// Runs the program as a child process and owns its pid and the read ends of two pipes. A pid above
// 0 means the process has not been reaped yet; the destructor then kills and reaps it, so a failed
// assertion leaves no process behind.
struct Child {
  pid_t pid = -1;
  int out = -1;  // the program's stdout
  int err = -1;  // its stderr

  explicit Child(const std::vector<std::string>& args) {
    int o[2], e[2];
    // O_CLOEXEC keeps the original pipe ends out of the child, which gets only the duplicates made
    // for descriptors 1 and 2. With the parent's write ends closed below, reading reaches its end
    // when the child exits.
    if (::pipe2(o, O_CLOEXEC) != 0 || ::pipe2(e, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, o[1], 1);
    posix_spawn_file_actions_adddup2(&fa, e[1], 2);
    std::vector<char*> argv;
    std::string prog = VEMO_SENSOR_SIM_PATH;
    argv.push_back(prog.data());
    // argv needs writable char pointers, so the arguments are copied; the copy must live until
    // posix_spawn returns.
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid, prog.c_str(), &fa, nullptr, argv.data(), environ) != 0) throw std::runtime_error("spawn");
    posix_spawn_file_actions_destroy(&fa);
    ::close(o[1]);
    ::close(e[1]);
    out = o[0];
    err = e[0];
  }
  ~Child() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    ::close(out);
    ::close(err);
  }

  // One line of stdout, without its line feed ("" on time-out or end).
  std::string line(int timeoutMs = 5000) {
    std::string s;
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // Reads one byte at a time so that nothing after the line feed is taken from the pipe, and the
    // next call finds the next line intact. The deadline covers the whole line, and on time-out
    // the part read so far is returned.
    for (;;) {
      const int left =
          static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
      pollfd p{out, POLLIN, 0};
      if (left < 0 || ::poll(&p, 1, left) <= 0) break;
      char c;
      if (::read(out, &c, 1) != 1 || c == '\n') break;
      s.push_back(c);
    }
    return s;
  }

  // Blocks until the write end is closed, which normally means until the program has ended.
  std::string allStderr() {
    std::string s;
    char buf[512];
    ssize_t n;
    while ((n = ::read(err, buf, sizeof buf)) > 0) s.append(buf, static_cast<std::size_t>(n));
    return s;
  }

  // Waits for the end; returns the exit status, or -1 on a signal or time-out.
  int wait(int timeoutMs = 5000) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    while (Clock::now() < end) {
      const pid_t r = ::waitpid(pid, &status, WNOHANG);
      if (r == pid) {
        // Once reaped, the pid may be given to another process, so it is cleared to keep the
        // destructor from killing that one.
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }
};

TEST(Program, ServesTcpAndPtyAndEndsCleanlyOnSigterm) {
  const auto link = scratchDir() / "prog-link";
  std::filesystem::remove(link);
  // Options apply to the sensors named after them: the TCP sensor gets 92.5, and the second --gf
  // changes only the pty sensor to 40. In tenths, these are the 925 and 400 expected below.
  Child run({"--gf", "92.5", "--noise", "0", "--version-text", "PROGRAM TEST", "--tcp", "0", "--gf", "40", "--pty",
             link.string()});
  const std::string tcpLine = run.line();
  const std::string ptyLine = run.line();
  ASSERT_EQ(tcpLine.rfind("ready tcp 127.0.0.1:", 0), 0u) << tcpLine << run.allStderr();
  EXPECT_EQ(ptyLine, "ready pty " + link.string());
  // Port 0 lets the system pick a free port, so the real number has to be taken from the ready
  // line.
  const auto port = static_cast<std::uint16_t>(std::stoi(tcpLine.substr(tcpLine.rfind(':') + 1)));

  Peer tcp = Peer::tcp(port);
  const Bytes version = tcp.ask(frame({RQ, 7}));
  EXPECT_EQ(std::string(version.begin(), version.begin() + 12), "PROGRAM TEST");
  EXPECT_EQ(word(tcp.ask(frame({RQ, 5})), 7), 925);

  Peer pty = Peer::serial(link.string());
  const Bytes data = pty.ask(frame({RQ, 5}));
  ASSERT_EQ(data.size(), 36u);
  EXPECT_NEAR(word(data, 7), 400, 30) << "options given later apply to the later sensor";

  ::kill(run.pid, SIGTERM);
  EXPECT_EQ(run.wait(), 0);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
}

TEST(Program, SigintAlsoEndsIt) {
  Child run({"--tcp", "0"});
  ASSERT_EQ(run.line().rfind("ready tcp", 0), 0u);
  ::kill(run.pid, SIGINT);
  EXPECT_EQ(run.wait(), 0);
}

TEST(Program, RefusesBadCommandLines) {
  // A port that is taken.
  vemo_sim::Simulator sim;
  // The simulator in this process holds the port while the children run, so the last case meets a
  // port that is really taken.
  const std::string busy = std::to_string(sim.tcpPort(sim.addTcp(quietOptions())));
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{}, "no sensor"},
      {{"--tcp"}, "needs a value"},
      {{"--tcp", "70000"}, "invalid value"},
      {{"--rate", "fast", "--tcp", "0"}, "invalid value"},
      {{"--drift", "0.5/min", "--tcp", "0"}, "invalid value"},
      {{"--frobnicate", "--tcp", "0"}, "unknown option"},
      {{"--version-text", std::string(37, 'x'), "--tcp", "0"}, "longer than 36"},
      {{"--tcp", busy}, "cannot listen"},
  };
  for (const auto& [args, message] : cases) {
    SCOPED_TRACE(message);
    Child run(args);
    const int code = run.wait();
    // wait() returns -1 on a signal or time-out, so a code above 0 proves that the program ended
    // by itself with an error.
    EXPECT_GT(code, 0);
    EXPECT_NE(run.allStderr().find(message), std::string::npos);
    EXPECT_EQ(run.line(100), "") << "no ready line";
  }
  std::vector<std::string> nine;
  for (int i = 0; i < 9; ++i) nine.insert(nine.end(), {"--tcp", "0"});
  Child tooMany(nine);
  EXPECT_GT(tooMany.wait(), 0);
  EXPECT_NE(tooMany.allStderr().find("at most eight"), std::string::npos);
}

// Reads until the program closes its stdout. Callers do this before wait(), so output larger than
// the pipe's buffer cannot block the child and stop it from ending.
std::string AllStdout(Child& run) {
  std::string text;
  char buf[512];
  ssize_t n;
  while ((n = ::read(run.out, buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
  return text;
}

TEST(Program, HelpListsEveryOption) {
  Child run({"--help"});
  const std::string text = AllStdout(run);
  EXPECT_EQ(run.wait(), 0);
  // The space after --version matters: without it, the text --version-text alone would satisfy the
  // search.
  for (const char* opt : {"--tcp", "--pty", "--gf", "--noise", "--drift", "--rate", "--latency", "--version-text",
                          "--eeprom", "--silence-after", "--split", "--split-pause", "--late", "--wrong-echo",
                          "--garbage", "--close-after", "--help", "--version "})
    EXPECT_NE(text.find(opt), std::string::npos) << opt;
}

TEST(Program, VersionPrintsNameAndVersionAndServesNothing) {
  // --tcp 0 is given as well, so the exact comparison of the output would fail if a ready line
  // were printed.
  Child run({"--version", "--tcp", "0"});
  EXPECT_EQ(AllStdout(run), "vemo-sensor-sim " VEMO_VERSION "\n");
  EXPECT_EQ(run.wait(), 0);
}

}  // namespace
