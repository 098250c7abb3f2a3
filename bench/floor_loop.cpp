#include "floor_loop.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <vemo_sim/simulator.h>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kFrameBytes = 36;        // 18 big-endian words
constexpr std::uint16_t kOrderSync = 0x0055;   // word 0 of what the PC sends
constexpr std::uint16_t kAnswerSync = 0x00AA;  // word 0 of what the sensor sends
constexpr std::uint16_t kAutoSend = 50;        // order: send on its own (word 2: 1 on, 0 off)
constexpr std::uint16_t kReadData = 5;         // word 1 of a data answer
constexpr long kTurnNs = 20'000'000;
constexpr int kWindow = 1000;
constexpr unsigned kSetTenths = 850, kToleranceTenths = 10;  // set value 85 ± 1
constexpr std::size_t kStampBytes = 20;                      // "MM-DD-YYYY\tHH:MM:SS\t"
constexpr std::size_t kLineRoom = 64;                        // the longest line is 20 + 11 + 1 + 11 + 1 + 5 + 2
constexpr std::size_t kInRoom = 64 * 1024;
constexpr int kQuietTurnsToEnd = 10;  // after the off order: 200 ms without a byte

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what + ": " + std::strerror(errno)); }

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double MonotonicSeconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void AddNs(timespec& t, long ns) {
  t.tv_nsec += ns;
  while (t.tv_nsec >= 1'000'000'000) t.tv_nsec -= 1'000'000'000, ++t.tv_sec;
}

bool Before(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

std::uint16_t Word(const std::uint8_t* frame, std::size_t k) {
  return std::uint16_t(frame[2 * k] << 8 | frame[2 * k + 1]);
}

// Whether an answer may start at `at`, judged by the bytes of its sync word that are there.
bool MayStartAnswer(const std::uint8_t* at, std::size_t left) {
  return at[0] == (kAnswerSync >> 8) && (left < 2 || at[1] == (kAnswerSync & 0xFF));
}

std::array<std::uint8_t, kFrameBytes> AutoSendOrder(bool on) {
  std::array<std::uint8_t, kFrameBytes> f{};
  const std::uint16_t words[] = {kOrderSync, kAutoSend, std::uint16_t(on ? 1 : 0)};
  for (std::size_t k = 0; k < 3; ++k) {
    f[2 * k] = std::uint8_t(words[k] >> 8);
    f[2 * k + 1] = std::uint8_t(words[k] & 0xFF);
  }
  return f;
}

void WriteAll(int fd, const char* data, std::size_t n) {
  while (n > 0) {
    const ssize_t w = write(fd, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      Fail("write");
    }
    data += w;
    n -= std::size_t(w);
  }
}

void SendOrder(int sock, bool on) {
  const auto order = AutoSendOrder(on);
  if (send(sock, order.data(), order.size(), MSG_NOSIGNAL) != ssize_t(order.size()))
    Fail("sending the automatic-sending order");
}

// The date and time columns of a wall-clock second, worked out when the second changes.
class Stamp {
 public:
  const char* Of(std::time_t second) {
    if (second != second_) Make(second);
    return text_;
  }

 private:
  void Make(std::time_t second) {
    second_ = second;
    std::tm t{};
    localtime_r(&second, &t);
    auto two = [](char* at, int v) {
      at[0] = char('0' + v / 10 % 10);
      at[1] = char('0' + v % 10);
    };
    two(text_, t.tm_mon + 1);
    text_[2] = '-';
    two(text_ + 3, t.tm_mday);
    text_[5] = '-';
    two(text_ + 6, (t.tm_year + 1900) / 100);
    two(text_ + 8, (t.tm_year + 1900) % 100);
    text_[10] = '\t';
    two(text_ + 11, t.tm_hour);
    text_[13] = ':';
    two(text_ + 14, t.tm_min);
    text_[16] = ':';
    two(text_ + 17, t.tm_sec);
    text_[19] = '\t';
  }
  std::time_t second_ = -1;
  char text_[kStampBytes] = {};
};

std::time_t WallSecond() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return t.tv_sec;
}

// The last 1000 GF values of a sensor, in tenths as they arrive: running sums of whole
// numbers, so that the mean and the deviation never drift however long the run.
class GfWindow {
 public:
  void Add(unsigned tenths) {
    if (count_ == kWindow) {
      const std::uint64_t old = ring_[next_];
      sum_ -= old;
      squares_ -= old * old;
    } else {
      ++count_;
    }
    ring_[next_] = tenths;
    next_ = next_ + 1 == kWindow ? 0 : next_ + 1;
    sum_ += tenths;
    squares_ += std::uint64_t(tenths) * tenths;
  }
  double Mean() const { return count_ ? double(sum_) / count_ / 10.0 : 0; }
  double Deviation() const {
    if (count_ < 2) return 0;
    const double n = count_;
    const double var = (n * double(squares_) - double(sum_) * double(sum_)) / (n * (n - 1));
    return var > 0 ? std::sqrt(var) / 10.0 : 0;
  }

 private:
  std::array<unsigned, kWindow> ring_{};
  int count_ = 0, next_ = 0;
  std::uint64_t sum_ = 0, squares_ = 0;
};

// One sensor's connection, its file and what is evaluated of its values.
struct Link {
  int sock = -1;
  int file = -1;
  std::string path;
  std::array<std::uint8_t, kInRoom> in;  // a partial answer stays at the front
  std::size_t have = 0;
  std::vector<char> out = std::vector<char>(kInRoom / kFrameBytes * kLineRoom + kLineRoom);
  std::size_t outLen = 0;  // lines of this turn not written yet
  GfWindow gf;
  double mean = 0, deviation = 0;
};

// Evaluates one data answer and formats its line at `at`; returns the line's end.
char* TakeValue(Link& l, const std::uint8_t* frame, const char* stamp, FloorFigures& f) {
  const unsigned gf = Word(frame, 7), vec = Word(frame, 8), pp = Word(frame, 11);
  l.gf.Add(gf);
  l.mean = l.gf.Mean();
  l.deviation = l.gf.Deviation();
  if (gf + kToleranceTenths >= kSetTenths && gf <= kSetTenths + kToleranceTenths) ++f.inTolerance;
  ++f.frames;

  char* p = l.out.data() + l.outLen;
  std::memcpy(p, stamp, kStampBytes);
  p += kStampBytes;
  p = std::to_chars(p, p + 16, gf / 10.0, std::chars_format::fixed, 6).ptr;
  *p++ = '\t';
  p = std::to_chars(p, p + 16, pp / 10.0, std::chars_format::fixed, 6).ptr;
  *p++ = '\t';
  p = std::to_chars(p, p + 8, vec).ptr;
  *p++ = '\r';
  *p++ = '\n';
  return p;
}

// Cuts the whole answers out of what `l` holds, from their sync word; what is left of an
// answer still on its way stays for the next read.
void CutAnswers(Link& l, const char* stamp, FloorWrites writes, FloorFigures& f) {
  std::size_t pos = 0;
  while (pos < l.have) {
    const std::uint8_t* at = l.in.data() + pos;
    const std::size_t left = l.have - pos;
    if (!MayStartAnswer(at, left)) {
      ++pos;
      ++f.skippedBytes;
      continue;
    }
    if (left < kFrameBytes) break;
    if (Word(at, 1) != kReadData) {  // nothing else is asked for during a run
      pos += kFrameBytes;
      f.skippedBytes += long(kFrameBytes);
      continue;
    }
    char* end = TakeValue(l, at, stamp, f);
    const std::size_t len = std::size_t(end - (l.out.data() + l.outLen));
    if (writes == FloorWrites::PerLine) {
      WriteAll(l.file, l.out.data() + l.outLen, len);
    } else {
      l.outLen += len;
    }
    ++f.lines;
    pos += kFrameBytes;
  }
  if (pos > 0) {
    std::memmove(l.in.data(), l.in.data() + pos, l.have - pos);
    l.have -= pos;
  }
}

// Reads all a socket holds and handles it; returns the bytes read.
std::size_t TakeTurn(Link& l, const char* stamp, FloorWrites writes, FloorFigures& f) {
  std::size_t total = 0;
  for (;;) {
    const std::size_t room = l.in.size() - l.have;
    const ssize_t n = read(l.sock, l.in.data() + l.have, room);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) break;
      Fail("read");
    }
    if (n == 0) throw std::runtime_error("a sensor closed its connection");
    l.have += std::size_t(n);
    total += std::size_t(n);
    CutAnswers(l, stamp, writes, f);
    if (std::size_t(n) < room) break;  // the socket held no more
    // More than one read's worth waits (after a stall): what is formatted goes out first.
    if (l.outLen > 0) {
      WriteAll(l.file, l.out.data(), l.outLen);
      l.outLen = 0;
    }
  }
  if (l.outLen > 0) {
    WriteAll(l.file, l.out.data(), l.outLen);
    l.outLen = 0;
  }
  return total;
}

