/*
 * Encodes the MQTT 3.1.1 packets a client sends and takes apart those the broker returns. The
 * Append functions add a whole packet to the end of a buffer, so several can be collected and
 * written together. In the other direction NextPacket cuts one packet at a time from the received
 * bytes, and the ConnAck, PubAck, Publish and SubAck readers check its type and size before
 * interpreting the body. Packets and what is read from them are views into the received buffer,
 * valid only until that buffer changes.
 */
#include "publish/mqtt_packets.h"

namespace vemo::mqtt {

namespace {
constexpr std::size_t kMaxString = 65535;

// Seven bits per byte, lowest first, with the top bit set while more follow: 200 becomes 0xC8 (72
// plus the top bit) and 0x01. The loop runs at least once because a length of 0 still takes one
// byte.
void AppendLength(std::string& out, std::size_t n) {
  do {
    std::uint8_t byte = std::uint8_t(n % 128);
    n /= 128;
    if (n > 0) byte |= 0x80;
    out.push_back(char(byte));
  } while (n > 0);
}

// High byte first, as MQTT sends its numbers; bits above the sixteenth are dropped.
void AppendU16(std::string& out, std::size_t v) {
  out.push_back(char((v >> 8) & 0xFF));
  out.push_back(char(v & 0xFF));
}

// The length has 16 bits, so s must not exceed kMaxString, or the packet's length field and its
// text would disagree.
void AppendString(std::string& out, std::string_view s) {
  AppendU16(out, s.size());
  out.append(s);
}

// Decodes each character to its code point, as the byte pattern alone does not show whether the
// form is allowed. For example C3 A9 gives (3 << 6) | 0x29 = 0xE9, while C0 80 gives 0, below the
// least value for two bytes, and is refused.
bool ValidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = std::uint8_t(s[i]);
    std::size_t extra = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, cp = c & 0x07;
    } else {
      return false;
    }
    // i + extra is the index of the character's last byte, so a text cut off in the middle of a
    // character fails here.
    if (i + extra >= s.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto d = std::uint8_t(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // Overlong forms, surrogates and values past the last code point are not UTF-8.
    static constexpr std::uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
    i += extra + 1;
  }
  return true;
}
}  // namespace

// An empty result means the topic can be published. Wildcards are allowed only in subscription
// filters.
std::string TopicProblem(std::string_view topic) {
  if (topic.empty()) return "the topic is empty";
  if (topic.size() > kMaxString) return "the topic is longer than 65535 bytes";
  if (topic.find_first_of("+#") != std::string_view::npos) return "the topic holds a wildcard (+ or #)";
  if (topic.find('\0') != std::string_view::npos) return "the topic holds a null character";
  if (!ValidUtf8(topic)) return "the topic is not UTF-8";
  return "";
}

bool AppendPublish(std::string& out, std::string_view topic, std::string_view payload, int qos, bool retain,
                   std::uint16_t packetId) {
  // Two bytes for the topic's length, then the topic, the packet id if there is one, and the
  // payload: 10 bytes of topic and 100 of payload at QoS 1 make 2 + 10 + 2 + 100 = 114. The limit
  // is checked before anything is appended, so a refusal leaves out unchanged.
  const std::size_t body = 2 + topic.size() + (qos > 0 ? 2 : 0) + payload.size();
  if (body > kMaxBody) return false;
  // The upper four bits are the packet type, the lower ones the flags. Any qos above 0 is sent as
  // QoS 1.
  out.push_back(char(0x30 | (qos > 0 ? 0x02 : 0) | (retain ? 0x01 : 0)));
  AppendLength(out, body);
  AppendString(out, topic);
  if (qos > 0) AppendU16(out, packetId);
  out.append(payload);
  return true;
}

void AppendConnect(std::string& out, const Connect& c) {
  const bool will = !c.willTopic.empty();
  const bool user = !c.userName.empty();
  // MQTT 3.1.1 forbids a password without a user name, so one given alone is not sent.
  const bool password = user && !c.password.empty();
  std::uint8_t flags = c.cleanSession ? 0x02 : 0;
  // A retained will at QoS 1 gives 0x04 | 0x08 | 0x20 = 0x2C, and with a clean session 0x2E.
  if (will) flags |= std::uint8_t(0x04 | (c.willQos << 3) | (c.willRetain ? 0x20 : 0));
  if (password) flags |= 0x40;
  if (user) flags |= 0x80;
  // Built separately because its length has to stand before it. The order of the fields is fixed
  // and the flags tell the broker which are present, so each condition below must match its flag.
  std::string body;
  AppendString(body, "MQTT");
  body.push_back(4);  // protocol level 3.1.1
  body.push_back(char(flags));
  AppendU16(body, std::size_t(c.keepAliveSeconds));
  AppendString(body, c.clientId);
  if (will) {
    AppendString(body, c.willTopic);
    AppendString(body, c.willPayload);
  }
  if (user) AppendString(body, c.userName);
  if (password) AppendString(body, c.password);
  out.push_back(char(0x10));
  AppendLength(out, body.size());
  out.append(body);
}

