// The connection to the MQTT broker (MQTT 3.1.1 over TCP or TLS), driven by the program's
// event loop: connecting follows the socket, and once connected the link's timer sends what
// came since and reads the confirmations; nothing ever waits. Messages go out in order
// through a window of unconfirmed ones; the rest wait in a bounded outbox while the broker
// is away, and the link reconnects by itself with a growing pause.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "publish/broker_answers.h"
#include "publish/outbox.h"
#include "publish/publish_settings.h"

namespace vemo {

class BrokerLink {
 public:
  enum class State { Resolving, Connecting, Connected, Waiting };
  struct Status {
    State state = State::Waiting;
    std::size_t queued = 0;  // in the outbox and not yet confirmed
    long dropped = 0;        // did not fit into the outbox, or the broker refused them
    long delivered = 0;      // confirmed by the broker (QoS 1) or written out (QoS 0)
    double retryIn = 0;      // seconds to the next attempt while waiting
    // Connected: seconds the oldest unconfirmed message has waited for the broker's
    // confirmation since the last one came; 0 when nothing waits.
    double unconfirmedFor = 0;
    std::string detail;  // why the last attempt or connection failed
  };

  static constexpr std::size_t kDefaultCapacity = 100000;
  // Unconfirmed messages on their way at one time.
  static constexpr int kWindow = 2000;

  // Starts connecting at once. The settings must be valid.
  BrokerLink(const PublishSettings& settings, std::size_t capacity = kDefaultCapacity);
  // Says "offline" and disconnects when connected; what is still queued is given up.
  ~BrokerLink();
  BrokerLink(const BrokerLink&) = delete;
  BrokerLink& operator=(const BrokerLink&) = delete;

  // Queues a copy of one message (at the settings' QoS); it leaves at the link's next turn
  // that the window allows.
  void Publish(const std::string& topic, std::string_view payload, bool retain);
  Status CurrentStatus() const;
  const PublishSettings& Settings() const { return settings_; }

 private:
  struct Unconfirmed {
    std::uint16_t packetId;
    double sentAt;
    Outgoing message;
  };

  void Begin();
  void ConnectTo(const std::string& address);
  void Lost(const std::string& why);
  void Exchange();
  bool ReadIn();
  void Drain();
  bool Flush();
  void WatchWrites();
  void OnReadable();
  void OnWritable();
  void StreamReady();
  bool TakePackets();
  void Accepted();
  void Confirmed(int packetId);
  void Tick();
  void KeepAlive(double now);
  void DropStream();

  PublishSettings settings_;
  Outbox outbox_;
  std::deque<Unconfirmed> unconfirmed_;
  std::unique_ptr<class BrokerStream> stream_;
  std::string out_;  // encoded packets not yet taken by the socket, from outSent_
  std::size_t outSent_ = 0;
  long qos0InOut_ = 0;     // QoS 0 messages in out_: delivered once written
  BrokerAnswers answers_;  // the broker's bytes, taken as packets
  std::uint16_t nextPacketId_ = 0;
  bool awaitingConnAck_ = false;
  double lastSent_ = 0;
  double lastReceived_ = 0;  // the broker's last packet, or the connection's start
  double lastConfirmed_ = 0;
  double pingSent_ = 0;  // when a ping went out that is not answered yet; 0: none
  int watch_ = 0;
  int timer_ = 0;
  State state_ = State::Waiting;
  std::string address_;  // resolved once; a new resolution follows a failed attempt
  double since_ = 0;     // start of the current attempt
  double nextAttempt_ = 0;
  double backoff_ = 0;
  long delivered_ = 0;
  long refused_ = 0;
  std::string detail_;
  unsigned id_ = 0;  // lets a late host lookup find out whether its link still exists
};

}  // namespace vemo
