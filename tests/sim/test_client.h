// A minimal peer for talking to the simulator in tests: plain POSIX sockets
// and terminal file descriptors, read with poll().
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "vemo_sim/simulator.h"

namespace simtest {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;

// High byte first, so the word 0x1234 becomes the bytes 0x12, 0x34; word() undoes this.
inline Bytes wordsToBytes(const std::vector<std::uint16_t>& words) {
  Bytes b;
  for (std::uint16_t w : words) {
    b.push_back(static_cast<std::uint8_t>(w >> 8));
    b.push_back(static_cast<std::uint8_t>(w & 0xFF));
  }
  return b;
}

// An 18-word frame: the given words, then zeros.
inline Bytes frame(std::vector<std::uint16_t> words) {
  // A list longer than 18 words is cut to 18, so the result is 36 bytes whatever is passed in.
  words.resize(18, 0);
  return wordsToBytes(words);
}

// The k-th word of an answer, counted from 0: k = 1 joins bytes 2 and 3. A short answer throws
// std::out_of_range through at() instead of reading past the end.
inline std::uint16_t word(const Bytes& b, std::size_t k) {
  return static_cast<std::uint16_t>(b.at(2 * k) << 8 | b.at(2 * k + 1));
}

// Owns one descriptor and closes it on destruction; -1 stands for none. Copying is ruled out
// because two owners would close the same number twice, and by then it could belong to another
// file.
class Peer {
 public:
  explicit Peer(int fd = -1) : fd_(fd) {}
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;
  // The source is left with -1, so its destructor closes nothing.
  Peer(Peer&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
  ~Peer() { close(); }

  static Peer tcp(std::uint16_t port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      ::close(fd);
      throw std::runtime_error("connect failed");
    }
    // Turns off Nagle's delay, so a small request goes out at once and does not distort measured
    // times.
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return Peer(fd);
  }

  // Opens a serial device as the program does: raw, 19200 8N1.
  static Peer serial(const std::string& path) {
    // O_NOCTTY keeps the device from becoming the test process's controlling terminal.
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("open " + path + " failed");
    termios t{};
    ::tcgetattr(fd, &t);
    ::cfmakeraw(&t);
    ::cfsetispeed(&t, B19200);
    ::cfsetospeed(&t, B19200);
    // CLOCAL ignores the modem lines, which a pseudo-terminal does not drive, and CREAD enables
    // the receiver.
    t.c_cflag |= CLOCAL | CREAD | CS8;
    ::tcsetattr(fd, TCSANOW, &t);
    return Peer(fd);
  }

  int fd() const { return fd_; }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  void send(const Bytes& b) {
    // write() may take only part of the buffer, so the loop goes on from the first byte not yet
    // sent.
    std::size_t done = 0;
    while (done < b.size()) {
      ssize_t n = ::write(fd_, b.data() + done, b.size() - done);
      if (n <= 0) throw std::runtime_error("write failed");
      done += static_cast<std::size_t>(n);
    }
  }

  // Reads until n bytes have arrived or the time is up; returns what came.
  Bytes read(std::size_t n, int timeoutMs) {
    Bytes out;
    // One deadline for the whole call: bytes that trickle in do not extend it.
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (out.size() < n) {
      std::uint8_t buf[4096];
      // Never asks for more than is still missing, so bytes beyond n stay queued for the next
      // read.
      const std::size_t want = std::min(sizeof buf, n - out.size());
      const ssize_t got = readSome(buf, want, end);
      if (got <= 0) break;
      out.insert(out.end(), buf, buf + got);
    }
    return out;
  }

  // One exchange: send the request, read one answer (36 bytes).
  Bytes ask(const Bytes& request, int timeoutMs = 2000) {
    // Input is not emptied first: bytes left from an earlier exchange would count as the start of
    // this answer.
    send(request);
    return read(vemo_sim::kFrameBytes, timeoutMs);
  }

  // Pieces as they arrive, each with its arrival time.
  struct Piece {
    Clock::time_point at;
    Bytes bytes;
  };
  std::vector<Piece> readPieces(std::size_t n, int timeoutMs) {
    std::vector<Piece> pieces;
    std::size_t total = 0;
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (total < n) {
      std::uint8_t buf[4096];
      const ssize_t got = readSome(buf, std::min(sizeof buf, n - total), end);
      if (got <= 0) break;
      // A piece is what one read() returned, stamped just after it, so its bounds need not match
      // the sender's writes.
      pieces.push_back({Clock::now(), Bytes(buf, buf + got)});
      total += static_cast<std::size_t>(got);
    }
    return pieces;
  }

  // True when the far end closed the connection within the time.
  bool closedByPeer(int timeoutMs) {
    // Data that still arrives is read and dropped, since the end of the stream only shows once the
    // queue is empty. A reset counts as closed too; silence until the deadline does not.
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::uint8_t buf[256];
    for (;;) {
      pollfd p{fd_, POLLIN, 0};
      const int left =
          static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
      if (left <= 0 || ::poll(&p, 1, left) <= 0) return false;
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n == 0) return true;
      if (n < 0) return errno == ECONNRESET;
    }
  }

 private:
  ssize_t readSome(std::uint8_t* buf, std::size_t n, Clock::time_point end) {
    for (;;) {
      const int left =
          static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
      // With under a millisecond to go, left is 0 and poll() still checks once without waiting.
      if (left < 0) return -1;
      pollfd p{fd_, POLLIN, 0};
      const int r = ::poll(&p, 1, left);
      // A signal only interrupts the wait; the next round works out the remaining time afresh.
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) return -1;
      return ::read(fd_, buf, n);
    }
  }

  int fd_;
};

// Keeps fractions, so 1500 microseconds give 1.5; the result is negative when t is before t0.
inline double msSince(Clock::time_point t0, Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(t - t0).count();
}

}  // namespace simtest
