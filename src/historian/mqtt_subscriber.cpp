/*
 * Runs one broker connection from dialling to closing and turns its bytes into messages for the
 * caller. Connect dials, starts TLS if it is set, logs in and subscribes; after that the caller
 * alternates between Poll and Acknowledge. Receive gathers bytes in in_, and Take cuts whole
 * packets from it, either noting the answers Connect waits for or appending messages to the
 * caller's list. Errors on an open connection pass through Fail, which closes it, so the caller
 * has to Connect again.
 */
#include "historian/mqtt_subscriber.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <iterator>

#include "publish/mqtt_packets.h"

namespace vemo::historian {

namespace {
// Limits several waits separately: each address dialled, the TLS start, the log-in together with
// the subscription, and a Send that cannot go on.
constexpr int kConnectTimeoutMs = 10000;
// A value's payload is well under 1 KiB; a packet beyond this is no station's.
constexpr std::size_t kLargestPacket = 1 << 20;
// One SUBSCRIBE goes out per connection, so a fixed id is enough; MQTT does not allow 0.
constexpr std::uint16_t kSubscribeId = 1;

// A steady clock, so that setting the system's time neither causes nor hides a timeout.
long long NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A TCP connection to host:port within the time left; -1 and *why when none.
int Dial(const std::string& host, int port, std::string* why) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (const int e = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found); e != 0) {
    *why = "the broker's name " + host + " is not known: " + ::gai_strerror(e);
    return -1;
  }
  int fd = -1;
  // Tries the name's addresses in turn, IPv4 or IPv6, until one connects.
  for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
    fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0 && errno != EINPROGRESS) {
      *why = std::strerror(errno);
      ::close(fd);
      fd = -1;
      continue;
    }
    pollfd p{fd, POLLOUT, 0};
    int error = 0;
    socklen_t length = sizeof error;
    // A refused connection also makes poll report the socket, so SO_ERROR decides whether it
    // succeeded. When nothing happens in time, error stays 0, which picks the timeout text.
    if (::poll(&p, 1, kConnectTimeoutMs) != 1 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 ||
        error != 0) {
      *why = error ? std::strerror(error) : "no answer within 10 s";
      ::close(fd);
      fd = -1;
    }
  }
  ::freeaddrinfo(found);
  if (fd < 0) {
    *why = "the broker " + host + ":" + service + " cannot be reached: " + *why;
    return -1;
  }
  // Small packets such as a PUBACK leave at once instead of waiting to be joined with later ones.
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}
}  // namespace

std::string MqttSubscriber::Connect(const BrokerSettings& settings, const std::vector<std::string>& filters,
                                    bool* sessionPresent) {
  Close();
  std::string why;
  fd_ = Dial(settings.host, settings.port, &why);
  if (fd_ < 0) return why;
  if (settings.tls.on)
    if (why = tls_.Start(fd_, settings.tls, settings.host, kConnectTimeoutMs); !why.empty())
      return Fail("TLS with the broker " + settings.host + ":" + std::to_string(settings.port) + ": " + why);
  keepAliveMs_ = settings.keepAliveSeconds * 1000;
  lastReceivedMs_ = NowMs();
  // Answers of an earlier connection are forgotten, or the loops below would end before this
  // broker has answered; -1 can be no packet id.
  connAck_ = false;
  connAckCode_ = -1;
  subAckId_ = -1;

  mqtt::Connect c;
  c.clientId = settings.clientId;
  c.keepAliveSeconds = settings.keepAliveSeconds;
  c.cleanSession = settings.cleanSession;
  c.userName = settings.user;
  c.password = settings.password;
  out_.clear();
  mqtt::AppendConnect(out_, c);
  if (!(why = Send(out_)).empty()) return why;

  // Messages of the kept session may come right after the CONNACK, before the SUBACK: they
  // are kept for Poll (the broker sends an unacknowledged one again only on the next
  // connection).
  queued_.clear();
  std::vector<BrokerMessage>& early = queued_;
  // One limit for both answers: if the CONNACK takes 7 s, 3 s are left for the SUBACK.
  const long long until = NowMs() + kConnectTimeoutMs;
  while (!connAck_) {
    if (NowMs() > until) return Fail("the broker did not answer the log-in within 10 s");
    if (!(why = Receive(int(until - NowMs()), &early)).empty()) return why;
  }
  if (connAckCode_ != 0) return Fail("the broker refused the log-in: " + mqtt::ConnAckText(connAckCode_));
  if (sessionPresent) *sessionPresent = sessionPresent_;

  out_.clear();
  mqtt::AppendSubscribe(out_, kSubscribeId, filters, 1);
  if (!(why = Send(out_)).empty()) return why;
  while (subAckId_ != kSubscribeId) {
    if (NowMs() > until) return Fail("the broker did not answer the subscription within 10 s");
    if (!(why = Receive(int(until - NowMs()), &early)).empty()) return why;
  }
  // A SUBACK carries one code for each filter, in the same order. Codes 0 and 1 are the granted
  // QoS; without the cast, the refusal 0x80 would be negative in a signed char and pass the test.
  if (subAckCodes_.size() != filters.size()) return Fail("the broker answered the subscription with a wrong SUBACK");
  for (std::size_t k = 0; k < filters.size(); ++k)
    if (std::uint8_t(subAckCodes_[k]) > 1) return Fail("the broker refused the subscription to " + filters[k]);
  return "";
}

