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
LinkDataHook dataHooks[kLinkSlots] = {};
LinkReturnHook returnHooks[kLinkSlots] = {};
constexpr double kFirstRetryPause = 0.5;
constexpr double kLongestRetryPause = 8.0;
constexpr double kSerialLookPause = 0.5;

void TellData(int slot) {
  if (dataHooks[slot] && (links[slot].answers().framesQueued() > 0 || links[slot].answers().textExpected()))
    dataHooks[slot](slot);
}

Link* SlotOf(void* data) {
  const auto slot = std::intptr_t(data);
  return slot >= 0 && slot < kLinkSlots ? &links[slot] : nullptr;
}

void* DataOf(int slot) { return reinterpret_cast<void*>(std::intptr_t(slot)); }

// The program-wide variables of a slot's TCP conversation follow the link.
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
  if (event == COM_EVENT_DATA) {
    link->intake();
    TellData(link->slot());
  } else if (event == COM_EVENT_LOST) {
    link->lost();
  }
}

int TcpEvent(unsigned handle, int event, int, void* data) {
  Link* link = SlotOf(data);
  if (!link || link->kind() != Link::Kind::Tcp || link->handle() != handle) return 0;
  if (event == TCP_DATAREADY) {
    link->intake();
    TellData(link->slot());
  } else if (event == TCP_DISCONNECT) {
    link->lost();
  }
  return 0;
}

// The events of a conversation that a retry is opening.
int RetryTcpEvent(unsigned handle, int event, int, void* data);
}  // namespace

void SetLinkLostHook(int slot, LinkLostHook hook) {
  if (slot >= 0 && slot < kLinkSlots) lostHooks[slot] = hook;
}
void SetLinkDataHook(int slot, LinkDataHook hook) {
  if (slot >= 0 && slot < kLinkSlots) dataHooks[slot] = hook;
}
void SetLinkReturnHook(int slot, LinkReturnHook hook) {
  if (slot >= 0 && slot < kLinkSlots) returnHooks[slot] = hook;
}

int Link::slot() const { return int(this - links); }

void Link::forget() {
  if (kind_ == Kind::Tcp) MirrorTcp(slot(), 0, 0);
  kind_ = Kind::None;
  comPort_ = 0;
  handle_ = 0;
}

void Link::close() {
  ++retryToken_;
  retryPending_ = false;
  if (connecting_) {
    DisconnectFromTCPServer(connecting_);
    connecting_ = 0;
  }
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
  lastKind_ = Kind::Serial;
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
  SetTCPReadBatching(h, batchSeconds_);
  kind_ = Kind::Tcp;
  handle_ = h;
  lastKind_ = Kind::Tcp;
  lastHost_ = host;
  lastPort_ = port;
  lastTimeoutMs_ = timeoutMs;
  MirrorTcp(slot(), 1, h);
  return 0;
}

void Link::setRetry(bool on) {
  retry_ = on;
  if (!on && retryPending_) {
    ++retryToken_;
    retryPending_ = false;
    if (connecting_) DisconnectFromTCPServer(connecting_);
    connecting_ = 0;
  }
}

void Link::readInBatches(double seconds) {
  batchSeconds_ = seconds;
  if (kind_ == Kind::Tcp) SetTCPReadBatching(handle_, seconds);
}

void Link::scheduleRetry() {
  if (!retry_ || lastKind_ == Kind::None) return;
  retryPending_ = true;
  const int token = ++retryToken_;
  const int s = slot();
  const double pause = lastKind_ == Kind::Serial ? kSerialLookPause : retryPause_;
  PostDelayedCall([s, token] { links[s].retry(token); }, pause);
}

void Link::reopenLater() {
  if (kind_ == Kind::None) return;
  intake();
  if (kind_ == Kind::Serial) InstallComCallback(comPort_, nullptr, nullptr);
  else DisconnectFromTCPServer(handle_);
  const int port = comPort_;
  forget();
  comPort_ = port;
  retryPause_ = kFirstRetryPause;
  scheduleRetry();
}

void Link::retry(int token) {
  if (token != retryToken_ || !retryPending_ || kind_ != Kind::None) return;
  if (lastKind_ == Kind::Serial) {
    const int port = comPort_;
    if (OpenComConfig(port, "", 19200, COM_NO_PARITY, 8, 1, 1024, 1024) < 0) {
      scheduleRetry();
      return;
    }
    rx_.clear();
    kind_ = Kind::Serial;
    retryPending_ = false;
    InstallComCallback(port, ComEvent, DataOf(slot()));
    if (returnHooks[slot()]) returnHooks[slot()](slot());
    return;
  }
  unsigned h = 0;
  if (ConnectToTCPServerAsync(&h, lastPort_, lastHost_.c_str(), RetryTcpEvent, DataOf(slot()),
                              lastTimeoutMs_) < 0) {
    retryFailed(0);
    return;
  }
  connecting_ = h;
}

void Link::retryConnected(unsigned h) {
  if (h != connecting_) return;
  connecting_ = 0;
  retryPending_ = false;
  rx_.clear();
  SetTCPDisconnectMode(h, TCP_AUTO_DISCONNECT);
  SetTCPReadBatching(h, batchSeconds_);
  kind_ = Kind::Tcp;
  handle_ = h;
  MirrorTcp(slot(), 1, h);
  if (returnHooks[slot()]) returnHooks[slot()](slot());
}

void Link::retryFailed(unsigned h) {
  if (h != connecting_) return;
  connecting_ = 0;
  retryPause_ = std::min(retryPause_ * 2, kLongestRetryPause);
  scheduleRetry();
}

namespace {
int RetryTcpEvent(unsigned handle, int event, int, void* data) {
  Link* link = SlotOf(data);
  if (!link) return 0;
  if (event == TCP_CONNECTED) {
    // From now on the conversation's events are a link's ordinary ones.
    link->retryConnected(handle);
  } else if (event == TCP_CONNECT_FAILED) {
    link->retryFailed(handle);
  } else {
    return TcpEvent(handle, event, 0, data);
  }
  return 0;
}
}  // namespace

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
    rx_.append(chunk, std::size_t(got), WallClockMs());
    if (kind_ == Kind::Tcp && got < int(sizeof chunk)) return;  // the system had no more
  }
}

void Link::lost() {
  if (kind_ == Kind::None) return;
  intake();  // bytes that came before the end still count
  TellData(slot());
  if (kind_ == Kind::None) return;  // the data hook closed it
  if (kind_ == Kind::Serial) InstallComCallback(comPort_, nullptr, nullptr);
  const int port = comPort_;
  forget();
  comPort_ = port;
  retryPause_ = kFirstRetryPause;
  if (lostHooks[slot()]) lostHooks[slot()](slot());
  scheduleRetry();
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
