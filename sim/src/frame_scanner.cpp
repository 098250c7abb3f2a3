#include "frame_scanner.h"

#include <algorithm>

namespace vemo_sim {

bool isKnownOrder(std::uint16_t order) {
  switch (order) {
    case kWritePara:
    case kWriteRow:
    case kReadPara:
    case kReadRow:
    case kReadData:
    case kSaveEeprom:
    case kReadVersion:
    case kLoadEeprom:
    case kReadProfile:
    case kConfirmCalib:
    case kCalibTableBegin:
    case kCalibTableBlock:
    case kAutoSend: return true;
    default: return false;
  }
}

void FrameScanner::reset() { buf_.clear(); }

std::vector<Frame> FrameScanner::feed(const std::uint8_t* data, std::size_t n, std::int64_t nowMs) {
  // The gap is measured between feed calls, not from the start of the frame: with 1000 ms, a pause
  // of exactly 1000 keeps the partial frame and 1001 drops it.
  if (!buf_.empty() && nowMs - lastMs_ > staleMs_) {
    skipped_ += buf_.size();
    buf_.clear();
  }
  lastMs_ = nowMs;
  buf_.insert(buf_.end(), data, data + n);

  std::vector<Frame> frames;
  std::size_t pos = 0;
  while (buf_.size() - pos >= 1) {
    const std::size_t left = buf_.size() - pos;
    // Decide whether pos can start a frame with what has arrived so far.
    bool candidate = buf_[pos] == 0x00;
    if (candidate && left >= 2) candidate = buf_[pos + 1] == 0x55;
    if (candidate && left >= 4)
      candidate = isKnownOrder(static_cast<std::uint16_t>(buf_[pos + 2] << 8 | buf_[pos + 3]));
    // Moving on by one byte keeps overlapping starts: in 00 00 55 the first 00 is skipped and the
    // second begins the frame.
    if (!candidate) {
      ++pos;
      ++skipped_;
      continue;
    }
    if (left < kFrameBytes) break;  // wait for the rest
    Frame f;
    std::copy_n(buf_.begin() + static_cast<std::ptrdiff_t>(pos), kFrameBytes, f.begin());
    frames.push_back(f);
    pos += kFrameBytes;
  }
  buf_.erase(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(pos));
  return frames;
}

}  // namespace vemo_sim
