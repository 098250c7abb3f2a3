#include "sensor/sensor_link.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/serial.h"
#include "platform/tcp.h"
#include "platform/timeutil.h"
#include "platform/ui_runtime.h"
#include "sensor/frame_codec.h"
#include "sensor/link.h"

namespace vemo {

LinkTimes linkTimes;
Link links[kLinkSlots];

namespace {
LinkLostHook lostHooks[kLinkSlots] = {};

Link* SlotOf(void* data) {
  const auto slot = std::intptr_t(data);
  return slot >= 0 && slot < kLinkSlots ? &links[slot] : nullptr;
}

void* DataOf(int slot) { return reinterpret_cast<void*>(std::intptr_t(slot)); }

// The description's variables of a slot's TCP conversation follow the link.
void MirrorTcp(int slot, std::uint16_t open, unsigned handle) {
  if (slot == 0) {
    tcpcon = open;
    tcp_hconversation = handle;
  } else {
    sens[slot].tcpconSens = open;
    sens[slot].tcp_hconversationSens = handle;
  }
}

void ComEvent(int, int event, void* data) {
  Link* link = SlotOf(data);
  if (!link) return;
  if (event == COM_EVENT_DATA) link->intake();
  else if (event == COM_EVENT_LOST) link->lost();
}

int TcpEvent(unsigned handle, int event, int, void* data) {
  Link* link = SlotOf(data);
  if (!link || link->kind() != Link::Kind::Tcp || link->handle() != handle) return 0;
  if (event == TCP_DATAREADY) link->intake();
  else if (event == TCP_DISCONNECT) link->lost();
  return 0;
}
}  // namespace

void SetLinkLostHook(int slot, LinkLostHook hook) {
  if (slot >= 0 && slot < kLinkSlots) lostHooks[slot] = hook;
}

int Link::slot() const { return int(this - links); }

void Link::forget() {
  if (kind_ == Kind::Tcp) MirrorTcp(slot(), 0, 0);
  kind_ = Kind::None;
  comPort_ = 0;
  handle_ = 0;
}

void Link::close() {
  if (kind_ == Kind::Serial) {
    InstallComCallback(comPort_, nullptr, nullptr);
  } else if (kind_ == Kind::Tcp) {
    DisconnectFromTCPServer(handle_);
  }
  forget();
}

int Link::openSerial(int port) {
  close();
  // A port has one reader: a link that held it before has lost it.
  for (Link& other : links)
    if (&other != this && other.kind_ == Kind::Serial && other.comPort_ == port) other.forget();
  const int result = OpenComConfig(port, "", 19200, COM_NO_PARITY, 8, 1, 1024, 1024);
  rx_.clear();
  if (result < 0) return result;
  kind_ = Kind::Serial;
  comPort_ = port;
  InstallComCallback(port, ComEvent, DataOf(slot()));
  return 0;
}

int Link::openTcp(const std::string& host, int port, int timeoutMs) {
  close();
  rx_.clear();
  unsigned h = 0;
  const int result = ConnectToTCPServer(&h, port, host.c_str(), TcpEvent, DataOf(slot()), timeoutMs);
  if (result < 0) return result;
  SetTCPDisconnectMode(h, TCP_AUTO_DISCONNECT);
  kind_ = Kind::Tcp;
  handle_ = h;
  MirrorTcp(slot(), 1, h);
  return 0;
}

int Link::write(const unsigned char* data, int size, int tcpTimeoutMs) {
  switch (kind_) {
    case Kind::Serial: return ComWrt(comPort_, data, size);
    case Kind::Tcp: return ClientTCPWrite(handle_, data, std::size_t(size), tcpTimeoutMs);
    default: return kComPortNotOpen;
  }
}

void Link::discardInput() {
  intake();  // what the device holds is framed and counted as received before it goes
  rx_.clear();
}

void Link::intake() {
  unsigned char chunk[4096];
  for (;;) {
    int got = 0;
    if (kind_ == Kind::Serial) {
      const int queued = GetInQLen(comPort_);
      if (queued <= 0) return;
      got = ComRd(comPort_, chunk, std::min<int>(queued, sizeof chunk));
    } else if (kind_ == Kind::Tcp) {
      got = ClientTCPRead(handle_, chunk, sizeof chunk, 0);
    }
    if (got <= 0) return;
    bytesRead = got;
    rx_.append(chunk, std::size_t(got));
  }
}

void Link::lost() {
  if (kind_ == Kind::None) return;
  intake();  // bytes that came before the end still count
  if (kind_ == Kind::Serial) InstallComCallback(comPort_, nullptr, nullptr);
  forget();
  if (lostHooks[slot()]) lostHooks[slot()](slot());
}

bool AwaitOn(int slot, unsigned char* answer, bool text, const volatile unsigned short* cancelled) {
  Link& link = links[slot];
  AnswerQueue& rx = link.answers();
  const double start = Timer();
  for (;;) {
    link.intake();
    if (text ? rx.takeRaw(answer) : rx.take(answer)) return true;
    if (cancelled && *cancelled) return false;
    if (Timer() - start > linkTimes.reply) return false;
    ProcessSystemEventsUntil(start + linkTimes.reply);
  }
}

ExchangeResult Exchange(int slot, const unsigned char* frame, int bytes, Await kind, int echoWords,
                        const volatile unsigned short* cancelled) {
  ExchangeResult result;
  Link& link = links[slot];
  link.discardInput();
  if (slot == 0 && link.kind() == Link::Kind::Serial) FlushOutQ(link.comPort());
  const bool text = kind == Await::Text;
  link.answers().expectText(text);
  const int n = link.write(frame, bytes, int(linkTimes.writeTcp * 1000));
  result.written = n < 0 ? 0 : n;
  if (kind != Await::Nothing) result.answered = AwaitOn(slot, result.answer, text, cancelled);
  link.answers().expectText(false);
  if (kind == Await::Echo && result.answered) {
    result.echoed = result.answer[0] == kAnswerSyncHigh && result.answer[1] == kAnswerSyncLow;
    for (int i = 2; i <= 2 * echoWords - 1 && result.echoed; ++i)
      if (result.answer[i] != frame[i]) result.echoed = false;
  }
  return result;
}

}  // namespace vemo
