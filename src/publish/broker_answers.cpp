/*
 * Turns the bytes received from an MQTT broker into answers, one for each successful call of Next.
 * A whole packet is judged by where the connection stands: before acceptance only a CONNACK with
 * code 0 passes, afterwards only PUBACK and PINGRESP do. Anything else, or a packet with wrong
 * flags or length, becomes a Fault carrying a readable reason. A Fault is final until Reset, which
 * therefore has to come before the bytes of a new connection.
 */
#include "publish/broker_answers.h"

#include <cstdint>

#include "publish/mqtt_packets.h"

namespace vemo {

namespace {
constexpr std::uint8_t kConnAck = 2, kPubAck = 4, kPingResp = 13;

const char* TypeName(int type) {
  static const char* const kNames[16] = {
      "reserved (0)", "CONNECT", "CONNACK",     "PUBLISH",  "PUBACK",  "PUBREC",   "PUBREL",     "PUBCOMP",
      "SUBSCRIBE",    "SUBACK",  "UNSUBSCRIBE", "UNSUBACK", "PINGREQ", "PINGRESP", "DISCONNECT", "reserved (15)"};
  // The mask keeps the index within the 16 names whatever the type: 18 would read entry 2,
  // CONNACK.
  return kNames[type & 0x0F];
}

std::string Malformed(const mqtt::Packet& p, const char* what) {
  return std::string("the broker sent a malformed ") + TypeName(p.type) + " (" + what + ")";
}

BrokerAnswers::Answer Fault(std::string why) {
  BrokerAnswers::Answer a;
  a.kind = BrokerAnswers::Answer::Kind::Fault;
  a.fault = std::move(why);
  return a;
}

BrokerAnswers::Answer Of(BrokerAnswers::Answer::Kind kind, int packetId = 0) {
  BrokerAnswers::Answer a;
  a.kind = kind;
  a.packetId = packetId;
  return a;
}

// The broker's answer to CONNECT, the first packet it may send.
BrokerAnswers::Answer FirstAnswer(const mqtt::Packet& p) {
  using Kind = BrokerAnswers::Answer::Kind;
  if (p.type != kConnAck) return Fault("the broker did not acknowledge the connection");
  if (p.flags != 0) return Fault(Malformed(p, "reserved flags set"));
  if (p.body.size() != 2) return Fault(Malformed(p, "not 2 bytes long"));
  // Only "session present" may be set; a clean session's broker sends 0, but says nothing wrong with 1.
  if (std::uint8_t(p.body[0]) & 0xFE) return Fault(Malformed(p, "reserved acknowledge flags set"));
  // The code is read only after the length check, so both body bytes are present here.
  const int code = mqtt::ConnAckCode(p);
  if (code != 0) return Fault("the broker refused: " + mqtt::ConnAckText(code));
  return Of(Kind::Accepted);
}

BrokerAnswers::Answer LaterAnswer(const mqtt::Packet& p) {
  using Kind = BrokerAnswers::Answer::Kind;
  if (p.type == kPubAck) {
    if (p.flags != 0) return Fault(Malformed(p, "reserved flags set"));
    const int id = mqtt::PubAckId(p);
    // A negative id signals a body of the wrong length; 0 is refused separately because packet
    // identifiers start at 1.
    if (id < 0) return Fault(Malformed(p, "not 2 bytes long"));
    if (id == 0) return Fault(Malformed(p, "packet identifier 0"));
    return Of(Kind::Confirmed, id);
  }
  if (p.type == kPingResp) {
    if (p.flags != 0) return Fault(Malformed(p, "reserved flags set"));
    if (!p.body.empty()) return Fault(Malformed(p, "not empty"));
    return Of(Kind::Pong);
  }
  // The client subscribes to nothing and publishes at most at QoS 1: no other packet has a place.
  return Fault(std::string("the broker sent an unexpected ") + TypeName(p.type));
}
}  // namespace

void BrokerAnswers::Reset() {
  in_.clear();
  at_ = 0;
  accepted_ = false;
  failed_ = false;
}

bool BrokerAnswers::Next(Answer* answer) {
  if (failed_) return false;
  mqtt::Packet p;
  // Taken packets stay in front of at_ until NeedMore, so several packets from one read cost a
  // single erase.
  const mqtt::Parse r = mqtt::NextPacket(in_, &at_, &p, kLargestPacket);
  switch (r) {
    case mqtt::Parse::NeedMore:
      in_.erase(0, at_);  // what was taken goes; the start of the next packet stays
      at_ = 0;
      return false;
    case mqtt::Parse::Malformed:
      *answer = Fault("the broker sent a malformed packet (its length takes more than 4 bytes)");
      break;
    case mqtt::Parse::Oversized:
      *answer = Fault("the broker sent an oversized packet (" + std::to_string(p.length) + " bytes)");
      break;
    case mqtt::Parse::Packet:
      *answer = accepted_ ? LaterAnswer(p) : FirstAnswer(p);
      // Set at once, so that a PUBACK right behind the CONNACK in the same bytes already goes to
      // LaterAnswer; a second CONNACK is then a Fault.
      if (answer->kind == Answer::Kind::Accepted) accepted_ = true;
      break;
  }
  // The call that finds the Fault still returns true to hand over the reason; the following ones
  // return false.
  failed_ = answer->kind == Answer::Kind::Fault;
  if (failed_) {
    in_.clear();
    at_ = 0;
  }
  return true;
}

}  // namespace vemo
