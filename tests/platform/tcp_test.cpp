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

TEST(TcpClient, DataEventsWritesAndServerClose) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  Events events;
  unsigned handle = 0;
  ASSERT_EQ(ConnectToTCPServer(&handle, server.serverPort(), "127.0.0.1", Handler, &events, 3000), 0);
  Until([&] { return server.hasPendingConnections(); });
  QTcpSocket* peer = server.nextPendingConnection();
  ASSERT_NE(peer, nullptr);

  EXPECT_EQ(ClientTCPWrite(handle, "hello", 5, 2000), 5);
  Until([&] { return peer->bytesAvailable() >= 5; });
  EXPECT_EQ(peer->readAll(), "hello");

  peer->write("0123456789");
  peer->flush();
  Until([&] { return events.bytes.size() >= 8; });
  EXPECT_EQ(events.bytes, "01234567");  // the rest waits until the next arrival

  peer->disconnectFromHost();
  Until([&] { return events.closed > 0; });
  EXPECT_EQ(events.closed, 1);
  EXPECT_LT(ClientTCPWrite(handle, "x", 1, 100), 0);
  EXPECT_EQ(DisconnectFromTCPServer(handle), kTcpInvalidParameter);  // already ended
}

TEST(TcpClient, ConnectFailures) {
  QTcpServer probe;
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
  const quint16 freePort = probe.serverPort();
  probe.close();
  unsigned handle = 0;
  Events events;
  EXPECT_EQ(ConnectToTCPServer(&handle, freePort, "127.0.0.1", Handler, &events, 3000),
            kTcpFailedToConnect);
  EXPECT_EQ(ConnectToTCPServer(&handle, 0, "127.0.0.1", Handler, &events, 3000), kTcpInvalidParameter);
  const double start = Timer();
  const int rc = ConnectToTCPServer(&handle, 10001, "host.invalid", Handler, &events, 3000);
  EXPECT_LT(rc, 0);
  EXPECT_LT(Timer() - start, 3.5);
}

}  // namespace
