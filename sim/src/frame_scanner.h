// Cuts the sensor's input byte stream into request frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "vemo_sim/simulator.h"

namespace vemo_sim {

bool isKnownOrder(std::uint16_t order);

// A request starts with 0x00 0x55 followed by a known order word. Bytes that
// cannot start such a frame are skipped one at a time, so junk in front of a
// frame costs nothing but the junk. A partial frame that has waited longer
// than the stale time when new bytes arrive is dropped: a false start found
// inside junk must not swallow the next real request.
class FrameScanner {
 public:
  explicit FrameScanner(std::int64_t staleMs = 1000) : staleMs_(staleMs) {}

  // Appends bytes received at time nowMs and returns every complete frame.
  std::vector<Frame> feed(const std::uint8_t* data, std::size_t n, std::int64_t nowMs);
  void reset();
  std::size_t skipped() const { return skipped_; }
  std::size_t pending() const { return buf_.size(); }

 private:
  std::vector<std::uint8_t> buf_;
  std::int64_t staleMs_;
  std::int64_t lastMs_ = 0;
  std::size_t skipped_ = 0;
};

}  // namespace vemo_sim
