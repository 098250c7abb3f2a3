#include "publish/broker_link.h"

#include <mosquitto.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "platform/socket_watch.h"
#include "platform/timeutil.h"
#include "platform/ui_runtime.h"
#include "publish/messages.h"

namespace vemo {

namespace {
constexpr int kKeepAliveSeconds = 30;
constexpr double kTickSeconds = 0.05;
constexpr double kConnectTimeout = 10;
constexpr double kFirstPause = 0.25;
constexpr double kLongestPause = 8;
constexpr double kBatchSeconds = 0.005;

std::unordered_map<unsigned, BrokerLink*>& Links() {
  static std::unordered_map<unsigned, BrokerLink*> links;
  return links;
}
unsigned g_nextId = 1;

void InitLibraryOnce() {
  static const bool done = [] {
    mosquitto_lib_init();
    return true;
  }();
  (void)done;
}

std::string ErrorText(int rc) {
  return rc == MOSQ_ERR_ERRNO ? std::strerror(errno) : mosquitto_strerror(rc);
}

// Errors about one message rather than the connection: the message is refused, the link stays.
bool IsMessageError(int rc) {
  return rc == MOSQ_ERR_INVAL || rc == MOSQ_ERR_PAYLOAD_SIZE || rc == MOSQ_ERR_MALFORMED_UTF8 ||
         rc == MOSQ_ERR_OVERSIZE_PACKET || rc == MOSQ_ERR_QOS_NOT_SUPPORTED;
}
}  // namespace

BrokerLink::BrokerLink(const PublishSettings& settings, std::size_t capacity)
    : settings_(settings), outbox_(capacity), id_(g_nextId++) {
  InitLibraryOnce();
  Links()[id_] = this;
  timer_ = NewRepeatingTimer(kTickSeconds, [this] { Tick(); });
  Begin();
}

BrokerLink::~BrokerLink() {
  Links().erase(id_);
  DiscardRepeatingTimer(timer_);
  if (client_ && state_ == State::Connected) {
    const std::string offline = "offline";
    mosquitto_publish(client_, nullptr, StatusTopic(settings_.EffectivePrefix()).c_str(),
                      int(offline.size()), offline.data(), settings_.qos, true);
    mosquitto_disconnect(client_);
  }
  DropClient();
}

void BrokerLink::Begin() {
  since_ = Timer();
  if (!address_.empty() || IsNumericAddress(settings_.host)) {
    ConnectTo(address_.empty() ? settings_.host : address_);
    return;
  }
  state_ = State::Resolving;
  const unsigned id = id_;
  ResolveHostName(settings_.host, [id](const std::string& address, const std::string& error) {
    auto it = Links().find(id);
    if (it == Links().end() || it->second->state_ != State::Resolving) return;
    BrokerLink* self = it->second;
    if (address.empty()) {
      self->Lost("cannot resolve " + self->settings_.host + ": " + error);
      return;
    }
    // A certificate is checked against the name, so TLS connects by name (the system's
    // resolver has just answered for it); a plain connection goes to the address.
    self->address_ = self->settings_.tls ? self->settings_.host : address;
    self->ConnectTo(self->address_);
  });
}

void BrokerLink::ConnectTo(const std::string& address) {
  // A fresh client for every attempt: what the last connection left unconfirmed is in
  // unconfirmed_ and goes out again from the outbox, in order, exactly once from here.
  DropClient();
  state_ = State::Connecting;
  since_ = Timer();
  client_ = mosquitto_new(settings_.EffectiveClientId().c_str(), true, this);
  if (!client_) {
    Lost("cannot create the MQTT client");
    return;
  }
  mosquitto_connect_callback_set(client_, OnConnect);
  mosquitto_disconnect_callback_set(client_, OnDisconnect);
  mosquitto_publish_callback_set(client_, OnPublish);
  mosquitto_int_option(client_, MOSQ_OPT_SEND_MAXIMUM, kWindow);
  const std::string statusTopic = StatusTopic(settings_.EffectivePrefix());
  int rc = mosquitto_will_set(client_, statusTopic.c_str(), 7, "offline", settings_.qos, true);
  if (rc == MOSQ_ERR_SUCCESS && !settings_.userName.empty())
    rc = mosquitto_username_pw_set(client_, settings_.userName.c_str(),
                                   settings_.password.empty() ? nullptr : settings_.password.c_str());
  if (rc == MOSQ_ERR_SUCCESS && settings_.tls)
    rc = mosquitto_tls_set(client_, settings_.caFile.c_str(), nullptr, nullptr, nullptr, nullptr);
  if (rc == MOSQ_ERR_SUCCESS) rc = mosquitto_connect_async(client_, address.c_str(), settings_.port, kKeepAliveSeconds);
  if (rc != MOSQ_ERR_SUCCESS) {
    Lost(ErrorText(rc));
    return;
  }
  const int fd = mosquitto_socket(client_);
  if (fd < 0) {
    Lost("no socket");
    return;
  }
  watch_ = NewSocketWatch(fd, [this] { OnReadable(); }, [this] { OnWritable(); });
  AfterIo();
}

void BrokerLink::DropClient() {
  if (watch_) DiscardSocketWatch(watch_);
  watch_ = 0;
  if (client_) mosquitto_destroy(client_);
  client_ = nullptr;
}

void BrokerLink::Lost(const std::string& why) {
  if (state_ == State::Waiting) return;
  if (watch_) DiscardSocketWatch(watch_);
  watch_ = 0;  // the client itself goes at the next attempt, never inside its own callback
  detail_ = why;
  // Unconfirmed messages go back to the head of the outbox, in their order.
  for (auto it = unconfirmed_.rbegin(); it != unconfirmed_.rend(); ++it) outbox_.PushFront(std::move(it->message));
  unconfirmed_.clear();
  backoff_ = backoff_ == 0 ? kFirstPause : std::min(2 * backoff_, kLongestPause);
  nextAttempt_ = Timer() + backoff_;
  state_ = State::Waiting;
  if (!IsNumericAddress(settings_.host)) address_.clear();  // look the name up again
}

void BrokerLink::Publish(const std::string& topic, std::string_view payload, bool retain) {
  outbox_.Push({topic, std::string(payload), retain});
  ScheduleBatch();
}

// Messages leave in batches a few milliseconds apart, written with the socket corked: one
// TCP segment and one wake-up of the broker for many messages instead of one each.
void BrokerLink::ScheduleBatch() {
  if (batchDue_ || state_ != State::Connected || outbox_.Empty() || int(unconfirmed_.size()) >= kWindow) return;
  batchDue_ = true;
  PostDelayedCall(
      [](void* id) {
        const auto it = Links().find(unsigned(reinterpret_cast<std::uintptr_t>(id)));
        if (it != Links().end()) it->second->SendBatch();
      },
      reinterpret_cast<void*>(std::uintptr_t(id_)), kBatchSeconds);
}

void BrokerLink::SendBatch() {
  batchDue_ = false;
  if (state_ != State::Connected || !watch_) return;
  const int watch = watch_;
  SetSocketWatchCorked(watch, true);
  Drain();
  SetSocketWatchCorked(watch, false);
}

void BrokerLink::Drain() {
  if (state_ != State::Connected) return;
  while (!outbox_.Empty() && int(unconfirmed_.size()) < kWindow) {
    const Outgoing& m = outbox_.Front();
    int mid = 0;
    const int rc = mosquitto_publish(client_, &mid, m.topic.c_str(), int(m.payload.size()), m.payload.data(),
                                     settings_.qos, m.retain);
    if (rc == MOSQ_ERR_SUCCESS) {
      unconfirmed_.push_back({mid, std::move(outbox_.Front())});
      outbox_.Pop();
      continue;
    }
    if (IsMessageError(rc)) {
      ++refused_;
      detail_ = std::string("a message was refused: ") + mosquitto_strerror(rc);
      outbox_.Pop();
      continue;
    }
    Lost(ErrorText(rc));
    return;
  }
  if (watch_) SetSocketWatchWritable(watch_, mosquitto_want_write(client_));
}

void BrokerLink::AfterIo() {
  ScheduleBatch();
  if (watch_ && client_) SetSocketWatchWritable(watch_, mosquitto_want_write(client_));
}

void BrokerLink::OnReadable() {
  const int rc = mosquitto_loop_read(client_, 1);
  if (rc != MOSQ_ERR_SUCCESS) Lost(rc == MOSQ_ERR_CONN_LOST ? "the broker closed the connection" : ErrorText(rc));
  else AfterIo();
}

void BrokerLink::OnWritable() {
  const int rc = mosquitto_loop_write(client_, 1);
  if (rc != MOSQ_ERR_SUCCESS) Lost(ErrorText(rc));
  else AfterIo();
}

void BrokerLink::Tick() {
  const double now = Timer();
  if (state_ == State::Waiting) {
    if (now >= nextAttempt_) Begin();
    return;
  }
  if (state_ == State::Connecting && now - since_ > kConnectTimeout) {
    Lost("the broker did not answer");
    return;
  }
  if (client_ && watch_) {
    const int rc = mosquitto_loop_misc(client_);
    if (rc != MOSQ_ERR_SUCCESS && state_ == State::Connected) Lost(ErrorText(rc));
    else AfterIo();
  }
}

void BrokerLink::OnConnect(struct mosquitto*, void* self, int rc) {
  auto* link = static_cast<BrokerLink*>(self);
  if (rc != 0) {
    link->Lost(std::string("the broker refused: ") + mosquitto_connack_string(rc));
    return;
  }
  link->state_ = State::Connected;
  link->backoff_ = 0;
  link->detail_.clear();
  link->outbox_.PushFront({StatusTopic(link->settings_.EffectivePrefix()), "online", true});
  // Sent after the library's callback returns (AfterIo), not from inside it.
}

void BrokerLink::OnDisconnect(struct mosquitto*, void* self, int rc) {
  auto* link = static_cast<BrokerLink*>(self);
  link->Lost(rc == 0 ? "disconnected" : "the connection was lost");
}

void BrokerLink::OnPublish(struct mosquitto*, void* self, int mid) {
  auto* link = static_cast<BrokerLink*>(self);
  auto& u = link->unconfirmed_;
  const auto it = std::find_if(u.begin(), u.end(), [mid](const Unconfirmed& x) { return x.mid == mid; });
  if (it == u.end()) return;
  u.erase(it);
  ++link->delivered_;
}

BrokerLink::Status BrokerLink::CurrentStatus() const {
  Status s;
  s.state = state_;
  s.queued = outbox_.Size() + unconfirmed_.size();
  s.dropped = outbox_.Dropped() + refused_;
  s.delivered = delivered_;
  s.retryIn = state_ == State::Waiting ? std::max(0.0, nextAttempt_ - Timer()) : 0;
  s.detail = detail_;
  return s;
}

}  // namespace vemo
