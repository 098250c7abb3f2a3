#include "publish/broker_link.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <unordered_map>

#include "platform/socket_watch.h"
#include "platform/timeutil.h"
#include "platform/ui_runtime.h"
#include "publish/broker_stream.h"
#include "publish/messages.h"
#include "publish/mqtt_packets.h"

namespace vemo {

namespace {
// Messages wait at most this long to leave: every turn wakes the broker and its subscribers,
// and a dashboard does not need them sooner.
constexpr double kTickSeconds = 0.05;
constexpr double kConnectTimeout = 10;
// What one turn reads at most: far more than the confirmations of a turn, and a broker that
// floods cannot make one turn long or the buffer large.
constexpr std::size_t kReadPerTurn = 64 * 1024;
constexpr double kFirstPause = 0.25;
constexpr double kLongestPause = 8;
constexpr const char* kOffline = "offline";

std::unordered_map<unsigned, BrokerLink*>& Links() {
  static std::unordered_map<unsigned, BrokerLink*> links;
  return links;
}
unsigned g_nextId = 1;

// Packet identifiers run from 1 to 65535 and round again; 0 is not one.
std::uint16_t NextPacketId(std::uint16_t* last) {
  if (++*last == 0) ++*last;
  return *last;
}
}  // namespace

BrokerLink::BrokerLink(const PublishSettings& settings, std::size_t capacity)
    : settings_(settings), outbox_(capacity), id_(g_nextId++) {
  Links()[id_] = this;
  timer_ = NewRepeatingTimer(kTickSeconds, [this] { Tick(); });
  Begin();
}

BrokerLink::~BrokerLink() {
  Links().erase(id_);
  DiscardRepeatingTimer(timer_);
  if (stream_ && state_ == State::Connected) {
    // The last word, as far as the socket takes it now: the program is closing.
    mqtt::AppendPublish(out_, StatusTopic(settings_.EffectivePrefix()), kOffline, settings_.qos, true,
                        NextPacketId(&nextPacketId_));
    mqtt::AppendDisconnect(out_);
    Flush();
  }
  DropStream();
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
    self->address_ = address;
    self->ConnectTo(address);
  });
}

void BrokerLink::ConnectTo(const std::string& address) {
  // A fresh stream for every attempt: what the last connection left unconfirmed is back in
  // the outbox and goes out again, in order, exactly once from here.
  DropStream();
  state_ = State::Connecting;
  since_ = Timer();
  stream_ = std::make_unique<BrokerStream>();
  // A certificate is checked against the name the settings give, whatever address it had.
  BrokerStream::Tls tls;
  tls.on = settings_.tls;
  tls.caFile = settings_.caFile;
  tls.systemAuthorities = settings_.systemCAs;
  tls.serverName = settings_.host;
  tls.certFile = settings_.certFile;
  tls.keyFile = settings_.keyFile;
  tls.keyPassphrase = settings_.keyPassphrase;
  tls.alpn = settings_.alpn;
  std::string why;
  const BrokerStream::Step step = stream_->Open(address, settings_.port, tls, &why);
  if (step == BrokerStream::Step::Failed) {
    Lost(why);
    return;
  }
  watch_ = NewSocketWatch(
      stream_->Socket(), [this] { OnReadable(); }, [this] { OnWritable(); });
  if (step == BrokerStream::Step::Ready)
    StreamReady();
  else
    WatchWrites();
}

// The stream is up: say who we are and wait for the broker's answer.
void BrokerLink::StreamReady() {
  const std::string statusTopic = StatusTopic(settings_.EffectivePrefix());
  mqtt::Connect c;
  const std::string clientId = settings_.EffectiveClientId();
  c.clientId = clientId;
  c.keepAliveSeconds = settings_.keepAliveSeconds;
  c.willTopic = statusTopic;
  c.willPayload = kOffline;
  c.willQos = settings_.qos;
  c.willRetain = true;
  c.userName = settings_.userName;
  c.password = settings_.password;
  mqtt::AppendConnect(out_, c);
  awaitingConnAck_ = true;
  if (Flush()) WatchWrites();
}

void BrokerLink::DropStream() {
  if (watch_) DiscardSocketWatch(watch_);
  watch_ = 0;
  stream_.reset();
  out_.clear();
  outSent_ = 0;
  qos0InOut_ = 0;
  answers_.Reset();
  awaitingConnAck_ = false;
  pingSent_ = 0;
}

void BrokerLink::Lost(const std::string& why) {
  if (state_ == State::Waiting) return;
  detail_ = why;
  // QoS 0 messages that had not left are gone with the connection: counted, not hidden.
  refused_ += qos0InOut_;
  DropStream();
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
}

// While connected, everything happens on the link's timer: the messages that came since
// leave together in one write, and the broker's confirmations, which come in many small
// pieces, are read in one go. A wake-up of the program for each would cost more than the
// work itself.
void BrokerLink::Exchange() {
  if (!ReadIn()) return;
  Drain();
  if (Flush()) WatchWrites();
}

// Reads what the broker sent and acts on it. False when the connection was given up.
bool BrokerLink::ReadIn() {
  std::string why;
  const bool open = stream_->Receive(&answers_.Buffer(), kReadPerTurn, &why);
  if (!TakePackets()) return false;  // what arrived before an end still counts
  if (open) return true;
  Lost(why);
  return false;
}

