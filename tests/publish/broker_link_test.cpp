// The station's own connection to the broker against a real broker over TLS and with a
// log-in, and against a peer that answers what no broker should.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/timeutil.h"
#include "platform/ui_runtime.h"
#include "publish/broker_link.h"
#include "publish/broker_stream.h"
#include "publish/broker_under_test.h"
#include "publish/fake_broker.h"
#include "publish/publish_session.h"
#include "publish/test_broker.h"
#include "publish/test_certificates.h"
#include "publish/test_subscriber.h"

using namespace vemo;
using namespace std::string_literals;

namespace {
// The certificate lines belong to the listener line above them. The text ends in a newline, so two
// of these can be joined to give one broker two TLS ports.
std::string TlsListener(int port, const std::string& dir, const std::string& cert) {
  return "listener " + std::to_string(port) + " 127.0.0.1\ncafile " + dir + "/ca.pem\ncertfile " + dir + "/" + cert +
         ".pem\nkeyfile " + dir + "/" + cert + ".key\n";
}

// The station name matches the vemo/linkTest topics used below. At QoS 1 a message stays queued
// until the broker confirms it, which the tests read from the queued count.
PublishSettings To(int port) {
  PublishSettings s;
  s.host = "127.0.0.1";
  s.port = port;
  s.station = "linkTest";
  s.qos = 1;
  return s;
}

// Waits while events keep being processed, since the link works in this same thread; a blocking
// wait would stall it.
bool Pump(const std::function<bool()>& done, double seconds = 10) { return PublishSession::PumpUntil(done, seconds); }
}  // namespace

TEST(BrokerLinkTls, ConnectsOnlyToABrokerWhoseCertificateTheAuthoritySignedForTheNameGiven) {
  QTemporaryDir tmp;
  const std::string dir = tmp.path().toStdString();
  ASSERT_TRUE(MakeTestCertificates(dir)) << "openssl could not make the test's certificates";
  const int loopbackPort = TestBroker::FreePort();
  int elsewherePort = TestBroker::FreePort();
  while (elsewherePort == loopbackPort) elsewherePort = TestBroker::FreePort();
  TestBroker broker(dir, TlsListener(loopbackPort, dir, "loopback") + TlsListener(elsewherePort, dir, "elsewhere"));
  ASSERT_TRUE(broker.Start()) << broker.log();
  TestSubscriber subscriber(broker.port(), "vemo/linkTest/#", "tls-subscriber");
  ASSERT_TRUE(Pump([&] { return subscriber.Subscribed(); }));

  const struct {
    int port;
    const char* ca;
    bool connects;
  } cases[] = {
      {loopbackPort, "ca", true},
      {loopbackPort, "stranger", false},  // signed by an authority the station was not given
      {elsewherePort, "ca", false},       // for another name than the broker's address
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.port) + " " + c.ca);
    PublishSettings s = To(c.port);
    s.tls = true;
    s.caFile = dir + "/" + c.ca + ".pem";
    BrokerLink link(s);
    const std::string topic = "vemo/linkTest/tls" + std::to_string(++n);
    link.Publish(topic, "over TLS", false);
    if (c.connects) {
      ASSERT_TRUE(Pump([&] { return subscriber.MessagesOn(topic).size() == 1; })) << link.CurrentStatus().detail;
      EXPECT_EQ(subscriber.MessagesOn(topic)[0].payload, "over TLS");
      EXPECT_TRUE(Pump([&] { return link.CurrentStatus().queued == 0; }));
      continue;
    }
    ASSERT_TRUE(Pump([&] { return !link.CurrentStatus().detail.empty(); }));
    const BrokerLink::Status st = link.CurrentStatus();
    EXPECT_NE(st.detail.find("certificate"), std::string::npos) << st.detail;
    EXPECT_NE(st.state, BrokerLink::State::Connected);
    EXPECT_EQ(st.queued, 1u);  // kept for when the settings are right
    DelayWithEventProcessing(0.3);
    EXPECT_TRUE(subscriber.MessagesOn(topic).empty());
  }
}

