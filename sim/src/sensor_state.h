// The sensor's memory and behaviour, independent of how it is reached.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <vector>

#include "vemo_sim/simulator.h"

namespace vemo_sim {

void putWord(Frame& f, std::size_t k, std::uint16_t v);

// Reads an EEPROM file; nullopt when it is missing or unreadable.
std::optional<Block> loadEepromFile(const std::string& path);
bool saveEepromFile(const std::string& path, const Block& block);

class SensorState {
 public:
  explicit SensorState(const SensorOptions& opts);

  // What a received frame leads to.
  struct Outcome {
    std::optional<Frame> answer;
    bool autosendChanged = false;
  };

  // Records the frame and carries out its order (the sim thread calls this).
  Outcome onFrame(const Frame& request);
  // A data answer for the current state; a new piece is measured first when
  // newPiece is set (automatic sending: every trigger is a piece).
  Frame dataAnswer(bool newPiece);
  // Silence fault: true when one more answer may go out (and counts it).
  bool takeAnswerSlot();
  void noteDataAnswer(const Frame& f);

  // Everything below is guarded by m.
  mutable std::mutex m;
  mutable std::condition_variable cv;
  SensorOptions opts;
  Block ram{};
  Block eeprom{};
  std::vector<Frame> received;
  std::size_t skipped = 0;
  std::vector<std::uint16_t> table;
  int tableBegins = 0;
  std::optional<CalibConfirm> confirm;
  std::optional<Frame> lastData;
  std::size_t answers = 0;
  std::size_t held = 0;  // of those, held back for a burst
  int answersSinceFaults = 0;
  bool autosend = false;
  bool client = false;
  int accepted = 0;
  std::vector<std::uint16_t> piece;  // tenths, kProfilePoints
  std::mt19937 rng;
  const std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
  std::function<void()> dropClientHook;  // set by a TCP endpoint

  // Helpers that expect m to be held.
  LiveValues liveLocked();
  void newPieceLocked();
  void saveEepromLocked();

 private:
  double gauss(double sd);
  // The GF level now: the set level plus the drift since the start.
  double levelLocked() const;
  std::uint16_t vectorLocked(const LiveValues& v) const;
  std::uint16_t biasLocked(std::uint16_t gfRaw) const;
};

}  // namespace vemo_sim
