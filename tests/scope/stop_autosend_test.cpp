// The order that stops a sensor's automatic sending goes to the slot's link.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

#include "platform/tcp.h"
#include "platform/timeutil.h"
#include "scope/live_display.h"
#include "sensor/frame_codec.h"
#include "sensor/link.h"
#include "support/app_fixture.h"

using namespace vemo;

namespace {

// A listening peer and one client conversation to it.
class StopAutoSendTcp : public AppFixture {
 protected:
  // Port 0 lets the system pick a free port, which Connect then asks for with serverPort().
  void SetUp() override {
    AppFixture::SetUp();
    ASSERT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
  }
  // Opens the given slot's link to the test's server.
  void Connect(int slot) {
    ASSERT_EQ(links[slot].open({1, 0, "127.0.0.1", server_.serverPort()}), 0);
    // The server takes the connection in through the Qt event loop, so the wait has to pump. It
    // gives up after 2 seconds and the null check on the peer then fails the test.
    const double t0 = Timer();
    while (!server_.hasPendingConnections() && Timer() - t0 < 2) pump(0.01);
    peer_.reset(server_.nextPendingConnection());
    ASSERT_NE(peer_, nullptr);
  }
  // The links and sens are globals that outlive the fixture, so open links and the changed
  // enableSensor flag of slot 2 would carry over into the next test.
  void TearDown() override {
    for (Link& link : links) link.close();
    sens[2] = SensorSlot{};
    AppFixture::TearDown();
  }

  // Everything the peer receives within the given time.
  QByteArray Received(double seconds) {
    QByteArray bytes;
    const double t0 = Timer();
    // Ends early once a whole frame is in. The extra pump after the loop collects surplus bytes,
    // so a second frame would break the size checks.
    while (Timer() - t0 < seconds && bytes.size() < kFrameBytes) {
      pump(0.01);
      bytes += peer_->readAll();
    }
    pump(0.05);
    return bytes + peer_->readAll();
  }

  QTcpServer server_;
  // Declared after server_ so that it is destroyed first: the server is the socket's Qt parent and
  // would otherwise delete it too.
  std::unique_ptr<QTcpSocket> peer_;
};

// Word k is bytes 2k and 2k + 1, high byte first: 0x00 0x32 gives 50. The casts keep bytes from
// 0x80 up from turning negative.
int Word(const QByteArray& b, int k) {
  return (static_cast<unsigned char>(b[2 * k]) << 8) | static_cast<unsigned char>(b[2 * k + 1]);
}
}  // namespace

TEST_F(StopAutoSendTcp, ScopeSlotGetsOrder50WithIndex0) {
  Connect(0);
  // Starts at a value other than 50, so the last check proves that StopAutoSend stored the order.
  order = 1;
  StopAutoSend(0);
  const QByteArray frame = Received(2);
  ASSERT_EQ(frame.size(), kFrameBytes);
  EXPECT_EQ(Word(frame, 0), 0x0055);
  EXPECT_EQ(Word(frame, 1), 50);
  EXPECT_EQ(Word(frame, 2), 0);
  EXPECT_EQ(order, 50);
}

TEST_F(StopAutoSendTcp, MonitoredSensorIsWrittenToOnlyWhenEnabled) {
  Connect(2);
  sens[2].enableSensor = 0;
  StopAutoSend(2);
  // Waits the full 0.2 seconds, since nothing arrives to end the loop. The same link then delivers
  // a frame, so the silence came from the flag and not from a dead connection.
  EXPECT_EQ(Received(0.2).size(), 0);

  sens[2].enableSensor = 1;
  StopAutoSend(2);
  const QByteArray frame = Received(2);
  ASSERT_EQ(frame.size(), kFrameBytes);
  EXPECT_EQ(Word(frame, 1), 50);
  EXPECT_EQ(Word(frame, 2), 0);
}
