// The few MQTT 3.1.1 packets a publishing client and a subscribing one speak, written into
// and read from plain byte buffers: no allocation per message beyond the buffer's growth, no
// system call. Plain C++: the historian, which has no Qt, subscribes with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vemo::mqtt {

struct Connect {
  std::string_view clientId;
  int keepAliveSeconds = 30;
  bool cleanSession = true;
  std::string_view willTopic;  // empty: no will
  std::string_view willPayload;
  int willQos = 0;
  bool willRetain = false;
  std::string_view userName;  // empty: no log-in
  std::string_view password;  // sent only with a user name
};

// The largest body a packet may have (the remaining length's four bytes).
constexpr std::size_t kMaxBody = 268435455;

// "" when a PUBLISH may carry this topic, else why not (empty, too long, a wildcard, a
// null character or not UTF-8).
std::string TopicProblem(std::string_view topic);
// False, and nothing appended, when the packet would be larger than the protocol allows.
bool AppendPublish(std::string& out, std::string_view topic, std::string_view payload, int qos, bool retain,
                   std::uint16_t packetId);
void AppendConnect(std::string& out, const Connect& c);
void AppendPingRequest(std::string& out);
void AppendDisconnect(std::string& out);
// SUBSCRIBE of these topic filters, each at this QoS.
void AppendSubscribe(std::string& out, std::uint16_t packetId, const std::vector<std::string>& filters, int qos);
void AppendPubAck(std::string& out, std::uint16_t packetId);

enum class Type : std::uint8_t { ConnAck = 2, Publish = 3, PubAck = 4, SubAck = 9, PingResp = 13 };

struct Packet {
  std::uint8_t type = 0;   // the high nibble of the first byte
  std::uint8_t flags = 0;  // its low nibble
  std::size_t length = 0;  // the remaining length the header announces
  std::string_view body;   // points into the buffer given to NextPacket
};

enum class Parse { Packet, NeedMore, Malformed, Oversized };
// Takes the next whole packet from in[*offset...] and moves *offset past it. A header that
// announces a body longer than maxBody gives Oversized at once (with packet->length set),
// without waiting for the body: the caller need never hold more than maxBody bytes.
Parse NextPacket(std::string_view in, std::size_t* offset, Packet* packet, std::size_t maxBody = kMaxBody);

// What a CONNACK says: 0 accepted, else the broker's refusal code; -1 when malformed.
int ConnAckCode(const Packet& p);
// The broker's reason for a refusal code, as a sentence; an unknown code by its number.
std::string ConnAckText(int code);
// The packet identifier a PUBACK confirms; -1 when malformed.
int PubAckId(const Packet& p);
// Whether a CONNACK says the broker kept the session (false when malformed).
bool ConnAckSessionPresent(const Packet& p);

// A PUBLISH from the broker; topic and payload point into the packet's body.
struct Publish {
  std::string_view topic;
  std::string_view payload;
  int qos = 0;
  bool dup = false;
  bool retain = false;
  std::uint16_t packetId = 0;  // QoS 1 and 2 only
};
// False when the packet is no well-formed PUBLISH (QoS 3, no room for the identifier).
bool ReadPublish(const Packet& p, Publish* out);
// A SUBACK's packet identifier and its return codes (the granted QoS, 0x80 for a refused
// filter); false when malformed.
bool ReadSubAck(const Packet& p, std::uint16_t* packetId, std::string_view* codes);

}  // namespace vemo::mqtt