std::string MqttSubscriber::Poll(int timeoutMs, std::vector<BrokerMessage>* out) {
  if (fd_ < 0) return "not connected";
  // Messages that came during Connect are handed over first, and the timeout drops to 0 so that
  // they are not held back while waiting for newer ones.
  if (!queued_.empty()) {
    out->insert(out->end(), std::make_move_iterator(queued_.begin()), std::make_move_iterator(queued_.end()));
    queued_.clear();
    timeoutMs = 0;
  }
  const long long now = NowMs();
  // With a keep-alive of 30 s, a PINGREQ goes out after 30 s without sending, and the connection
  // is given up after more than 45 s without receiving. pingOut_ holds back a second ping until
  // the first is answered.
  if (now - lastReceivedMs_ > keepAliveMs_ * 3 / 2) return Fail("the broker fell silent (no answer to PINGREQ)");
  if (!pingOut_ && now - lastSentMs_ >= keepAliveMs_) {
    std::string ping;
    mqtt::AppendPingRequest(ping);
    if (std::string why = Send(ping); !why.empty()) return why;
    pingOut_ = true;
  }
  // The wait is cut short where the next ping falls due: last sent 20 s ago with a keep-alive of
  // 30 s, a timeoutMs of 60000 waits 10 s at most.
  const long long dueMs = lastSentMs_ + keepAliveMs_ - now;
  return Receive(int(std::max(0LL, std::min<long long>(timeoutMs, dueMs))), out);
}

// A PUBACK is 4 bytes, so 500 ids go out as one buffer of 2000 bytes. An empty list succeeds even
// when the connection is closed.
std::string MqttSubscriber::Acknowledge(const std::vector<std::uint16_t>& packetIds) {
  if (packetIds.empty()) return "";
  if (fd_ < 0) return "not connected";
  out_.clear();
  for (const std::uint16_t id : packetIds) mqtt::AppendPubAck(out_, id);
  return Send(out_);
}

// Can be called again without harm, as the destructor does. TLS ends while the socket is still
// open, and in_ is emptied because half a packet left from this connection would garble the next
// one's input.
void MqttSubscriber::Close() {
  tls_.End();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  in_.clear();
  pingOut_ = false;
}

std::string MqttSubscriber::Fail(const std::string& why) {
  Close();
  return why;
}

