// The serial implementation of a link's device: a COM port at 19200 baud, 8N1.
#include <map>

#include "platform/serial.h"
#include "sensor/link.h"
#include "sensor/link_device.h"

namespace vemo {

namespace {

constexpr double kLookPause = 0.5;  // a lost port is looked for twice a second

int OpenPort(int port) { return OpenComConfig(port, "", 19200, COM_NO_PARITY, 8, 1, 1024, 1024); }

void ComEvent(int, int event, void* data) {
  const int slot = SlotOfEventData(data);
  if (slot < 0) return;
  if (event == COM_EVENT_DATA)
    LinkDataArrived(slot);
  else if (event == COM_EVENT_LOST)
    LinkDeviceLost(slot);
}

class SerialDevice;
// A port has one reader: the device that opened it last. One that held it before has lost
// it and stays quiet. Never destroyed: a device may outlive the statics of this file.
std::map<int, const SerialDevice*>& readers = *new std::map<int, const SerialDevice*>;

class SerialDevice : public LinkDevice {
 public:
  SerialDevice(int port, int slot) : port_(port) {
    readers[port] = this;
    InstallComCallback(port, ComEvent, SlotAsEventData(slot));
  }
  ~SerialDevice() override {
    if (!reads()) return;
    InstallComCallback(port_, nullptr, nullptr);  // the port itself stays open
    readers.erase(port_);
  }
  int write(const unsigned char* data, int size, int) override {
    return reads() ? ComWrt(port_, data, size) : kComPortNotOpen;
  }
  // Everything the port holds, up to `size`: not the queue length the port reports, which
  // stops at the input queue's size while a burst may hold more.
  int read(unsigned char* data, int size) override { return reads() ? ComRd(port_, data, size) : 0; }
  void flushOutput() override {
    if (reads()) FlushOutQ(port_);
  }
  void collectPending() override {
    if (reads()) ComTakePending(port_);
  }

 private:
  bool reads() const {
    const auto it = readers.find(port_);
    return it != readers.end() && it->second == this;
  }
  int port_;
};

class Serial : public DeviceEndpoint {
 public:
  explicit Serial(int port) : port_(port) {}
  int open(int slot, std::unique_ptr<LinkDevice>& device) override {
    const int result = OpenPort(port_);
    if (result < 0) return result;
    device = std::make_unique<SerialDevice>(port_, slot);
    return 0;
  }
  void reopen(int slot) override {
    std::unique_ptr<LinkDevice> device;
    open(slot, device);
    LinkReopened(slot, std::move(device));
  }
  double retryPause(int) const override { return kLookPause; }
  std::string errorText(int code) const override { return SerialErrorText(code); }
  bool renewedWhenSilent() const override { return false; }

 private:
  int port_;
};

}  // namespace

std::unique_ptr<DeviceEndpoint> SerialEndpoint(int comPort) { return std::make_unique<Serial>(comPort); }

}  // namespace vemo
