// Finds whole answers in the bytes a sensor sent. An answer is 36 bytes that begin with the
// answer sync word 0x00AA followed by an order word below 256; bytes before it are junk
// (a late answer's tail, line noise) and are dropped, so a lost byte costs one answer, not
// every answer after it.
#pragma once

#include <cstddef>

namespace vemo {

constexpr unsigned char kAnswerSyncHigh = 0x00;
constexpr unsigned char kAnswerSyncLow = 0xAA;

// Offset of the first place in data[0, size) where an answer may begin: a full sync word
// with a plausible order word, or a tail too short to judge yet. `size` when there is none.
std::size_t FindAnswerStart(const unsigned char* data, std::size_t size);

// A per-sensor byte queue of bounded size: bytes are appended as they arrive and whole
// answers taken from the front.
class AnswerQueue {
 public:
  static constexpr std::size_t kCapacity = 4096;

  // Appends bytes; when the queue would overflow, the oldest bytes are dropped (counted).
  void append(const unsigned char* data, std::size_t size);
  // Drops junk up to the next possible answer; when a whole answer stands at the front,
  // copies its 36 bytes to `frame`, removes it and returns true.
  bool take(unsigned char* frame);
  // The version answer is 36 bytes of text without a sync word: taken as it comes.
  bool takeRaw(unsigned char* frame);
  std::size_t size() const { return size_; }
  std::size_t droppedBytes() const { return dropped_; }
  void clear() { size_ = 0; }

 private:
  unsigned char bytes_[kCapacity] = {};
  std::size_t size_ = 0;
  std::size_t dropped_ = 0;
};

}  // namespace vemo
