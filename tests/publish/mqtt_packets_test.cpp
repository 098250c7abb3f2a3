// The bytes the station puts on the wire to the broker, and what it makes of the broker's.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "publish/mqtt_packets.h"

using namespace vemo;
using namespace std::string_literals;

namespace {
std::string Publish(std::string_view topic, std::string_view payload, int qos, bool retain, std::uint16_t id) {
  std::string out;
  EXPECT_TRUE(mqtt::AppendPublish(out, topic, payload, qos, retain, id));
  return out;
}
}  // namespace

TEST(MqttPackets, PublishHasTheFixedHeaderFlagsLengthTopicIdentifierAndPayload) {
  EXPECT_EQ(Publish("a/b", "xy", 1, false, 0x0102),
            "\x32\x09\x00\x03"
            "a/b"
            "\x01\x02"
            "xy"s);
  EXPECT_EQ(Publish("a/b", "xy", 0, true, 7),
            "\x31\x07\x00\x03"
            "a/b"
            "xy"s);  // no identifier at QoS 0
  // The remaining length takes a second byte from 128 on.
  const std::string t(3, 't');
  EXPECT_EQ(Publish(t, std::string(122, 'p'), 0, false, 0).substr(0, 2), "\x30\x7F"s);
  EXPECT_EQ(Publish(t, std::string(123, 'p'), 0, false, 0).substr(0, 3), "\x30\x80\x01"s);
  EXPECT_EQ(Publish(t, std::string(16379, 'p'), 0, false, 0).substr(0, 4), "\x30\x80\x80\x01"s);
}

TEST(MqttPackets, ConnectCarriesWillAndLogInOnlyWhenGiven) {
  std::string plain;
  mqtt::Connect c;
  c.clientId = "vemo-x";
  mqtt::AppendConnect(plain, c);
  EXPECT_EQ(plain, "\x10\x12\x00\x04MQTT\x04\x02\x00\x1E\x00\x06vemo-x"s);

  std::string full;
  c.willTopic = "s";
  c.willPayload = "off";
  c.willQos = 1;
  c.willRetain = true;
  c.userName = "u";
  c.password = "pw";
  mqtt::AppendConnect(full, c);
  EXPECT_EQ(full, "\x10\x21\x00\x04MQTT\x04\xEE\x00\x1E\x00\x06vemo-x\x00\x01s\x00\x03off\x00\x01u\x00\x02pw"s);

  // A password without a user name cannot be sent in this version of the protocol.
  std::string noUser;
  c.userName = "";
  mqtt::AppendConnect(noUser, c);
  EXPECT_EQ(std::uint8_t(noUser[9]), 0x2E);
  EXPECT_EQ(noUser.find("pw"), std::string::npos);
}

TEST(MqttPackets, TopicsAPublishCannotCarryAreNamed) {
  const struct {
    std::string topic;
    const char* problem;  // a part of the reason, or "" when usable
  } cases[] = {
      {"vemo/line1/sensor/1/value", ""},
      {"Gr\xC3\xBC\xC3\x9F"
       "e/\xE2\x82\xAC",
       ""},
      {"", "empty"},
      {"vemo/+/value", "wildcard"},
      {"vemo/#", "wildcard"},
      {"a\0b"s, "null"},
      {"bad\xC3", "UTF-8"},          // cut short
      {"bad\xC0\xAF", "UTF-8"},      // overlong
      {"bad\xED\xA0\x80", "UTF-8"},  // a surrogate
      {"bad\xFF", "UTF-8"},
      {std::string(65536, 'a'), "65535"},
  };
  for (const auto& c : cases) {
    const std::string problem = mqtt::TopicProblem(c.topic);
    if (*c.problem == '\0')
      EXPECT_EQ(problem, "") << c.topic;
    else
      EXPECT_NE(problem.find(c.problem), std::string::npos) << c.topic.substr(0, 20) << ": " << problem;
  }
}

TEST(MqttPackets, ThePacketsOfAStreamAreTakenWholeWhateverPiecesTheyArriveIn) {
  const std::string stream =
      "\x20\x02\x00\x00"
      "\x40\x02\x01\x02"
      "\xD0\x00"
      "\x40\x02\xFF\xFE"s;
  // Every way of cutting the stream in two gives the same packets.
  for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
    std::string in = stream.substr(0, cut);
    std::size_t at = 0;
    std::vector<int> seen;  // type * 100000 + the value it carries
    mqtt::Packet p;
    auto take = [&] {
      mqtt::Parse r;
      while ((r = mqtt::NextPacket(in, &at, &p)) == mqtt::Parse::Packet)
        seen.push_back(p.type * 100000 + (p.type == 2 ? mqtt::ConnAckCode(p) : p.type == 4 ? mqtt::PubAckId(p) : 0));
      EXPECT_EQ(r, mqtt::Parse::NeedMore);
    };
    take();
    in += stream.substr(cut);
    take();
    EXPECT_EQ(seen, (std::vector<int>{200000, 400258, 1300000, 465534})) << "cut at " << cut;
    EXPECT_EQ(at, stream.size());
  }
}

TEST(MqttPackets, ABrokersRefusalsAndMalformedPacketsAreRecognised) {
  std::size_t at = 0;
  mqtt::Packet p;
  EXPECT_EQ(mqtt::NextPacket("\x20\xFF\xFF\xFF\xFF\x01"s, &at, &p), mqtt::Parse::Malformed);  // five length bytes

  const struct {
    std::string bytes;
    int connAck;
    int pubAck;
  } cases[] = {
      {"\x20\x02\x00\x05"s, 5, -1},      {"\x20\x02\x01\x00"s, 0, -1},  // a session present: still accepted
      {"\x20\x03\x00\x00\x00"s, -1, -1}, {"\x40\x01\x07"s, -1, -1},    {"\x40\x02\x00\x07"s, -1, 7},
  };
  for (const auto& c : cases) {
    at = 0;
    ASSERT_EQ(mqtt::NextPacket(c.bytes, &at, &p), mqtt::Parse::Packet);
    EXPECT_EQ(mqtt::ConnAckCode(p), c.connAck);
    EXPECT_EQ(mqtt::PubAckId(p), c.pubAck);
  }
  EXPECT_EQ(mqtt::ConnAckText(5), "Connection Refused: not authorised.");
}