// A broker that requires a client certificate takes the station's when its authority signed
// it, the key opened with its pass phrase; without one, or with one it does not know, the
// station does not connect and says why.
TEST(BrokerLinkTls, ABrokerThatRequiresAClientCertificateTakesTheStationsOwn) {
  QTemporaryDir tmp;
  std::string why;
  const auto broker = StartBrokerUnderTest(tmp.path().toStdString(), true, &why);
  ASSERT_TRUE(broker) << why;
  const std::string dir = broker->certificates();
  const int tlsPort = broker->tlsPort();
  TestSubscriber subscriber(broker->port(), "vemo/linkTest/#", UniqueClientId("client-cert-subscriber"), true);
  ASSERT_TRUE(Pump([&] { return subscriber.Subscribed(); }));

  const struct {
    const char* cert;
    const char* key;
    const char* passphrase;
    const char* refusal;  // nullptr: connects
  } cases[] = {
      {"station", "station", "", nullptr},
      {"station", "station-locked", kStationPassphrase, nullptr},
      {"", "", "", "certificate required"},
      {"impostor", "impostor", "", "unknown ca"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.cert) + " " + c.key);
    PublishSettings s = To(tlsPort);
    s.tls = true;
    s.caFile = dir + "/ca.pem";
    if (*c.cert) s.certFile = dir + "/" + c.cert + ".pem";
    if (*c.key) s.keyFile = dir + "/" + c.key + ".key";
    s.keyPassphrase = c.passphrase;
    ASSERT_EQ(ValidatePublishSettings(s), "");
    BrokerLink link(s);
    const std::string topic = "vemo/linkTest/client" + std::to_string(++n);
    link.Publish(topic, "mutual", false);
    if (!c.refusal) {
      ASSERT_TRUE(Pump([&] { return subscriber.MessagesOn(topic).size() == 1; })) << link.CurrentStatus().detail;
      EXPECT_TRUE(Pump([&] { return link.CurrentStatus().queued == 0; }));
      continue;
    }
    ASSERT_TRUE(Pump([&] { return !link.CurrentStatus().detail.empty(); }));
    EXPECT_NE(link.CurrentStatus().detail.find(c.refusal), std::string::npos) << link.CurrentStatus().detail;
    EXPECT_NE(link.CurrentStatus().state, BrokerLink::State::Connected);
    EXPECT_EQ(link.CurrentStatus().queued, 1u);
  }
}

// The system's store of authorities instead of a CA file: the test's own authority is not
// in it, until the store is pointed at it as an administrator would add it.
TEST(BrokerLinkTls, TheSystemsAuthoritiesCanStandInForTheCAFile) {
  QTemporaryDir tmp;
  const std::string dir = tmp.path().toStdString();
  ASSERT_TRUE(MakeTestCertificates(dir));
  const int tlsPort = TestBroker::FreePort();
  TestBroker broker(dir, TlsListener(tlsPort, dir, "loopback"));
  ASSERT_TRUE(broker.Start()) << broker.log();
  PublishSettings s = To(tlsPort);
  s.tls = true;
  s.systemCAs = true;
  ASSERT_EQ(ValidatePublishSettings(s), "");
  {
    BrokerLink link(s);
    ASSERT_TRUE(Pump([&] { return !link.CurrentStatus().detail.empty(); }));
    EXPECT_EQ(link.CurrentStatus().detail.rfind("the broker's certificate: ", 0), 0u) << link.CurrentStatus().detail;
    EXPECT_EQ(link.CurrentStatus().delivered, 0);
  }
  const char* old = std::getenv("SSL_CERT_FILE");
  const std::string kept = old ? old : "";
  ::setenv("SSL_CERT_FILE", (dir + "/ca.pem").c_str(), 1);
  {
    BrokerLink link(s);
    EXPECT_TRUE(Pump([&] { return link.CurrentStatus().delivered == 1; })) << link.CurrentStatus().detail;
  }
  if (old)
    ::setenv("SSL_CERT_FILE", kept.c_str(), 1);
  else
    ::unsetenv("SSL_CERT_FILE");
}

