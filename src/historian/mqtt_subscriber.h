// The historian's side of MQTT 3.1.1 over TCP, or TLS where the plant secures its broker: one connection with a
// session the broker keeps (clean session 0), subscriptions at QoS 1, messages handed to
// the caller and acknowledged only when the caller says so. Keep-alive both ways; input
// bounded; every wait bounded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "historian/tls_channel.h"

namespace vemo::historian {

struct BrokerSettings {
  std::string host = "localhost";
  int port = 1883;
  std::string clientId;
  std::string user;
  std::string password;  // never logged
  int keepAliveSeconds = 30;
  // The historian keeps its session (what came while it was away waits for it); a live view
  // starts clean.
  bool cleanSession = false;
  TlsSettings tls;
};

struct BrokerMessage {
  std::string topic;
  std::string payload;
  int qos = 0;
  bool retain = false;
  std::uint16_t packetId = 0;  // to acknowledge, QoS 1 only
};

class MqttSubscriber {
 public:
  ~MqttSubscriber() { Close(); }
  // Connects, logs in with a kept session and subscribes to `filters` at QoS 1; "" or why
  // not (then closed). *sessionPresent: the broker had kept the session.
  std::string Connect(const BrokerSettings& settings, const std::vector<std::string>& filters,
                      bool* sessionPresent = nullptr);
  bool connected() const { return fd_ >= 0; }
  // Waits up to timeoutMs for messages and appends those that came (first those that came
  // while Connect waited for its answers); sends a PINGREQ when
  // one is due. "" or why the connection ended (then closed).
  std::string Poll(int timeoutMs, std::vector<BrokerMessage>* out);
  // Acknowledges QoS 1 messages, all in one send; "" or why the connection ended.
  std::string Acknowledge(const std::vector<std::uint16_t>& packetIds);
  void Close();

 private:
  std::string Send(const std::string& bytes);
  // Reads what is there (waiting up to timeoutMs) and takes the whole packets; "" or why not.
  std::string Receive(int timeoutMs, std::vector<BrokerMessage>* out);
  std::string Take(std::vector<BrokerMessage>* out);
  std::string Fail(const std::string& why);

  std::vector<BrokerMessage> queued_;  // came with the log-in, before the SUBACK

  int fd_ = -1;
  TlsChannel tls_;
  int keepAliveMs_ = 30000;
  long long lastSentMs_ = 0, lastReceivedMs_ = 0;
  bool pingOut_ = false;
  std::string in_;
  std::string out_;
  // What Connect waits for.
  bool connAck_ = false, sessionPresent_ = false;
  int connAckCode_ = -1;
  int subAckId_ = -1;
  std::string subAckCodes_;
};

}  // namespace vemo::historian
