// The far end of a station's connection that the test scripts: it accepts, reads what the
// station sends, and answers as a broker would, or would not. Driven from the test's own
// pump loop, on the same thread as the link.
#pragma once

#include <string>
#include <vector>

class FakeBroker {
 public:
  FakeBroker();  // listens on a free loopback port
  ~FakeBroker();
  FakeBroker(const FakeBroker&) = delete;
  FakeBroker& operator=(const FakeBroker&) = delete;

  int port() const { return port_; }
  bool Listening() const { return listener_ >= 0; }
  // Accepts the station's connection and reads its CONNECT; false when none came in time.
  bool AcceptConnect(double seconds = 5);
  void Send(const std::string& bytes);
  // Takes what the station sent since; answers each PINGREQ when answerPings and confirms
  // each QoS 1 PUBLISH when confirm. Returns the payloads of the PUBLISH packets it held.
  std::vector<std::string> Serve(bool answerPings, bool confirm = false);
  void CloseConnection();

 private:
  int listener_ = -1;
  int peer_ = -1;
  int port_ = 0;
  std::string in_;
};
