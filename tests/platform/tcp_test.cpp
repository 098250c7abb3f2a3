// TCP conversations against real listeners on loopback.
#include <QTcpServer>
#include <QTcpSocket>

#include "platform/tcp.h"
#include "platform/timeutil.h"
#include "platform/ui_runtime.h"
#include "support/app_fixture.h"

namespace {

struct Events {
  int dataReady = 0;
  int closed = 0;
  std::string bytes;
};

int Handler(unsigned handle, int event, int, void* data) {
  auto* e = static_cast<Events*>(data);
  if (event == TCP_DATAREADY) {
    ++e->dataReady;
    char buf[8];  // small on purpose: a read takes what fits
    const int n = ClientTCPRead(handle, buf, sizeof buf, 1000);
    if (n > 0) e->bytes.append(buf, size_t(n));
  } else if (event == TCP_DISCONNECT) {
    ++e->closed;
  }
  return 0;
}

void Until(const std::function<bool()>& done, double seconds = 2.0) {
  const double start = Timer();
  while (!done() && Timer() - start < seconds) ProcessSystemEventsWaiting();
}

// A conversation with a peer on a loopback listener.
struct Talk {
  QTcpServer server;
  Events events;
  unsigned handle = 0;
  QTcpSocket* peer = nullptr;
  void Open() {
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    ASSERT_EQ(ConnectToTCPServer(&handle, server.serverPort(), "127.0.0.1", Handler, &events, 3000), 0);
    Until([&] { return server.hasPendingConnections(); });
    peer = server.nextPendingConnection();
    ASSERT_NE(peer, nullptr);
  }
};

TEST(TcpClient, DataEventsWritesAndServerClose) {
  Talk t;
  ASSERT_NO_FATAL_FAILURE(t.Open());
  Events& events = t.events;
  const unsigned handle = t.handle;
  QTcpSocket* peer = t.peer;

  EXPECT_EQ(ClientTCPWrite(handle, "hello", 5, 2000), 5);
  Until([&] { return peer->bytesAvailable() >= 5; });
  EXPECT_EQ(peer->readAll(), "hello");

  peer->write("0123456789");
  peer->flush();
  Until([&] { return events.bytes.size() >= 10; });
  EXPECT_EQ(events.bytes, "0123456789");  // a small read leaves the rest for the next event

  peer->disconnectFromHost();
  Until([&] { return events.closed > 0; });
  EXPECT_EQ(events.closed, 1);
  EXPECT_LT(ClientTCPWrite(handle, "x", 1, 100), 0);
  EXPECT_EQ(DisconnectFromTCPServer(handle), kTcpInvalidParameter);  // already ended
}

// A conversation that reads in batches hears of a fast peer's data a few times a second,
// gets every byte in order, and still hears of the peer's end.
TEST(TcpClient, BatchedReadingTakesManyArrivalsPerEvent) {
  Talk t;
  ASSERT_NO_FATAL_FAILURE(t.Open());
  Events& events = t.events;
  const unsigned handle = t.handle;
  QTcpSocket* peer = t.peer;
  ASSERT_EQ(SetTCPReadBatching(handle, 0.1), 0);

  std::string sent;
  const double start = Timer();
  for (int i = 0; i < 40; ++i) {  // 40 pieces over about 0.4 s
    const std::string piece(1, char('a' + i % 26));
    peer->write(piece.data(), 1);
    peer->flush();
    sent += piece;
    const double due = start + 0.01 * (i + 1);
    while (Timer() < due) ProcessSystemEventsWaiting();
  }
  Until([&] { return events.bytes.size() >= sent.size(); });
  EXPECT_EQ(events.bytes, sent);
  // The 8-byte reads take what gathered in a few turns each: far fewer events than pieces.
  EXPECT_LE(events.dataReady, 20);

  peer->disconnectFromHost();
  Until([&] { return events.closed > 0; });
  EXPECT_EQ(events.closed, 1);
}

TEST(TcpClient, ConnectFailures) {
  QTcpServer probe;
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
  const quint16 freePort = probe.serverPort();
  probe.close();
  unsigned handle = 0;
  Events events;
  EXPECT_EQ(ConnectToTCPServer(&handle, freePort, "127.0.0.1", Handler, &events, 3000), kTcpFailedToConnect);
  EXPECT_EQ(ConnectToTCPServer(&handle, 0, "127.0.0.1", Handler, &events, 3000), kTcpInvalidParameter);
  const double start = Timer();
  const int rc = ConnectToTCPServer(&handle, 10001, "host.invalid", Handler, &events, 3000);
  EXPECT_LT(rc, 0);
  EXPECT_LT(Timer() - start, 3.5);
}

}  // namespace
