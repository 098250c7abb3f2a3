// RabbitMQ with its MQTT plugin, the second broker of the publishing tests: one node for the
// whole test program, started at its first use and ended when the program ends (or dies:
// it goes with its parent). It runs on loopback ports of its own, with its own data folder,
// Erlang port mapper and node name, so that it meets no other RabbitMQ on the machine.
#pragma once

#include <sys/types.h>
#include <string>
#include <vector>

#include "publish/broker_under_test.h"

class RabbitBroker : public BrokerUnderTest {
 public:
  // The program's node, started and waited for at the first call; nullptr when it did not
  // come up within its time (the reason in *why).
  static RabbitBroker* Shared(std::string* why);

  // Stop and Start put the node into maintenance and out of it: every client connection is
  // closed and the listeners suspended, as fast as mosquitto stops, with the sessions and
  // retained messages kept.
  bool Start() override;
  void Stop() override;
  int port() const override { return port_; }
  int tlsPort() const override { return tlsPort_; }
  std::string certificates() const override { return dir_; }
  std::string log() const override;

 private:
  RabbitBroker() = default;
  bool Launch(std::string* why);
  bool Control(const char* tool, const char* command);
  void End();

  std::string dir_;
  std::string node_;
  std::vector<std::string> env_;  // for the node and its tools
  int port_ = 0;
  int tlsPort_ = 0;
  int epmdPort_ = 0;
  int distPort_ = 0;
  pid_t epmd_ = -1;
  pid_t node_pid_ = -1;
  bool stopped_ = false;
};
