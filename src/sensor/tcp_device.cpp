// The TCP implementation of a link's device: a client conversation with the sensor.
#include <algorithm>
#include <cmath>

#include "platform/tcp.h"
#include "sensor/link.h"
#include "sensor/link_device.h"

namespace vemo {

namespace {

constexpr double kFirstRetryPause = 0.5;  // then twice as long each time, up to
// A sensor back on the network rejoins within 2 s: every second it is away is a second
// not recorded, and an attempt at a peer that is not there costs one connect.
constexpr double kLongestRetryPause = 2.0;

int TcpEvent(unsigned handle, int event, int, void* data) {
  const int slot = SlotOfEventData(data);
  if (slot < 0 || !LinkHoldsConversation(slot, handle)) return 0;
  if (event == TCP_DATAREADY)
    LinkDataArrived(slot);
  else if (event == TCP_DISCONNECT)
    LinkDeviceLost(slot);
  return 0;
}

class TcpDevice : public LinkDevice {
 public:
  explicit TcpDevice(unsigned handle) : handle_(handle) { SetTCPDisconnectMode(handle, TCP_AUTO_DISCONNECT); }
  // A conversation the sensor ended is gone already; closing it again does nothing.
  ~TcpDevice() override { DisconnectFromTCPServer(handle_); }
  int write(const unsigned char* data, int size, int timeoutMs) override {
    return ClientTCPWrite(handle_, data, std::size_t(size), timeoutMs);
  }
  int read(unsigned char* data, int size) override { return ClientTCPRead(handle_, data, std::size_t(size), 0); }
  bool emptiedByShortRead() const override { return true; }
  void readInBatches(double seconds) override { SetTCPReadBatching(handle_, seconds); }
  unsigned conversation() const override { return handle_; }

 private:
  unsigned handle_;
};

class Tcp : public DeviceEndpoint {
 public:
  Tcp(std::string host, int port, int timeoutMs) : host_(std::move(host)), port_(port), timeoutMs_(timeoutMs) {}
  ~Tcp() override { cancelReopen(); }

  int open(int slot, std::unique_ptr<LinkDevice>& device) override {
    // Opening the scope's conversation drops every monitoring conversation too.
    if (slot == 0) DisconnectTcpIp();
    unsigned h = 0;
    const int result = ConnectToTCPServer(&h, port_, host_.c_str(), TcpEvent, SlotAsEventData(slot), timeoutMs_);
    if (result < 0) return result;
    device = std::make_unique<TcpDevice>(h);
    return 0;
  }
  void reopen(int slot) override {
    slot_ = slot;
    unsigned h = 0;
    if (ConnectToTCPServerAsync(&h, port_, host_.c_str(), ReopenEvent, this, timeoutMs_) < 0) {
      LinkReopened(slot, nullptr);
      return;
    }
    connecting_ = h;
  }
  void cancelReopen() override {
    if (connecting_) DisconnectFromTCPServer(connecting_);
    connecting_ = 0;
  }
  double retryPause(int failures) const override {
    return std::min(kFirstRetryPause * std::pow(2.0, failures), kLongestRetryPause);
  }
  std::string errorText(int code) const override { return TcpErrorText(code); }
  bool renewedWhenSilent() const override { return true; }

 private:
  // The events of a conversation that a reopening started; once open, they are a link's
  // ordinary ones.
  static int ReopenEvent(unsigned handle, int event, int error, void* data) {
    Tcp* self = static_cast<Tcp*>(data);
    if (event != TCP_CONNECTED && event != TCP_CONNECT_FAILED)
      return TcpEvent(handle, event, error, SlotAsEventData(self->slot_));
    if (handle != self->connecting_) return 0;
    self->connecting_ = 0;
    LinkReopened(self->slot_, event == TCP_CONNECTED ? std::make_unique<TcpDevice>(handle) : nullptr);
    return 0;
  }

  std::string host_;
  int port_;
  int timeoutMs_;
  int slot_ = 0;
  unsigned connecting_ = 0;  // handle of a reopening in progress
};

}  // namespace

std::unique_ptr<DeviceEndpoint> TcpEndpoint(const std::string& host, int port, int connectTimeoutMs) {
  return std::make_unique<Tcp>(host, port, connectTimeoutMs);
}

}  // namespace vemo
