/*
 * Runs a mosquitto client on the library's own network thread and gathers what arrives for one
 * topic filter. The constructor returns before the connection is up: a successful connect leads to
 * the subscribe request, its acknowledgement sets subscribed_, and messages then go into
 * messages_. The callbacks run on the client thread, so mutex_ guards both members.
 */
#include "publish/test_subscriber.h"

#include <mosquitto.h>

TestSubscriber::TestSubscriber(int port, const std::string& topicFilter, const std::string& clientId, bool liveOnly)
    : filter_(topicFilter), liveOnly_(liveOnly) {
  mosquitto_lib_init();
  client_ = mosquitto_new(clientId.c_str(), false, this);
  mosquitto_connect_callback_set(client_, OnConnect);
  mosquitto_subscribe_callback_set(client_, OnSubscribe);
  mosquitto_message_callback_set(client_, OnMessage);
  mosquitto_reconnect_delay_set(client_, 1, 1, false);
  mosquitto_connect_async(client_, "127.0.0.1", port, 30);
  mosquitto_loop_start(client_);
}

TestSubscriber::~TestSubscriber() {
  mosquitto_disconnect(client_);
  mosquitto_loop_stop(client_, true);
  mosquitto_destroy(client_);
}

void TestSubscriber::OnConnect(mosquitto* m, void* self, int rc) {
  // Subscribing here, not in the constructor, repeats the request after a reconnect.
  if (rc == 0) mosquitto_subscribe(m, nullptr, static_cast<TestSubscriber*>(self)->filter_.c_str(), 1);
}

void TestSubscriber::OnSubscribe(mosquitto*, void* self, int, int, const int*) {
  auto* s = static_cast<TestSubscriber*>(self);
  std::lock_guard<std::mutex> lock(s->mutex_);
  s->subscribed_ = true;
}

void TestSubscriber::OnMessage(mosquitto*, void* self, const mosquitto_message* m) {
  auto* s = static_cast<TestSubscriber*>(self);
  if (s->liveOnly_ && m->retain) return;
  std::lock_guard<std::mutex> lock(s->mutex_);
  s->messages_.push_back(
      {m->topic, std::string(static_cast<const char*>(m->payload), std::size_t(m->payloadlen)), m->retain});
}

bool TestSubscriber::Subscribed() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return subscribed_;
}

std::vector<Received> TestSubscriber::Messages() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return messages_;
}

std::vector<Received> TestSubscriber::MessagesOn(const std::string& topic) const {
  std::vector<Received> out;
  // Messages() locks mutex_ and returns a copy; locking here as well would deadlock, as std::mutex
  // is not recursive.
  for (const Received& r : Messages())
    if (r.topic == topic) out.push_back(r);
  return out;
}