void AppendSubscribe(std::string& out, std::uint16_t packetId, const std::vector<std::string>& filters, int qos) {
  std::size_t body = 2;
  // Each filter takes its two length bytes, its text and one byte for the QoS, which is the same
  // for all of them.
  for (const std::string& f : filters) body += 2 + f.size() + 1;
  out.push_back(char(0x82));  // the flags 3.1.1 requires of SUBSCRIBE
  AppendLength(out, body);
  AppendU16(out, packetId);
  for (const std::string& f : filters) {
    AppendString(out, f);
    out.push_back(char(qos));
  }
}

void AppendPubAck(std::string& out, std::uint16_t packetId) {
  out.push_back(char(0x40));
  out.push_back(2);
  AppendU16(out, packetId);
}

// The count is given because the second byte is zero, and a plain C string would end before it.
void AppendPingRequest(std::string& out) { out.append("\xC0\x00", 2); }
void AppendDisconnect(std::string& out) { out.append("\xE0\x00", 2); }

// *offset moves only when a whole packet is returned. After NeedMore the caller can therefore add
// bytes and call again from the same place.
Parse NextPacket(std::string_view in, std::size_t* offset, Packet* packet, std::size_t maxBody) {
  std::size_t at = *offset;
  if (at >= in.size()) return Parse::NeedMore;
  const auto first = std::uint8_t(in[at++]);
  std::size_t length = 0;
  std::size_t factor = 1;
  for (int i = 0;; ++i) {
    // A length has at most four bytes; a fourth that still announces another cannot be valid. C8
    // 01 reads as 72 + 1 * 128 = 200.
    if (i == 4) return Parse::Malformed;
    if (at >= in.size()) return Parse::NeedMore;
    const auto byte = std::uint8_t(in[at++]);
    length += (byte & 0x7F) * factor;
    factor *= 128;
    if (!(byte & 0x80)) break;
  }
  packet->type = first >> 4;
  packet->flags = first & 0x0F;
  packet->length = length;
  // Tested before waiting for the body, so a huge announced length is reported at once and not
  // collected first. Type, flags and length are already filled in by then.
  if (length > maxBody) return Parse::Oversized;
  if (in.size() - at < length) return Parse::NeedMore;
  packet->body = in.substr(at, length);
  *offset = at + length;
  return Parse::Packet;
}

int ConnAckCode(const Packet& p) {
  if (p.type != std::uint8_t(Type::ConnAck) || p.body.size() != 2) return -1;
  return std::uint8_t(p.body[1]);
}

std::string ConnAckText(int code) {
  switch (code) {
    case 0: return "Connection Accepted.";
    case 1: return "Connection Refused: unacceptable protocol version.";
    case 2: return "Connection Refused: identifier rejected.";
    case 3: return "Connection Refused: broker unavailable.";
    case 4: return "Connection Refused: bad user name or password.";
    case 5: return "Connection Refused: not authorised.";
    default: return "Connection Refused: unknown return code " + std::to_string(code) + ".";
  }
}

// -1 lies outside the range of packet ids, 0 to 65535, so it can stand for a packet that is no
// proper PubAck.
int PubAckId(const Packet& p) {
  if (p.type != std::uint8_t(Type::PubAck) || p.body.size() != 2) return -1;
  return (std::uint8_t(p.body[0]) << 8) | std::uint8_t(p.body[1]);
}

// A code of 0 implies a body of two bytes, so the first one exists when it is read.
bool ConnAckSessionPresent(const Packet& p) { return ConnAckCode(p) == 0 && (p.body[0] & 0x01); }

// On false, out may be partly filled and must not be used.
bool ReadPublish(const Packet& p, Publish* out) {
  if (p.type != std::uint8_t(Type::Publish) || p.body.size() < 2) return false;
  out->qos = (p.flags >> 1) & 0x03;
  out->dup = p.flags & 0x08;
  out->retain = p.flags & 0x01;
  if (out->qos == 3) return false;
  const std::size_t topicLength = (std::uint8_t(p.body[0]) << 8) | std::uint8_t(p.body[1]);
  std::size_t at = 2 + topicLength;
  // The topic's length comes from the broker, so it is compared with the real body before anything
  // is cut from it. An empty payload passes.
  if (p.body.size() < at + (out->qos > 0 ? 2 : 0)) return false;
  out->topic = p.body.substr(2, topicLength);
  out->packetId = 0;
  if (out->qos > 0) {
    out->packetId = std::uint16_t((std::uint8_t(p.body[at]) << 8) | std::uint8_t(p.body[at + 1]));
    at += 2;
  }
  out->payload = p.body.substr(at);
  return true;
}

bool ReadSubAck(const Packet& p, std::uint16_t* packetId, std::string_view* codes) {
  // Two bytes of packet id and at least one return code; the codes are passed on as they came, one
  // byte per requested filter.
  if (p.type != std::uint8_t(Type::SubAck) || p.body.size() < 3) return false;
  *packetId = std::uint16_t((std::uint8_t(p.body[0]) << 8) | std::uint8_t(p.body[1]));
  *codes = p.body.substr(2);
  return true;
}

}  // namespace vemo::mqtt
