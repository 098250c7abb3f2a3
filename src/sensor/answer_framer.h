// Finds whole answers in the bytes a sensor sent. An answer is 36 bytes that begin with the
// answer sync word 0x00AA followed by an order word below 256; bytes before it are junk
// (a late answer's tail, line noise) and are dropped, so a lost byte costs one answer, not
// every answer after it.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <vector>

namespace vemo {

constexpr unsigned char kAnswerSyncHigh = 0x00;
constexpr unsigned char kAnswerSyncLow = 0xAA;

// Offset of the first place in data[0, size) where an answer may begin: a full sync word
// with a plausible order word, or a tail too short to judge yet. `size` when there is none.
std::size_t FindAnswerStart(const unsigned char* data, std::size_t size);

// A sensor's received answers. Bytes are framed as they arrive: whole answers go into a
// queue bounded in whole answers (when it is full the oldest answer goes, counted), so a
// backlog never cuts an answer or glues two together. While a text answer is awaited (the
// version, which has no sync word) bytes are kept as they come until it is taken.
class AnswerQueue {
 public:
  using Frame = std::array<unsigned char, 36>;
  // Answers held by default: 5 minutes of a serial line's fastest rate (19200 baud, 53
  // answers a second), 80 s of a sensor sending 200 a second; 590 kB.
  static constexpr std::size_t kDefaultFrames = 16384;
  // Bytes held while a text is awaited, or of an answer begun.
  static constexpr std::size_t kPendingBytes = 4096;

  explicit AnswerQueue(std::size_t capacityFrames = kDefaultFrames) : capacity_(capacityFrames) {}

  // `timeMs` is the wall clock when the bytes arrived; an answer carries the time of the
  // bytes that completed it.
  void append(const unsigned char* data, std::size_t size, long long timeMs = 0);
  // The next whole answer to `frame` (36 bytes) and, when asked, its arrival time; false
  // when none is queued.
  bool take(unsigned char* frame, long long* timeMs = nullptr);
  // While on, arriving bytes are not framed; takeRaw takes the text. Switching it off frames
  // what is left.
  void expectText(bool on);
  bool textExpected() const { return text_; }
  // The version answer: 36 bytes as they came, behind data answers sent unasked (dropped).
  bool takeRaw(unsigned char* frame);

  std::size_t framesQueued() const { return frames_.size(); }
  // Bytes held that are not a whole answer yet (an answer begun, or the text).
  std::size_t pendingBytes() const { return pending_.size(); }
  // Bytes of the answer begun or the text, as far as they count towards 36.
  std::size_t size() const { return frames_.empty() ? pending_.size() : frames_.size() * 36; }
  std::size_t droppedFrames() const { return droppedFrames_; }
  std::size_t junkBytes() const { return junk_; }
  std::size_t capacity() const { return capacity_; }
  void setCapacity(std::size_t frames);
  // Forgets what is held (a new exchange must not take a late answer); counts stay.
  void clear();
  void resetCounts() { droppedFrames_ = junk_ = 0; }

 private:
  void frameBytes();
  void push(const unsigned char* frame);

  struct Stamped {
    Frame bytes;
    long long timeMs;
  };
  std::size_t capacity_;
  std::deque<Stamped> frames_;
  long long arrivedMs_ = 0;  // time of the bytes being framed
  std::vector<unsigned char> pending_;
  bool text_ = false;
  std::size_t droppedFrames_ = 0;
  std::size_t junk_ = 0;
};

}  // namespace vemo
