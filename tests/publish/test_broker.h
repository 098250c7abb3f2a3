// A mosquitto broker of the test's own on a free loopback port, with persistent sessions
// so that a subscriber keeps its subscription when the broker is stopped and started again.
#pragma once

#include <string>
#include <sys/types.h>

class TestBroker {
 public:
  // dir: a folder for the configuration, the log and the persistence file. more: lines
  // added to the configuration (further listeners, a password file).
  explicit TestBroker(const std::string& dir, const std::string& more = "");
  ~TestBroker();
  // Starts the broker and waits until it accepts connections; false when it did not.
  bool Start();
  void Stop();
  int port() const { return port_; }
  std::string log() const;

  // A loopback port that nothing listens on right now.
  static int FreePort();

 private:
  std::string dir_;
  int port_;
  pid_t pid_ = -1;
};
