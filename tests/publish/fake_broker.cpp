/*
 * Plays the broker's side of one connection at a time, on the thread that runs the test.
 * AcceptConnect waits inside the session's pump, so the link can go on working meanwhile; Send and
 * Serve do what they can at once and return. Received bytes gather in in_ until Serve parses them,
 * the CONNECT included.
 */
#include "publish/fake_broker.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "publish/mqtt_packets.h"
#include "publish/publish_session.h"

FakeBroker::FakeBroker() {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  // The port in a is still 0, so bind picks a free one, and getsockname reads it back.
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::listen(listener_, 4) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    if (listener_ >= 0) ::close(listener_);
    listener_ = -1;
    return;
  }
  port_ = ntohs(a.sin_port);
}

FakeBroker::~FakeBroker() {
  CloseConnection();
  if (listener_ >= 0) ::close(listener_);
}

bool FakeBroker::AcceptConnect(double seconds) {
  CloseConnection();
  if (!PublishSession::PumpUntil(
          [&] {
            pollfd p{listener_, POLLIN, 0};
            // Polling with no wait first keeps accept from blocking the pump.
            if (peer_ < 0 && ::poll(&p, 1, 0) == 1) peer_ = ::accept(listener_, nullptr, nullptr);
            return peer_ >= 0;
          },
          seconds))
    return false;
  return PublishSession::PumpUntil(
      [&] {
        char chunk[4096];
        const ssize_t got = ::recv(peer_, chunk, sizeof chunk, MSG_DONTWAIT);
        if (got > 0) in_.append(chunk, std::size_t(got));
        // 0x10 opens a CONNECT. The rest may still be on its way; the bytes stay in in_ for Serve.
        return !in_.empty() && in_[0] == '\x10';
      },
      seconds);
}

void FakeBroker::Send(const std::string& bytes) {
  // What the socket takes now: a test's long stream must not block the link it feeds.
  if (peer_ >= 0) ::send(peer_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

std::vector<std::string> FakeBroker::Serve(bool answerPings, bool confirm) {
  char chunk[16384];
  ssize_t got;
  while (peer_ >= 0 && (got = ::recv(peer_, chunk, sizeof chunk, MSG_DONTWAIT)) > 0)
    in_.append(chunk, std::size_t(got));
  std::vector<std::string> published;
  std::size_t at = 0;
  vemo::mqtt::Packet p;
  while (vemo::mqtt::NextPacket(in_, &at, &p) == vemo::mqtt::Parse::Packet) {
    if (p.type == 12 && answerPings) Send(std::string("\xD0\x00", 2));
    if (p.type != 3 || p.body.size() < 2) continue;
    const std::size_t topicLength = (std::uint8_t(p.body[0]) << 8) | std::uint8_t(p.body[1]);
    const bool qos1 = p.flags & 0x02;
    // The topic follows its two length bytes, high byte first, and QoS 1 adds a two-byte packet
    // id. For "vemo/keepAlive/v", 16 bytes, the payload starts at 2 + 16 + 2 = 20, or at 18 with
    // QoS 0.
    const std::size_t payloadAt = 2 + topicLength + (qos1 ? 2 : 0);
    if (payloadAt > p.body.size()) continue;
    published.emplace_back(p.body.substr(payloadAt));
    if (qos1 && confirm) Send(std::string("\x40\x02", 2) + std::string(p.body.substr(2 + topicLength, 2)));
  }
  // A packet that has arrived only in part stays for the next call.
  in_.erase(0, at);
  return published;
}

void FakeBroker::CloseConnection() {
  if (peer_ >= 0) ::close(peer_);
  peer_ = -1;
  in_.clear();
}