int ConnectLoopback(std::uint16_t port, bool nonBlocking) {
  const int s = socket(AF_INET, SOCK_STREAM | (nonBlocking ? SOCK_NONBLOCK : 0), 0);
  if (s < 0) Fail("socket");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(port);
  if (connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    if (errno != EINPROGRESS) Fail("connect");
    pollfd p{s, POLLOUT, 0};
    if (poll(&p, 1, 2000) != 1) Fail("connect (no answer)");
    int err = 0;
    socklen_t len = sizeof err;
    getsockopt(s, SOL_SOCKET, SO_ERROR, &err, &len);
    if (err != 0) {
      errno = err;
      Fail("connect");
    }
  }
  const int one = 1;
  setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return s;
}

// Until the simulator has taken the connection in (its own thread accepts it).
void WaitServed(const vemo_sim::Sensor& sensor) {
  for (int i = 0; i < 2000 && !sensor.clientConnected(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (!sensor.clientConnected()) throw std::runtime_error("the simulator did not take the connection");
}

// A folder of its own for the files, removed with them.
class ScratchFolder {
 public:
  ScratchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vemo-floor-XXXXXX";
    if (!mkdtemp(pattern.data())) Fail("mkdtemp");
    path_ = pattern;
  }
  ~ScratchFolder() { rmdir(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

int OpenFile(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) Fail("open " + path);
  return fd;
}

long CountLines(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  long lines = 0;
  char buf[65536];
  char last = 0;
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) {
    for (ssize_t i = 0; i < n; ++i) {
      if (buf[i] == '\n' && last == '\r') ++lines;
      last = buf[i];
    }
  }
  close(fd);
  return lines;
}

void CloseAndCount(std::vector<std::unique_ptr<Link>>& links, FloorFigures& f) {
  for (auto& l : links) {
    if (l->sock >= 0) close(l->sock);
    if (l->file >= 0) close(l->file);
    l->sock = l->file = -1;
    const long n = CountLines(l->path);
    if (n > 0) f.linesInFiles += n;
    unlink(l->path.c_str());
  }
  if (!links.empty()) {
    f.gfMean = links.back()->mean;
    f.gfDeviation = links.back()->deviation;
  }
}

}  // namespace

FloorFigures RunFloor(int sensors, double rateHz, double seconds, FloorWrites writes) {
  vemo_sim::Simulator sim;
  std::vector<vemo_sim::Sensor*> simulated;
  ScratchFolder folder;
  std::vector<std::unique_ptr<Link>> links;
  FloorFigures f;
  try {
    for (int n = 1; n <= sensors; ++n) {
      vemo_sim::SensorOptions o;
      o.triggerRateHz = rateHz;
      o.seed = std::uint32_t(n);
      simulated.push_back(&sim.addTcp(o));
      auto l = std::make_unique<Link>();
      l->path = folder.path() + "/Line" + std::to_string(n) + ".dat";
      l->file = OpenFile(l->path);
      l->sock = ConnectLoopback(sim.tcpPort(*simulated.back()), true);
      WaitServed(*simulated.back());
      links.push_back(std::move(l));
    }

    Stamp stamp;
    const double cpu0 = ThreadCpuSeconds(), wall0 = MonotonicSeconds();
    for (auto& l : links) SendOrder(l->sock, true);
    timespec tick{};
    clock_gettime(CLOCK_MONOTONIC, &tick);
    timespec end = tick;
    AddNs(end, long(seconds * 1e9));
    bool on = true;
    int quietTurns = 0;
    for (;;) {
      AddNs(tick, kTurnNs);
      timespec now{};
      clock_gettime(CLOCK_MONOTONIC, &now);
      if (Before(tick, now)) {  // a turn came late: the next one 20 ms from now, no catching up
        tick = now;
        AddNs(tick, kTurnNs);
      }
      while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &tick, nullptr) == EINTR) {}
      const char* text = stamp.Of(WallSecond());
      std::size_t bytes = 0;
      for (auto& l : links) bytes += TakeTurn(*l, text, writes, f);
      if (on && !Before(tick, end)) {
        for (auto& l : links) SendOrder(l->sock, false);
        on = false;
      } else if (!on) {
        quietTurns = bytes == 0 ? quietTurns + 1 : 0;
        if (quietTurns == kQuietTurnsToEnd) break;
      }
    }
    f.cpuSeconds = ThreadCpuSeconds() - cpu0;
    f.wallSeconds = MonotonicSeconds() - wall0;
    for (auto* s : simulated) f.sent += long(s->answersSent());
  } catch (...) {
    CloseAndCount(links, f);
    throw;
  }
  CloseAndCount(links, f);
  return f;
}

