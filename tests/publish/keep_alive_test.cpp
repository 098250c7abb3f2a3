// A broker that accepts the connection and then falls silent (a pulled cable behind a
// switch, a hung broker) is noticed while values flow, and one that answers pings but
// confirms nothing is shown as such in the status line.
#include <gtest/gtest.h>

#include <string>

#include "platform/timeutil.h"
#include "publish/broker_link.h"
#include "publish/fake_broker.h"
#include "publish/publish_session.h"
#include "publish/publisher.h"

using namespace vemo;
using namespace std::string_literals;

namespace {
constexpr int kInterval = 2;  // seconds; the default is 30, the logic the same
const std::string kAccepted = "\x20\x02\x00\x00"s;

PublishSettings To(int port) {
  PublishSettings s;
  s.host = "127.0.0.1";
  s.port = port;
  s.station = "keepAlive";
  s.keepAliveSeconds = kInterval;
  return s;
}

bool Pump(const std::function<bool()>& done, double seconds) { return PublishSession::PumpUntil(done, seconds); }
}  // namespace

TEST(BrokerKeepAlive, ABrokerThatFallsSilentWhileValuesFlowIsNoticedWithinOneAndAHalfIntervalsAndLosesNothing) {
  FakeBroker peer;
  ASSERT_TRUE(peer.Listening());
  BrokerLink link(To(peer.port()));
  ASSERT_TRUE(peer.AcceptConnect());
  peer.Send(kAccepted);
  ASSERT_TRUE(Pump([&] { return link.CurrentStatus().state == BrokerLink::State::Connected; }, 5));
  const double lastWord = Timer();

  // Values go out at 20 a second, so the station never idles; the broker neither reads
  // nor answers.
  int published = 0;
  Pump(
      [&] {
        if (Timer() >= lastWord + 0.05 * published)
          link.Publish("vemo/keepAlive/v", std::to_string(++published), false);
        return link.CurrentStatus().state != BrokerLink::State::Connected;
      },
      3 * kInterval);
  const double noticedAfter = Timer() - lastWord;
  const BrokerLink::Status lost = link.CurrentStatus();
  ASSERT_EQ(lost.state, BrokerLink::State::Waiting) << "still connected after " << noticedAfter << " s";
  EXPECT_LE(noticedAfter, 1.5 * kInterval + 0.15);
  EXPECT_GE(noticedAfter, 1.5 * kInterval - 0.1);
  EXPECT_EQ(lost.detail, "the broker stopped answering (nothing for 3 s)");
  EXPECT_EQ(lost.queued, std::size_t(published) + 1) << "every value and the status wait for the next connection";

  // The broker is back: every value arrives, in order, once.
  ASSERT_TRUE(peer.AcceptConnect());
  peer.Send(kAccepted);
  std::vector<std::string> values;
  ASSERT_TRUE(Pump(
      [&] {
        for (const std::string& p : peer.Serve(true, true))
          if (p != "online") values.push_back(p);
        return link.CurrentStatus().queued == 0;
      },
      5));
  ASSERT_EQ(values.size(), std::size_t(published));
  for (int i = 0; i < published; ++i) EXPECT_EQ(values[std::size_t(i)], std::to_string(i + 1));
  EXPECT_EQ(link.CurrentStatus().state, BrokerLink::State::Connected);
}

TEST(BrokerKeepAlive, TheStatusLineSaysHowLongConfirmationsAreMissingThenThatTheBrokerStoppedAnswering) {
  FakeBroker peer;
  ASSERT_TRUE(peer.Listening());
  PublishSettings s = To(peer.port());
  s.enabled = true;
  ApplyPublishSettings(s);
  ASSERT_TRUE(peer.AcceptConnect());
  peer.Send(kAccepted);
  const std::string where = "Publishing to 127.0.0.1:" + std::to_string(peer.port()) + ": ";

  // It answers every ping but confirms nothing (the station's "online" waits): the
  // connection holds, and the line tells the operator that the queue is stuck.
  const double start = Timer();
  Pump(
      [&] {
        peer.Serve(true);
        return Timer() > start + 1.6 * kInterval;
      },
      2 * kInterval);
  EXPECT_EQ(PublishingStatusText(), where + "connected, no confirmation for 3 s, 1 queued, 0 dropped");

  // Now it answers nothing at all.
  ASSERT_TRUE(Pump([] { return PublishingLink()->CurrentStatus().state == BrokerLink::State::Waiting; },
                   1.5 * kInterval + 0.5));
  const std::string text = PublishingStatusText();
  EXPECT_EQ(text.rfind(where + "waiting, next try in ", 0), 0u) << text;
  EXPECT_NE(text.find(" (the broker stopped answering (nothing for 3 s)), 1 queued, 0 dropped"), std::string::npos)
      << text;
  StopPublishing();
}