std::string MqttSubscriber::Send(const std::string& bytes) {
  // A write may take only part of the bytes, so done marks where to go on. The limit is looked at
  // only when the socket is full, in steps of 100 ms.
  std::size_t done = 0;
  const long long until = NowMs() + kConnectTimeoutMs;
  while (done < bytes.size()) {
    std::string why;
    const ssize_t n = tls_.on() ? tls_.Write(bytes.data() + done, bytes.size() - done, &why)
                                : ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n > 0) {
      done += std::size_t(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd_, POLLOUT, 0};
      if (NowMs() > until || ::poll(&p, 1, 100) < 0) return Fail("the broker takes nothing for 10 s");
      continue;
    }
    return Fail(why.empty() ? std::string("the connection to the broker ended: ") + std::strerror(errno) : why);
  }
  lastSentMs_ = NowMs();
  return "";
}

std::string MqttSubscriber::Receive(int timeoutMs, std::vector<BrokerMessage>* out) {
  if (!tls_.pending()) {  // what TLS has decrypted already is read without waiting
    pollfd p{fd_, POLLIN, 0};
    const int ready = ::poll(&p, 1, timeoutMs);
    if (ready < 0 && errno != EINTR) return Fail(std::string("poll: ") + std::strerror(errno));
    // A timeout or a signal is no error: nothing is appended, the caller gets control back, and
    // Connect's loops check their limit again.
    if (ready <= 0) return "";
  }
  char buffer[65536];
  for (;;) {
    std::string why;
    const ssize_t n = tls_.on() ? tls_.Read(buffer, sizeof buffer, &why) : ::recv(fd_, buffer, sizeof buffer, 0);
    if (n > 0) {
      in_.append(buffer, std::size_t(n));
      // A plain read that did not fill the buffer took all there was; TLS hands over a
      // record at a time.
      if (!tls_.on() && std::size_t(n) < sizeof buffer) break;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    return Fail(n == 0            ? "the broker closed the connection"
                : !why.empty()    ? why
                                  : std::string("the connection to the broker ended: ") + std::strerror(errno));
  }
  // Bytes of whatever packet show that the broker is alive, not only a PINGRESP.
  lastReceivedMs_ = NowMs();
  return Take(out);
}

std::string MqttSubscriber::Take(std::vector<BrokerMessage>* out) {
  // Marks the end of the last whole packet. If in_ holds a packet of 60 bytes and 40 bytes of the
  // next, the 60 are erased after the loop and the 40 wait for the next Receive.
  std::size_t offset = 0;
  mqtt::Packet packet;
  for (;;) {
    const mqtt::Parse r = mqtt::NextPacket(in_, &offset, &packet, kLargestPacket);
    if (r == mqtt::Parse::NeedMore) break;
    if (r == mqtt::Parse::Malformed) return Fail("the broker sent a malformed packet");
    if (r == mqtt::Parse::Oversized)
      return Fail("the broker sent a packet of " + std::to_string(packet.length) + " bytes, more than a value needs");
    switch (mqtt::Type(packet.type)) {
      case mqtt::Type::ConnAck:
        connAck_ = true;
        connAckCode_ = mqtt::ConnAckCode(packet);
        sessionPresent_ = mqtt::ConnAckSessionPresent(packet);
        if (connAckCode_ < 0) return Fail("the broker sent a malformed CONNACK");
        break;
      case mqtt::Type::SubAck: {
        std::uint16_t id = 0;
        std::string_view codes;
        if (!mqtt::ReadSubAck(packet, &id, &codes)) return Fail("the broker sent a malformed SUBACK");
        subAckId_ = id;
        subAckCodes_ = std::string(codes);
        break;
      }
      case mqtt::Type::Publish: {
        mqtt::Publish p;
        // The subscription asked for QoS 1 at most, so a higher one breaks the protocol. Topic and
        // payload are copied because in_ is cut below.
        if (!mqtt::ReadPublish(packet, &p) || p.qos > 1) return Fail("the broker sent a malformed PUBLISH");
        out->push_back({std::string(p.topic), std::string(p.payload), p.qos, p.retain, p.packetId});
        break;
      }
      case mqtt::Type::PingResp: pingOut_ = false; break;
      default: return Fail("the broker sent a packet of type " + std::to_string(packet.type) + " to a subscriber");
    }
  }
  in_.erase(0, offset);
  return "";
}

}  // namespace vemo::historian
