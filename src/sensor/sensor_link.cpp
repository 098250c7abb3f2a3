/*
 * Runs the sensor links by slot: opens, closes and reopens their devices, moves arriving bytes
 * into answer queues and carries out exchanges of a frame and its answer. Device events enter
 * through LinkDataArrived(), LinkDeviceLost() and LinkReopened(), which pass them to the slot's
 * Link and, where one is registered, to a hook. With retrying on, a loss leads through
 * scheduleRetry() to a delayed retry(), and the endpoint reports the outcome to reopened(). The
 * retry token and the pending flag make outdated tries drop out.
 */
#include "sensor/sensor_link.h"

#include <algorithm>
#include <cstdint>

#include "platform/serial.h"  // kComPortNotOpen: the code of a link without a device
#include "platform/timeutil.h"
#include "platform/ui_runtime.h"
#include "sensor/frame_codec.h"
#include "sensor/link.h"

namespace vemo {

LinkTimes linkTimes;
std::array<Link, kLinkSlots>& links = *new std::array<Link, kLinkSlots>;

void CloseAllLinks() {
  for (Link& link : links) {
    // With retrying off, a later scheduleRetry() returns at once, so no new try can follow the
    // close.
    link.setRetry(false);
    link.close();
  }
}

namespace {
LinkLostHook lostHooks[kLinkSlots] = {};
LinkDataHook dataHooks[kLinkSlots] = {};
LinkReturnHook returnHooks[kLinkSlots] = {};

bool IsSlot(int slot) { return slot >= 0 && slot < kLinkSlots; }

void TellData(int slot) {
  if (dataHooks[slot] && (links[slot].answers().framesQueued() > 0 || links[slot].answers().textExpected()))
    dataHooks[slot](slot);
}

// The program-wide variables of a slot's TCP conversation follow the link.
void MirrorConversation(int slot, unsigned handle) {
  const std::uint16_t open = handle != 0;
  if (slot == 0) {
    tcpcon = open;
    tcp_hconversation = handle;
  } else {
    sens[slot].tcpconSens = open;
    sens[slot].tcp_hconversationSens = handle;
  }
}
}  // namespace

void* SlotAsEventData(int slot) { return reinterpret_cast<void*>(std::intptr_t(slot)); }
// Gives -1 for a number outside the slots, which the device callbacks take as a sign to ignore the
// event.
int SlotOfEventData(void* data) {
  const auto slot = std::intptr_t(data);
  return IsSlot(int(slot)) ? int(slot) : -1;
}

void LinkDataArrived(int slot) {
  links[slot].intake();
  TellData(slot);
}
void LinkDeviceLost(int slot) { links[slot].lost(); }
void LinkReopened(int slot, std::unique_ptr<LinkDevice> device) { links[slot].reopened(std::move(device)); }
// Handle 0 is refused because conversation() also gives 0 for a link that holds none.
bool LinkHoldsConversation(int slot, unsigned handle) {
  return IsSlot(slot) && handle != 0 && links[slot].conversation() == handle;
}

void SetLinkLostHook(int slot, LinkLostHook hook) {
  if (IsSlot(slot)) lostHooks[slot] = hook;
}
void SetLinkDataHook(int slot, LinkDataHook hook) {
  if (IsSlot(slot)) dataHooks[slot] = hook;
}
void SetLinkReturnHook(int slot, LinkReturnHook hook) {
  if (IsSlot(slot)) returnHooks[slot] = hook;
}

// The position in the array is the slot number, so this works only for a Link that is an element
// of `links`.
int Link::slot() const { return int(this - links.data()); }

void Link::forget() {
  device_.reset();
  MirrorConversation(slot(), 0);
}

void Link::close() {
  // The raised token turns a delayed call already posted into a no-op; cancelReopen() below ends a
  // connection attempt under way.
  ++retryToken_;
  retryPending_ = false;
  if (endpoint_) endpoint_->cancelReopen();
  forget();
}

int Link::open(const LinkSettings& settings) {
  close();
  endpoint_ = EndpointFor(settings, int(linkTimes.connectTcp * 1000));
  rx_.clear();
  // On failure device_ stays null but endpoint_ is kept, so errorText() and retryOpen() can still
  // use it.
  const int result = endpoint_->open(slot(), device_);
  if (device_) device_->readInBatches(batchSeconds_);
  MirrorConversation(slot(), conversation());
  return result;
}

void Link::setRetry(bool on) {
  retry_ = on;
  if (!on && retryPending_) {
    ++retryToken_;
    retryPending_ = false;
    endpoint_->cancelReopen();
  }
}

void Link::readInBatches(double seconds) {
  batchSeconds_ = seconds;
  if (device_) device_->readInBatches(seconds);
}

void Link::scheduleRetry() {
  if (!retry_ || !endpoint_) return;
  retryPending_ = true;
  const int token = ++retryToken_;
  const int s = slot();
  // Over TCP the pause is 0.5 s with no failure so far, 1 s after one and 2 s from the second on.
  // The call carries its token so that retry() can tell it from a newer one.
  PostDelayedCall([s, token] { links[s].retry(token); }, endpoint_->retryPause(retryFailures_));
}

void Link::reopenLater() {
  if (!device_) return;
  intake();
  forget();
  retryFailures_ = 0;
  scheduleRetry();
}

void Link::retryOpen() {
  if (device_ || retryPending_) return;
  retryFailures_ = 0;
  scheduleRetry();
}

void Link::retry(int token) {
  if (token != retryToken_ || !retryPending_ || device_) return;
  endpoint_->reopen(slot());
}

void Link::reopened(std::unique_ptr<LinkDevice> device) {
  if (!retryPending_ || device_) return;  // given up meanwhile
  if (!device) {
    // Counted before scheduling, because the next pause is computed from this number.
    ++retryFailures_;
    scheduleRetry();
    return;
  }
  retryPending_ = false;
  // The start of a frame cut off by the loss must not be joined to the new device's first bytes.
  rx_.clear();
  device_ = std::move(device);
  device_->readInBatches(batchSeconds_);
  MirrorConversation(slot(), conversation());
  if (returnHooks[slot()]) returnHooks[slot()](slot());
}

int Link::write(const unsigned char* data, int size, int tcpTimeoutMs) {
  return device_ ? device_->write(data, size, tcpTimeoutMs) : kComPortNotOpen;
}

void Link::flushOutput() {
  if (device_) device_->flushOutput();
}

void Link::discardInput() {
  intake();  // what the device holds is framed and counted as received before it goes
  rx_.clear();
}

void Link::intake() {
  unsigned char chunk[4096];
  // Over TCP a read of 100 bytes ends the loop, while one that fills all 4096 is followed by
  // another.
  while (device_) {
    const int got = device_->read(chunk, sizeof chunk);
    if (got <= 0) return;
    bytesRead = got;
    rx_.append(chunk, std::size_t(got), WallClockMs());
    // What comes after this read wakes the loop again.
    if (got < int(sizeof chunk) && device_ && device_->emptiedByShortRead()) return;
  }
}

void Link::drain() {
  if (device_) device_->collectPending();
  intake();
}

void Link::lost() {
  if (!device_) return;
  intake();  // bytes that came before the end still count
  TellData(slot());
  if (!device_) return;  // the data hook closed it
  forget();
  retryFailures_ = 0;
  // The hook runs with the device already dropped and before the retry is scheduled, so a hook
  // that switches retrying off prevents the try.
  if (lostHooks[slot()]) lostHooks[slot()](slot());
  scheduleRetry();
}

namespace {
// Awaits the next answer (or text) on slot's link.
bool AwaitOn(int slot, unsigned char* answer, bool text, const volatile unsigned short* cancelled) {
  Link& link = links[slot];
  AnswerQueue& rx = link.answers();
  const double start = Timer();
  for (;;) {
    // The queue is looked at before the cancel flag and the clock, so an answer already there
    // counts even when time is up.
    link.intake();
    if (text ? rx.takeRaw(answer) : rx.take(answer)) return true;
    if (cancelled && *cancelled) return false;
    if (Timer() - start > linkTimes.reply) return false;
    ProcessSystemEventsUntil(start + linkTimes.reply);
  }
}

// The sensor echoes a frame it accepted: its sync word, then the frame's first words.
bool IsEcho(const unsigned char* answer, const unsigned char* frame, int words) {
  if (answer[0] != kAnswerSyncHigh || answer[1] != kAnswerSyncLow) return false;
  // `words` counts the sync word and must be at least 1; with 3, bytes 2 to 5 are compared.
  return std::equal(answer + 2, answer + 2 * words, frame + 2);
}
}  // namespace

ExchangeResult Exchange(int slot, const unsigned char* frame, int bytes, Await kind, int echoWords,
                        const volatile unsigned short* cancelled) {
  ExchangeResult result;
  Link& link = links[slot];
  link.discardInput();
  link.flushOutput();
  const bool text = kind == Await::Text;
  // Set before the write, so that the reply's first bytes already meet the right mode.
  link.answers().expectText(text);
  const int n = link.write(frame, bytes, int(linkTimes.writeTcp * 1000));
  result.written = n < 0 ? 0 : n;
  if (kind != Await::Nothing && n == bytes) result.answered = AwaitOn(slot, result.answer, text, cancelled);
  if (kind != Await::Nothing && !result.answered) {
    const std::size_t held = link.answers().pendingBytes();
    // With 36-byte frames, 10 bytes held give 26 missing. The cap keeps the result at 1 or more,
    // so an unanswered wait never reports 0.
    result.missing = kFrameBytes - int(std::min<std::size_t>(held, kFrameBytes - 1));
  }
  link.answers().expectText(false);
  if (kind == Await::Echo && result.answered) result.echoed = IsEcho(result.answer, frame, echoWords);
  return result;
}

}  // namespace vemo