// Without a name the certificate's host check would be off: any certificate the authority
// signed, for any host, would do. The stream refuses to start.
TEST(BrokerLinkTls, AnEmptyServerNameIsRefusedNotLeftUnchecked) {
  QTemporaryDir tmp;
  const std::string dir = tmp.path().toStdString();
  ASSERT_TRUE(MakeTestCertificates(dir));
  BrokerStream stream;
  BrokerStream::Tls tls;
  tls.on = true;
  tls.caFile = dir + "/ca.pem";
  std::string why;
  EXPECT_EQ(stream.Open("127.0.0.1", TestBroker::FreePort(), tls, &why), BrokerStream::Step::Failed);
  EXPECT_EQ(why, "TLS needs the broker's name or address to check its certificate");
  EXPECT_LT(stream.Socket(), 0);
}

// The protocol name goes out in the handshake, where a port shared with other services
// tells the broker's connections apart: a TLS server of openssl's notes what it was offered.
TEST(BrokerLinkTls, TheAlpnProtocolNameIsOfferedInTheHandshake) {
  QTemporaryDir tmp;
  const std::string dir = tmp.path().toStdString();
  ASSERT_TRUE(MakeTestCertificates(dir));
  const int port = TestBroker::FreePort();
  const std::string heard = dir + "/server.log";
  const pid_t server = ::fork();
  if (server == 0) {
    for (int fd = 3; fd < 1024; ++fd) ::close(fd);
    if (!std::freopen(heard.c_str(), "w", stdout)) ::_exit(126);
    const std::string p = std::to_string(port), cert = dir + "/loopback.pem", key = dir + "/loopback.key";
    // Line-buffered: what it notes reaches the file at once.
    ::execlp("stdbuf", "stdbuf", "-oL", "openssl", "s_server", "-accept", p.c_str(), "-cert", cert.c_str(), "-key",
             key.c_str(), "-alpn", "x-vemo-test", "-www", static_cast<char*>(nullptr));  // -www: it reads no input
    ::_exit(127);
  }
  ASSERT_GT(server, 0);
  EXPECT_TRUE(Pump([&] { return TestBroker::Accepts(port); }, 5));
  PublishSettings s = To(port);
  s.tls = true;
  s.caFile = dir + "/ca.pem";
  s.alpn = "x-vemo-test";
  {
    BrokerLink link(s);
    auto offered = [&] {
      std::ifstream f(heard);
      std::stringstream text;
      text << f.rdbuf();
      return text.str().find("ALPN protocols advertised by the client: x-vemo-test") != std::string::npos;
    };
    EXPECT_TRUE(Pump(offered, 5)) << link.CurrentStatus().detail;
  }
  ::kill(server, SIGTERM);
  ::waitpid(server, nullptr, 0);
}

TEST(BrokerLinkLogIn, TheRightPasswordConnectsAndAWrongOneIsNamedAsTheBrokersRefusal) {
  QTemporaryDir tmp;
  std::string why;
  const auto broker = StartBrokerUnderTest(tmp.path().toStdString(), true, &why);
  ASSERT_TRUE(broker) << why;

  for (const std::string& password : {std::string(kBrokerPassword), std::string("guess")}) {
    SCOPED_TRACE(password);
    PublishSettings s = To(broker->port());
    s.userName = kBrokerUser;
    s.password = password;
    BrokerLink link(s);
    link.Publish("vemo/linkTest/login", "1", false);
    if (password == "guess") {
      ASSERT_TRUE(Pump([&] { return !link.CurrentStatus().detail.empty(); }));
      // mosquitto says "not authorised", RabbitMQ "bad user name or password".
      const std::string detail = link.CurrentStatus().detail;
      EXPECT_TRUE(detail == "the broker refused: Connection Refused: not authorised." ||
                  detail == "the broker refused: Connection Refused: bad user name or password.")
          << detail;
      EXPECT_EQ(link.CurrentStatus().queued, 1u);
      EXPECT_EQ(link.CurrentStatus().delivered, 0);
    } else {
      // The status message and the value, both confirmed by the broker.
      ASSERT_TRUE(Pump([&] { return link.CurrentStatus().delivered == 2; })) << link.CurrentStatus().detail;
      EXPECT_EQ(link.CurrentStatus().queued, 0u);
    }
  }
}

