/*
 * Cuts a sensor's byte stream into whole answers. append puts arriving bytes behind pending_, and
 * frameBytes moves complete answers from there through push into frames_, from whose front take
 * serves them. While a text is expected the cutting rests and takeRaw reads pending_ directly;
 * expectText(false) resumes it on what was gathered.
 */
#include "sensor/answer_framer.h"

#include <algorithm>
#include <cstring>

namespace vemo {

namespace {
constexpr std::size_t kFrame = 36;

// Stricter than FindAnswerStart: with fewer than three bytes nothing counts as framed.
bool FramedAt(const unsigned char* p, std::size_t left) {
  return left >= 3 && p[0] == kAnswerSyncHigh && p[1] == kAnswerSyncLow && p[2] == 0;
}
}  // namespace

std::size_t FindAnswerStart(const unsigned char* data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] != kAnswerSyncHigh) continue;
    const std::size_t left = size - i;
    // Both tests pass over bytes that have not arrived: in 00 00 AA 00 05 the start is offset 1,
    // while a lone 00 at the end is returned as well, to be judged again with the next bytes.
    if (left >= 2 && data[i + 1] != kAnswerSyncLow) continue;
    if (left >= 3 && data[i + 2] != 0) continue;  // order words fit in the low byte
    return i;
  }
  return size;
}

void AnswerQueue::push(const unsigned char* frame) {
  // Capacity 0 is settled first, since 0 >= 0 below would call pop_front on an empty deque.
  if (capacity_ == 0) {
    ++droppedFrames_;
    return;
  }
  if (frames_.size() >= capacity_) {
    frames_.pop_front();
    ++droppedFrames_;
  }
  Stamped f;
  std::memcpy(f.bytes.data(), frame, kFrame);
  f.timeMs = arrivedMs_;
  frames_.push_back(f);
}

void AnswerQueue::frameBytes() {
  std::size_t at = 0;
  const std::size_t size = pending_.size();
  while (at < size) {
    const std::size_t start = at + FindAnswerStart(pending_.data() + at, size - at);
    junk_ += start - at;
    at = start;
    // Of 80 bytes that hold two answers and the start of a third, 8 stay pending.
    if (size - at < kFrame) break;
    push(pending_.data() + at);
    at += kFrame;
  }
  pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(at));
}

void AnswerQueue::append(const unsigned char* data, std::size_t size, long long timeMs) {
  arrivedMs_ = timeMs;
  pending_.insert(pending_.end(), data, data + size);
  if (!text_) {
    frameBytes();
    return;
  }
  // A text is awaited: only babble fills this beyond a few answers; its oldest bytes go.
  if (pending_.size() > kPendingBytes) {
    // With 4000 bytes held and 200 new ones, the oldest 104 go.
    const std::size_t drop = pending_.size() - kPendingBytes;
    junk_ += drop;
    pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(drop));
  }
}

bool AnswerQueue::take(unsigned char* frame, long long* timeMs) {
  if (frames_.empty()) return false;
  std::memcpy(frame, frames_.front().bytes.data(), kFrame);
  if (timeMs) *timeMs = frames_.front().timeMs;
  frames_.pop_front();
  return true;
}

void AnswerQueue::expectText(bool on) {
  if (text_ == on) return;
  text_ = on;
  if (!on) frameBytes();
}

bool AnswerQueue::takeRaw(unsigned char* frame) {
  // Data answers a sensor sent on its own before the text are dropped whole; a text never
  // begins with the answer sync word.
  frames_.clear();
  std::size_t at = 0;
  while (FramedAt(pending_.data() + at, pending_.size() - at) && pending_.size() - at >= kFrame) at += kFrame;
  pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(at));
  // The drop above stands even when this returns false. A data answer begun at the front must be
  // completed before the text behind it can be reached.
  if (FramedAt(pending_.data(), pending_.size()) || pending_.size() < kFrame) return false;
  std::memcpy(frame, pending_.data(), kFrame);
  pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(kFrame));
  return true;
}

void AnswerQueue::setCapacity(std::size_t frames) {
  capacity_ = frames;
  while (frames_.size() > capacity_) {
    frames_.pop_front();
    ++droppedFrames_;
  }
}

void AnswerQueue::clear() {
  frames_.clear();
  pending_.clear();
}

}  // namespace vemo