void BrokerLink::Drain() {
  // The last batch is not all written: the broker is slower than the sensors. The messages
  // wait in the outbox, whose bound counts what does not fit, not in an ever longer buffer.
  if (outSent_ < out_.size()) return;
  const int qos = settings_.qos;
  const double now = Timer();
  while (!outbox_.Empty() && (qos == 0 || int(unconfirmed_.size()) < kWindow)) {
    const Outgoing& m = outbox_.Front();
    std::string problem = mqtt::TopicProblem(m.topic);
    if (problem.empty()) {
      const std::uint16_t id = qos > 0 ? NextPacketId(&nextPacketId_) : 0;
      if (mqtt::AppendPublish(out_, m.topic, m.payload, qos, m.retain, id)) {
        if (qos == 0)
          ++qos0InOut_;
        else
          unconfirmed_.push_back({id, now, std::move(outbox_.Front())});
        outbox_.Pop();
        continue;
      }
      problem = "the message is too large";
    }
    ++refused_;
    detail_ = "a message was refused: " + problem;
    outbox_.Pop();
  }
}

// Hands the socket what it takes of the encoded packets. False when the connection broke
// (and is given up).
bool BrokerLink::Flush() {
  while (outSent_ < out_.size()) {
    std::string why;
    const long sent = stream_->Send(out_.data() + outSent_, out_.size() - outSent_, &why);
    if (sent < 0) {
      Lost(why);
      return false;
    }
    if (sent == 0) break;
    outSent_ += std::size_t(sent);
    lastSent_ = Timer();
  }
  if (outSent_ == out_.size()) {
    out_.clear();
    outSent_ = 0;
    delivered_ += qos0InOut_;
    qos0InOut_ = 0;
  }
  return true;
}

void BrokerLink::WatchWrites() {
  // A write that waits for the broker's data is tried again after the timer's next read;
  // watching for room meanwhile would wake the program without end on a writable socket.
  const bool pending = outSent_ < out_.size() && !(stream_ && stream_->WriteWantsRead());
  if (watch_) SetSocketWatchWritable(watch_, pending || (stream_ && stream_->WantsWrite()));
}

// The socket's readiness drives connecting; once connected, only a write the socket could
// not take at once waits for it.
void BrokerLink::OnReadable() {
  if (stream_ && state_ == State::Connecting) OnWritable();
}

void BrokerLink::OnWritable() {
  if (!stream_) return;
  if (state_ == State::Connecting && !awaitingConnAck_) {
    std::string why;
    const BrokerStream::Step step = stream_->Advance(&why);
    if (step == BrokerStream::Step::Failed)
      Lost(why);
    else if (step == BrokerStream::Step::Ready)
      StreamReady();
    else
      WatchWrites();
    return;
  }
  if (state_ == State::Connecting && !ReadIn()) return;  // the broker's answer to CONNECT
  if (stream_->WantsWrite()) {                           // TLS had to write before it could read on
    Exchange();
    return;
  }
  if (Flush()) WatchWrites();
}

// Acts on every whole packet that has arrived. False when the connection was given up.
bool BrokerLink::TakePackets() {
  using Kind = BrokerAnswers::Answer::Kind;
  BrokerAnswers::Answer a;
  while (answers_.Next(&a)) {
    if (a.kind == Kind::Fault) {
      Lost(a.fault);
      return false;
    }
    lastReceived_ = Timer();
    pingSent_ = 0;  // the broker is there
    if (a.kind == Kind::Accepted)
      Accepted();
    else if (a.kind == Kind::Confirmed)
      Confirmed(a.packetId);
  }
  return true;
}

void BrokerLink::Accepted() {
  awaitingConnAck_ = false;
  state_ = State::Connected;
  SetSocketWatchReadable(watch_, false);  // from now on read on the timer
  backoff_ = 0;
  detail_.clear();
  lastConfirmed_ = Timer();
  outbox_.PushFront({StatusTopic(settings_.EffectivePrefix()), "online", true});
}

void BrokerLink::Confirmed(int packetId) {
  auto& u = unconfirmed_;
  // The broker confirms in order; the search is for one that does not.
  auto it = !u.empty() && u.front().packetId == packetId
                ? u.begin()
                : std::find_if(u.begin(), u.end(), [packetId](const Unconfirmed& x) { return x.packetId == packetId; });
  if (it == u.end()) return;  // a stray or repeated confirmation: nothing to do
  u.erase(it);
  ++delivered_;
  lastConfirmed_ = Timer();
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
  if (state_ != State::Connected) return;
  Exchange();
  if (state_ == State::Connected) KeepAlive(now);
}

// Both ways: the broker must hear from the station within the interval, and the station
// must hear from the broker. Values flowing out prove nothing about a broker that neither
// reads nor answers (a pulled cable, a hung broker), so silence from its side is asked about
// too; a ping unanswered for half the interval more ends the connection, and what it left
// unconfirmed goes out again on the next one.
void BrokerLink::KeepAlive(double now) {
  const double interval = settings_.keepAliveSeconds;
  if (pingSent_ > 0) {
    if (now - pingSent_ > interval / 2) {
      char why[96];
      std::snprintf(why, sizeof why, "the broker stopped answering (nothing for %.0f s)", now - lastReceived_);
      Lost(why);
    }
    return;
  }
  if (now - lastReceived_ >= interval || now - lastSent_ >= interval) {
    mqtt::AppendPingRequest(out_);
    pingSent_ = now;
    if (Flush()) WatchWrites();
  }
}

BrokerLink::Status BrokerLink::CurrentStatus() const {
  Status s;
  s.state = state_;
  s.queued = outbox_.Size() + unconfirmed_.size();
  s.dropped = outbox_.Dropped() + refused_;
  s.delivered = delivered_;
  const double now = Timer();
  s.retryIn = state_ == State::Waiting ? std::max(0.0, nextAttempt_ - now) : 0;
  if (state_ == State::Connected && !unconfirmed_.empty())
    s.unconfirmedFor = now - std::max(lastConfirmed_, unconfirmed_.front().sentAt);
  s.detail = detail_;
  return s;
}

}  // namespace vemo
