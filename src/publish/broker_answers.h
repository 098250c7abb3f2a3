// What the broker's packets mean to a publishing client, taken one after another from the
// bytes received: the connection's acceptance, confirmations and ping answers. Anything
// else ends the connection at once with its reason, so that a broker gone wrong is named
// rather than waited for. A publisher only ever receives packets of a few bytes: the
// bytes held never exceed one read and one packet of at most kLargestPacket.
#pragma once

#include <cstddef>
#include <string>

namespace vemo {

class BrokerAnswers {
 public:
  static constexpr std::size_t kLargestPacket = 64 * 1024;

  struct Answer {
    enum class Kind { Accepted, Confirmed, Pong, Fault };
    Kind kind = Kind::Fault;
    int packetId = 0;   // Confirmed: the message it confirms
    std::string fault;  // Fault: why the connection must end
  };

  // Where the bytes received go; Next takes them from here.
  std::string& Buffer() { return in_; }
  // The next answer of the bytes so far; false while they hold no whole packet. After a
  // Fault the rest is not looked at.
  bool Next(Answer* answer);
  // A new connection: nothing held, the broker's acceptance awaited.
  void Reset();
  bool Accepted() const { return accepted_; }
  std::size_t Held() const { return in_.size() - at_; }

 private:
  std::string in_;
  std::size_t at_ = 0;
  bool accepted_ = false;
  bool failed_ = false;
};

}  // namespace vemo