TEST(BrokerLinkPeer, AnAnswerNoBrokerGivesIsNamedAndTheMessagesWait) {
  FakeBroker peer;
  ASSERT_TRUE(peer.Listening());

  const struct {
    std::string answer;
    const char* detail;
  } cases[] = {
      {"\x20\x02\x00\x02"s, "the broker refused: Connection Refused: identifier rejected."},
      {"\x20\xFF\xFF\xFF\xFF\x01"s, "the broker sent a malformed packet (its length takes more than 4 bytes)"},
      // Refused as soon as the header is there, not after the connect time-out.
      {"\x20\xFF\xFF\xFF\x7F"s, "the broker sent an oversized packet (268435455 bytes)"},
      {"\x20\x02\x00\x09"s, "the broker refused: Connection Refused: unknown return code 9."},
      // Accepted, then a packet of a size no publisher needs, streamed.
      {"\x20\x02\x00\x00\x30\xFF\xFF\xFF\x7F"s + std::string(1 << 20, 'x'),
       "the broker sent an oversized packet (268435455 bytes)"},
      {"\x40\x02\x00\x01"s, "the broker did not acknowledge the connection"},
      {"", "the broker closed the connection"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.detail);
    BrokerLink link(To(peer.port()));
    link.Publish("vemo/linkTest/peer", "kept", false);
    ASSERT_TRUE(peer.AcceptConnect());
    if (!c.answer.empty())
      peer.Send(c.answer);
    else
      peer.CloseConnection();
    const double sent = Timer();
    EXPECT_TRUE(Pump([&] { return link.CurrentStatus().state == BrokerLink::State::Waiting; }, 5));
    EXPECT_LT(Timer() - sent, 1.0) << "named at once";
    EXPECT_EQ(link.CurrentStatus().detail, c.detail);
    EXPECT_EQ(link.CurrentStatus().queued,
              c.answer.rfind("\x20\x02\x00\x00"s, 0) == 0 ? 2u : 1u);  // and "online" once accepted
    EXPECT_EQ(link.CurrentStatus().dropped, 0);
  }
}

// A broker that stops reading: QoS 0 messages wait in the bounded outbox and the ones that
// do not fit are counted as dropped, instead of piling up unbounded in the link's buffer.
TEST(BrokerLinkPeer, ABrokerThatStopsReadingFillsTheOutboxNotMemory) {
  FakeBroker peer;
  ASSERT_TRUE(peer.Listening());
  PublishSettings settings = To(peer.port());
  settings.qos = 0;
  constexpr std::size_t kCapacity = 1000;
  BrokerLink link(settings, kCapacity);
  ASSERT_TRUE(peer.AcceptConnect());
  peer.Send("\x20\x02\x00\x00"s);
  ASSERT_TRUE(Pump([&] { return link.CurrentStatus().state == BrokerLink::State::Connected; }));
  // 1 KiB messages, far more than the socket's buffers hold, a few hundred per turn.
  const std::string payload(1024, 'x');
  long published = 0;
  for (int round = 0; round < 200 && link.CurrentStatus().dropped == 0; ++round) {
    for (int i = 0; i < 500; ++i, ++published) link.Publish("vemo/linkTest/flood", payload, false);
    const double until = Timer() + 0.06;
    Pump([&] { return Timer() >= until; });
  }
  const BrokerLink::Status s = link.CurrentStatus();
  EXPECT_GT(s.dropped, 0) << published << " published, " << s.delivered << " written";
  EXPECT_EQ(s.queued, kCapacity);
  EXPECT_EQ(s.state, BrokerLink::State::Connected);
}
