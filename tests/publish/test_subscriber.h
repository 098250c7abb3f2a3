// A subscriber on its own client thread (the test's, not the program's), with a persistent
// session: it keeps receiving across a broker restart. Collects every message it gets.
#pragma once

#include <mutex>
#include <string>
#include <vector>

struct mosquitto;

struct Received {
  std::string topic;
  std::string payload;
  bool retained = false;
};

class TestSubscriber {
 public:
  // liveOnly: the messages the broker kept (retained) and hands over at subscription are
  // left out.
  TestSubscriber(int port, const std::string& topicFilter, const std::string& clientId, bool liveOnly = false);
  ~TestSubscriber();
  // True once the broker has confirmed the subscription.
  bool Subscribed() const;
  std::vector<Received> Messages() const;
  std::vector<Received> MessagesOn(const std::string& topic) const;

 private:
  static void OnConnect(mosquitto*, void* self, int rc);
  static void OnSubscribe(mosquitto*, void* self, int, int, const int*);
  static void OnMessage(mosquitto*, void* self, const struct mosquitto_message* m);

  std::string filter_;
  bool liveOnly_;
  mosquitto* client_ = nullptr;
  mutable std::mutex mutex_;
  std::vector<Received> messages_;
  bool subscribed_ = false;
};
