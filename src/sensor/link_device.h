// A link's device behind one interface: a serial port or a TCP conversation. Only their two
// implementations (serial_device.cpp, tcp_device.cpp) and EndpointFor know which is which;
// the link, the exchanges and the run talk to the interface.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace vemo {

// Where a link goes, as the panels hold it: the interface selector and its address.
struct LinkSettings {
  std::uint16_t protocol = 0;  // 0 = RS-232, 1 = TCP/IP
  int comPort = 1;
  std::string host;
  int port = 0;
};

// An open device. Destroying it closes it: no event of it comes afterwards.
class LinkDevice {
 public:
  virtual ~LinkDevice() = default;
  // Bytes written or a negative code; a conversation waits up to timeoutMs for them to leave.
  virtual int write(const unsigned char* data, int size, int timeoutMs) = 0;
  // Up to `size` of the bytes it holds now: their count, 0 when none, negative on an error.
  virtual int read(unsigned char* data, int size) = 0;
  // True when a read that returns fewer bytes than asked for has taken all there was (a
  // stream socket): the next read would only say so.
  virtual bool emptiedByShortRead() const { return false; }
  // Drops what still waits to go out (a serial port's output queue).
  virtual void flushOutput() {}
  // Makes everything the system received so far readable now (a serial port's bytes not yet
  // taken from the system); a conversation's are readable already.
  virtual void collectPending() {}
  // Hands arrivals over at most every `seconds` (0: at once), where the device can gather
  // them: a fast sender then wakes the program once per batch, not once per answer.
  virtual void readInBatches(double /*seconds*/) {}
  // The handle of a TCP conversation, 0 for any other device (the program-wide connected
  // flags follow it).
  virtual unsigned conversation() const { return 0; }
};

// Opens devices at one place: the first time, and again after a loss.
class DeviceEndpoint {
 public:
  virtual ~DeviceEndpoint() = default;  // ends a reopening in progress
  // 0 and the device for `slot`, or the negative error code.
  virtual int open(int slot, std::unique_ptr<LinkDevice>& device) = 0;
  // Opens again after a loss; ends in LinkReopened(slot, ...), at once or later.
  virtual void reopen(int slot) = 0;
  // Ends a reopening in progress: no LinkReopened follows.
  virtual void cancelReopen() {}
  // Seconds before the next try, after `failures` tries failed.
  virtual double retryPause(int failures) const = 0;
  // The text of an opening error code.
  virtual std::string errorText(int code) const = 0;
  // A device that stops answering is given up and opened anew: a conversation can be dead
  // without its end being told. A serial line stays.
  virtual bool renewedWhenSilent() const = 0;
};

// The endpoint the settings name (the one place that tells RS-232 from TCP/IP).
std::unique_ptr<DeviceEndpoint> EndpointFor(const LinkSettings& settings, int connectTimeoutMs);
std::unique_ptr<DeviceEndpoint> SerialEndpoint(int comPort);
std::unique_ptr<DeviceEndpoint> TcpEndpoint(const std::string& host, int port, int connectTimeoutMs);

// The devices' events, routed to slot's link.
void LinkDataArrived(int slot);
void LinkDeviceLost(int slot);
// The end of a reopening: the device, or null when the try failed.
void LinkReopened(int slot, std::unique_ptr<LinkDevice> device);
// Whether slot's link holds the conversation `handle` (events of an older one are stale).
bool LinkHoldsConversation(int slot, unsigned handle);

// A slot as the data of a device's events, and back (-1 when it names none).
void* SlotAsEventData(int slot);
int SlotOfEventData(void* data);

}  // namespace vemo