FloorFigures RunFloorBlocking(double rateHz, double seconds) {
  vemo_sim::Simulator sim;
  ScratchFolder folder;
  std::vector<std::unique_ptr<Link>> links;
  FloorFigures f;
  try {
    vemo_sim::SensorOptions o;
    o.triggerRateHz = rateHz;
    vemo_sim::Sensor& sensor = sim.addTcp(o);
    links.push_back(std::make_unique<Link>());
    Link& l = *links.back();
    l.path = folder.path() + "/Line1.dat";
    l.file = OpenFile(l.path);
    l.sock = ConnectLoopback(sim.tcpPort(sensor), false);
    WaitServed(sensor);

    Stamp stamp;
    // One whole answer at l.in, from its sync word; false when nothing came for 200 ms
    // (only once the sensor is told to stop).
    auto readAnswer = [&]() -> bool {
      std::size_t have = 0;
      while (have < kFrameBytes) {
        const ssize_t n = recv(l.sock, l.in.data() + have, kFrameBytes - have, MSG_WAITALL);
        if (n < 0) {
          if (errno == EINTR) continue;
          if (errno == EAGAIN || errno == EWOULDBLOCK) return false;
          Fail("recv");
        }
        if (n == 0) throw std::runtime_error("the sensor closed its connection");
        have += std::size_t(n);
        // Out of step: drop bytes up to the next sync word.
        std::size_t skip = 0;
        while (skip < have && !MayStartAnswer(l.in.data() + skip, have - skip)) ++skip;
        if (skip > 0) {
          std::memmove(l.in.data(), l.in.data() + skip, have - skip);
          have -= skip;
          f.skippedBytes += long(skip);
        }
      }
      return true;
    };
    auto take = [&] {
      if (Word(l.in.data(), 1) != kReadData) {
        f.skippedBytes += long(kFrameBytes);
        return;
      }
      char* end = TakeValue(l, l.in.data(), stamp.Of(WallSecond()), f);
      WriteAll(l.file, l.out.data(), std::size_t(end - l.out.data()));
      ++f.lines;
    };

    const double cpu0 = ThreadCpuSeconds(), wall0 = MonotonicSeconds();
    SendOrder(l.sock, true);
    while (MonotonicSeconds() - wall0 < seconds) {
      readAnswer();
      take();
    }
    SendOrder(l.sock, false);
    const timeval quiet{0, 200'000};
    setsockopt(l.sock, SOL_SOCKET, SO_RCVTIMEO, &quiet, sizeof quiet);
    while (readAnswer()) take();
    f.cpuSeconds = ThreadCpuSeconds() - cpu0;
    f.wallSeconds = MonotonicSeconds() - wall0;
    f.sent = long(sensor.answersSent());
  } catch (...) {
    CloseAndCount(links, f);
    throw;
  }
  CloseAndCount(links, f);
  return f;
}
