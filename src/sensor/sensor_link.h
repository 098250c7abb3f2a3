// One sensor slot's link: a device (sensor/link_device.h) and its answer queue. The link
// owns both; bytes are taken off the device as they arrive
// (so nothing piles up in the device and is cut there) and framed into whole answers. A
// device that goes away is reported once through the slot's lost hook.
#pragma once

#include <array>
#include <string>

#include "sensor/answer_framer.h"
#include "sensor/link_device.h"

namespace vemo {

// Times the exchanges wait, in seconds; the defaults are the sensor's. Tests shorten them.
struct LinkTimes {
  double reply = 3.0;           // for every answer
  double writeTcp = 2.0;        // for a frame to leave over TCP
  double connectTcp = 3.0;      // for a conversation to open
  double autoSendSettle = 0.1;  // after switching automatic sending off
  double calibSearchSettle = 0.4;
  double calibFinalSettle = 2.0;
};
extern LinkTimes linkTimes;

constexpr int kLinkSlots = 9;  // 0: scope and calibration; 1 to 8: monitored sensors

class Link {
 public:
  // Opens the device that `settings` name: 0 or the device's negative error code (errorText
  // tells it). Whatever the link held is closed first.
  int open(const LinkSettings& settings);
  // Closes the device; not reported as lost. Where it went stays known.
  void close();

  bool isOpen() const { return device_ != nullptr; }
  // The handle of the TCP conversation it holds, 0 when it holds none.
  unsigned conversation() const { return device_ ? device_->conversation() : 0; }
  std::string errorText(int code) const { return endpoint_ ? endpoint_->errorText(code) : std::string(); }
  // A device that stops answering is given up and opened anew (DeviceEndpoint).
  bool renewedWhenSilent() const { return endpoint_ && endpoint_->renewedWhenSilent(); }

  // Bytes written or a negative code.
  int write(const unsigned char* data, int size, int tcpTimeoutMs);
  // Drops what still waits to go out (a serial port's output queue).
  void flushOutput();
  // Forgets answers received so far and what the device still holds: a late answer must
  // not be taken for the next one. Counts stay.
  void discardInput();
  // Takes everything the device holds into the answer queue: reads until it has nothing
  // more.
  void intake();
  // The same, with what the system received but has not handed over yet (the end or pause
  // of a run: nothing may stay behind).
  void drain();
  AnswerQueue& answers() { return rx_; }
  const AnswerQueue& answers() const { return rx_; }

  // The device went away (called by the device's events).
  void lost();

  // While on, a lost link opens itself again: a TCP conversation after 0.5 s, then twice
  // as long up to 2 s between tries; a serial port as soon as its device is back (looked
  // for twice a second). Each return is told through the slot's return hook. It tries
  // what was opened last; close() and a new open end the tries.
  void setRetry(bool on);
  // A fast sender's answers are taken in batches of `seconds` (0: at each arrival); kept
  // across reconnections. A serial line keeps taking them at once.
  void readInBatches(double seconds);
  bool retrying() const { return retryPending_; }
  // Gives the link up now and tries again as after a loss, without telling the lost hook
  // (a sensor that stopped answering).
  void reopenLater();
  // Tries again, as after a loss, a link whose opening failed (a sensor not reachable yet).
  void retryOpen();
  // The end of a try (DeviceEndpoint::reopen): the device, or null when it failed.
  void reopened(std::unique_ptr<LinkDevice> device);

  int slot() const;

 private:
  void forget();
  void scheduleRetry();
  void retry(int token);

  // Declared first, destroyed last: a device may route its events through its endpoint.
  std::unique_ptr<DeviceEndpoint> endpoint_;
  std::unique_ptr<LinkDevice> device_;
  AnswerQueue rx_;

  bool retry_ = false;
  double batchSeconds_ = 0;
  bool retryPending_ = false;
  int retryFailures_ = 0;
  int retryToken_ = 0;  // a scheduled try counts only while this is unchanged
};

// Never destroyed: a link's device reaches the ports and conversations of the run-time,
// whose state may be gone when the program's statics are. CloseAllLinks ends them first.
extern std::array<Link, kLinkSlots>& links;

// Ends every link and its tries (the program's end): no device event comes afterwards.
void CloseAllLinks();

// Called once when slot's device goes away (a TCP conversation closed by the sensor, a
// serial device removed). One hook per slot, registered at start by whoever shows it.
using LinkLostHook = void (*)(int slot);
void SetLinkLostHook(int slot, LinkLostHook hook);
// Called when answers (or text bytes) have arrived on slot's link; nullptr removes it.
// Whoever is driven by a slot's answers registers here, instead of polling.
using LinkDataHook = void (*)(int slot);
void SetLinkDataHook(int slot, LinkDataHook hook);
// Called when a link that was lost has opened itself again (Link::setRetry).
using LinkReturnHook = void (*)(int slot);
void SetLinkReturnHook(int slot, LinkReturnHook hook);

// What an exchange on a slot's link brought.
struct ExchangeResult {
  bool answered = false;  // a whole answer (or text) came in time
  bool echoed = false;    // its words matched the frame's (when an echo was asked for)
  int written = 0;        // bytes of the frame that went out
  int missing = 0;        // bytes of the answer still missing: 0 when it came
  unsigned char answer[36] = {};
};

enum class Await { Nothing, Answer, Text, Echo };

// Writes `bytes` of `frame` to slot's link and awaits what `kind` asks for, processing
// events; an echo compares the answer's first `echoWords` words with the frame's (sync
// word excepted). What arrived before is forgotten first, so that a late answer is never
// taken for this one's; a frame that did not go out whole awaits nothing. `cancelled` (may
// be null) ends the wait at once when it becomes nonzero.
ExchangeResult Exchange(int slot, const unsigned char* frame, int bytes, Await kind, int echoWords = 0,
                        const volatile unsigned short* cancelled = nullptr);

}  // namespace vemo
