// Cost of waiting: one second in the run-time's event-processing wait while a loopback TCP
// peer sends 36 bytes every 20 ms. Prints the CPU time the wait took and how late each
// frame reached its event handler.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "cpu_time.h"
#include "platform/tcp.h"
#include "platform/timeutil.h"
#include "platform/ui_runtime.h"

namespace {
using Clock = std::chrono::steady_clock;

std::vector<double> g_latencyMs;
unsigned char g_frame[36];
// Bytes of the current frame already in g_frame. It outlives a call of OnData because TCP may
// deliver a frame in pieces.
int g_have = 0;

// Each read asks for no more than the current frame still lacks, so it never takes bytes of the
// next one: with 20 bytes held, at most 16 are requested. A frame's latency is taken once its 36th
// byte is in.
int OnData(unsigned handle, int event, int, void*) {
  if (event != TCP_DATAREADY) return 0;
  int n;
  while ((n = ClientTCPRead(handle, g_frame + g_have, std::size_t(36 - g_have), 1000)) > 0) {
    g_have += n;
    if (g_have == 36) {
      std::int64_t sent;
      std::memcpy(&sent, g_frame, sizeof sent);
      // Comparable with the sent stamp because both come from the same steady clock in one
      // process; dividing by 1e6 takes its ticks as nanoseconds.
      const std::int64_t now = Clock::now().time_since_epoch().count();
      g_latencyMs.push_back((now - sent) / 1e6);
      g_have = 0;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);

  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port is still zero here, so the system picks a free one, which getsockname reads back for
  // the connect below.
  bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
  listen(listener, 1);
  std::atomic<bool> stop{false};
  std::thread peer([&] {
    const int c = accept(listener, nullptr, nullptr);
    auto next = Clock::now();
    while (!stop) {
      std::this_thread::sleep_until(next);
      // Counted from the planned time, not from now, so a late wake-up does not shift the later
      // frames.
      next += std::chrono::milliseconds(20);
      unsigned char frame[36] = {};
      const std::int64_t now = Clock::now().time_since_epoch().count();
      std::memcpy(frame, &now, sizeof now);
      // With MSG_NOSIGNAL a closed connection makes send fail and ends the loop, instead of
      // raising SIGPIPE.
      if (send(c, frame, sizeof frame, MSG_NOSIGNAL) != 36) break;
    }
    close(c);
  });

  unsigned handle = 0;
  if (ConnectToTCPServer(&handle, ntohs(addr.sin_port), "127.0.0.1", OnData, nullptr, 3000) != 0) {
    std::fprintf(stderr, "connect failed\n");
    return 1;
  }
  const double cpu0 = CpuSeconds();
  const double start = Timer();
  while (Timer() - start < 1.0) ProcessSystemEventsWaiting();
  // The last wait can run past the second, so the CPU share is taken over the measured time.
  const double wall = Timer() - start;
  const double cpu = CpuSeconds() - cpu0;
  stop = true;
  DisconnectFromTCPServer(handle);
  peer.join();
  close(listener);

  std::sort(g_latencyMs.begin(), g_latencyMs.end());
  // For an even count this is the upper of the two middle values: index 25 of 50.
  const double median = g_latencyMs.empty() ? 0 : g_latencyMs[g_latencyMs.size() / 2];
  const double worst = g_latencyMs.empty() ? 0 : g_latencyMs.back();
  std::printf("wait %.3f s, CPU %.1f ms = %.1f %% of a core (target <= 5 %%)\n", wall, cpu * 1e3, 100 * cpu / wall);
  std::printf("frames %zu, delivery latency median %.3f ms, worst %.3f ms (target <= 2 ms)\n", g_latencyMs.size(),
              median, worst);
  return 0;
}
