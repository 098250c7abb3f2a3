// The connection to the MQTT broker, driven by the program's event loop: the client's
// socket is watched, its housekeeping runs on a timer, nothing ever waits. Messages go out
// in order through a window of unconfirmed ones; the rest wait in a bounded outbox while
// the broker is away, and the link reconnects by itself with a growing pause.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "publish/outbox.h"
#include "publish/publish_settings.h"

struct mosquitto;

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
    std::string detail;      // why the last attempt or connection failed
  };

  static constexpr std::size_t kDefaultCapacity = 100000;
  // Unconfirmed messages handed to the client library at one time.
  static constexpr int kWindow = 100;

  // Starts connecting at once. The settings must be valid.
  BrokerLink(const PublishSettings& settings, std::size_t capacity = kDefaultCapacity);
  // Says "offline" and disconnects when connected; what is still queued is given up.
  ~BrokerLink();
  BrokerLink(const BrokerLink&) = delete;
  BrokerLink& operator=(const BrokerLink&) = delete;

  // Queues a copy of one message (at the settings' QoS) and sends it with the next batch
  // the window allows.
  void Publish(const std::string& topic, std::string_view payload, bool retain);
  Status CurrentStatus() const;
  const PublishSettings& Settings() const { return settings_; }

 private:
  struct Unconfirmed {
    int mid;
    Outgoing message;
  };

  void Begin();
  void ConnectTo(const std::string& address);
  void Lost(const std::string& why);
  void ScheduleBatch();
  void SendBatch();
  void Drain();
  void AfterIo();
  void OnReadable();
  void OnWritable();
  void Tick();
  void DropClient();

  static void OnConnect(struct mosquitto*, void* self, int rc);
  static void OnDisconnect(struct mosquitto*, void* self, int rc);
  static void OnPublish(struct mosquitto*, void* self, int mid);

  PublishSettings settings_;
  Outbox outbox_;
  std::deque<Unconfirmed> unconfirmed_;
  struct mosquitto* client_ = nullptr;
  int watch_ = 0;
  int timer_ = 0;
  State state_ = State::Waiting;
  std::string address_;       // resolved once; a new resolution follows a failed attempt
  double since_ = 0;          // start of the current attempt
  double nextAttempt_ = 0;
  double backoff_ = 0;
  long delivered_ = 0;
  long refused_ = 0;
  std::string detail_;
  unsigned id_ = 0;  // lets a late host lookup or batch find out whether its link still exists
  bool batchDue_ = false;
};

}  // namespace vemo
