#include "sensor/answer_framer.h"

#include <cstring>

#include "sensor/frame_codec.h"

namespace vemo {

std::size_t FindAnswerStart(const unsigned char* data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] != kAnswerSyncHigh) continue;
    const std::size_t left = size - i;
    if (left >= 2 && data[i + 1] != kAnswerSyncLow) continue;
    if (left >= 3 && data[i + 2] != 0) continue;  // order words fit in the low byte
    return i;
  }
  return size;
}

void AnswerQueue::append(const unsigned char* data, std::size_t size) {
  if (size >= kCapacity) {
    dropped_ += size_ + (size - kCapacity);
    std::memcpy(bytes_, data + (size - kCapacity), kCapacity);
    size_ = kCapacity;
    return;
  }
  if (size_ + size > kCapacity) {
    const std::size_t drop = size_ + size - kCapacity;
    std::memmove(bytes_, bytes_ + drop, size_ - drop);
    size_ -= drop;
    dropped_ += drop;
  }
  std::memcpy(bytes_ + size_, data, size);
  size_ += size;
}

bool AnswerQueue::take(unsigned char* frame) {
  const std::size_t start = FindAnswerStart(bytes_, size_);
  if (start > 0) {
    std::memmove(bytes_, bytes_ + start, size_ - start);
    size_ -= start;
    dropped_ += start;
  }
  if (size_ < std::size_t(kFrameBytes)) return false;
  std::memcpy(frame, bytes_, kFrameBytes);
  std::memmove(bytes_, bytes_ + kFrameBytes, size_ - kFrameBytes);
  size_ -= kFrameBytes;
  return true;
}

bool AnswerQueue::takeRaw(unsigned char* frame) {
  // Data answers a sensor sent on its own before the text are dropped whole; a text never
  // begins with the answer sync word.
  const auto framedAtFront = [this] {
    return size_ >= 3 && bytes_[0] == kAnswerSyncHigh && bytes_[1] == kAnswerSyncLow && bytes_[2] == 0;
  };
  while (framedAtFront() && size_ >= std::size_t(kFrameBytes)) {
    std::memmove(bytes_, bytes_ + kFrameBytes, size_ - kFrameBytes);
    size_ -= kFrameBytes;
    dropped_ += kFrameBytes;
  }
  if (framedAtFront() || size_ < std::size_t(kFrameBytes)) return false;
  std::memcpy(frame, bytes_, kFrameBytes);
  std::memmove(bytes_, bytes_ + kFrameBytes, size_ - kFrameBytes);
  size_ -= kFrameBytes;
  return true;
}

}  // namespace vemo
