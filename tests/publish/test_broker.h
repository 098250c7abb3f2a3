// A mosquitto broker of the test's own on a free loopback port, with persistent sessions
// so that a subscriber keeps its subscription when the broker is stopped and started again.
#pragma once

#include <sys/types.h>
#include <string>

#include "publish/broker_under_test.h"

class TestBroker : public BrokerUnderTest {
 public:
  // dir: a folder for the configuration, the log and the persistence file. more: lines
  // added to the configuration (further listeners, a password file).
  explicit TestBroker(const std::string& dir, const std::string& more = "");
  ~TestBroker() override;
  // Starts the broker and waits until it accepts connections; false when it did not.
  bool Start() override;
  void Stop() override;
  int port() const override { return port_; }
  int tlsPort() const override { return tlsPort_; }
  std::string certificates() const override { return dir_; }
  std::string log() const override;
  // Adds the TLS listener and the user of a secured broker (before Start).
  bool Secure();

  // A loopback port that nothing listens on right now.
  static int FreePort();
  // True when something takes connections on the loopback port.
  static bool Accepts(int port);

 private:
  std::string dir_;
  int port_;
  int tlsPort_ = 0;
  pid_t pid_ = -1;
};
