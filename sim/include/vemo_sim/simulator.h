// Sensor simulator: the sensor side of the VEMO frame protocol.
//
// A Simulator owns one thread with its own event loop; every sensor it
// serves (over TCP on 127.0.0.1 or over a pseudo-terminal) is driven from
// that thread, so a program under test that blocks its own thread while it
// waits for an answer never stalls the sensor, and vice versa.
//
// Sensor accessors are thread-safe and meant for the test thread.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vemo_sim {

inline constexpr std::size_t kFrameBytes = 36;
inline constexpr std::size_t kBlockWords = 140;  // 16 parameters + 31 rows of 4
inline constexpr std::size_t kTableEntries = 1001;
inline constexpr std::size_t kProfilePoints = 150;

using Frame = std::array<std::uint8_t, kFrameBytes>;
using Block = std::array<std::uint16_t, kBlockWords>;

// Order codes understood by the sensor.
enum Order : std::uint16_t {
  kWritePara = 1,
  kWriteRow = 2,
  kReadPara = 3,
  kReadRow = 4,
  kReadData = 5,
  kSaveEeprom = 6,
  kReadVersion = 7,
  kLoadEeprom = 8,
  kReadProfile = 9,
  kConfirmCalib = 30,
  kCalibTableBegin = 32,
  kCalibTableBlock = 33,
  kAutoSend = 50,
};

// Faults applied to what the sensor sends. Every field's default is "off".
// Changing faults with Sensor::setFaults() takes effect with the next answer
// and restarts the silence count.
struct Faults {
  int silenceAfterAnswers = -1;  // answer N more times, then stay silent (-1 = never)
  int splitPieceBytes = 0;       // >0: every answer is written in pieces of this many bytes ...
  int splitPauseMs = 0;          // ... with this pause between two pieces
  int lateAnswerMs = 0;          // >0: every answer is held back this long (on top of latency)
  bool wrongEcho = false;        // echoes of write orders carry one changed word
  int wrongEchoWord = 0;         // which word: 0 = a word the PC compares (word 2 for orders
                                 // 1, 2, 30, 33; word 1 for orders 6, 8, 32); 1..17 = that word
  int wrongEchoOrder = 0;        // 0 = every echo; otherwise only echoes of this order
  int garbageBytes = 0;          // this many junk bytes (0xEE) precede every answer
  int burstAnswers = 0;          // >0: data answers are held and written N at a time in one write,
                                 // as a buffering USB converter hands them on
  int closeAfterFrames = -1;     // TCP: once N frames of a connection are received and
                                 // answered, the sensor closes it (-1 = never; 0 = at accept)
  int ignoreOrder = 0;           // >0: requests of this order get no answer ...
  int ignoreIndex = -1;          // ... only those with this index word (-1 = every index)
};

struct SensorOptions {
  double gfLevel = 85.0;                         // GF and GF RAW wander around this level (display units)
  double gfNoise = 0.5;                          // standard deviation of the GF noise; 0 = exact level
  double gfDriftPerMinute = 0;                   // the level rises by this much a minute from the sensor's start
                                                 // (negative: falls), as a wearing tool or a drying coat would
  double triggerRateHz = 10.0;                   // data answers per second while sending automatically
  int latencyMs = 0;                             // every answer leaves this long after its request
  std::string version = "VEMO-SENSOR SIM V4.3";  // version answer, zero padded / cut to 36
  std::string eepromFile;                        // keeps the EEPROM across runs (empty = not kept)
  // Surface: channel counts per unit of power (power 0..1000), saturating at
  // 4095. The defaults put max(CH_REF, CH_DIR) = 3850 near power 642.
  double chRefPerPower = 5.2;
  double chDirPerPower = 6.0;
  double chDifPerPower = 1.1;
  std::uint16_t temperature = 250;  // TEMP word (25.0 degrees)
  std::uint32_t seed = 1;           // noise generator seed
  Faults faults;
};

// What order 30 left in the sensor.
struct CalibConfirm {
  std::uint16_t power = 0;
  std::uint16_t chDir = 0;
  std::uint16_t chRef = 0;
};

// Values carried by one data answer (words 2..11).
struct LiveValues {
  std::uint16_t chRef = 0, chDir = 0, chDif = 0, norm = 0, intensity = 0;
  std::uint16_t gf = 0;  // tenths
  std::uint16_t vec = 255;
  std::uint16_t temp = 0;
  std::uint16_t gfRaw = 0;  // tenths
  std::uint16_t pp = 0;     // tenths
};

// The factory block a sensor starts with when it has no EEPROM file.
Block defaultBlock();

// Builds a request frame as the PC does (word 0 = 0x0055): words 2.. from
// `payload` (at most 16 words), the rest zero.
Frame makeRequest(std::uint16_t order, const std::vector<std::uint16_t>& payload = {});
std::uint16_t frameWord(const Frame& f, std::size_t k);

class SensorState;
class Endpoint;

class Sensor {
 public:
  ~Sensor();
  Sensor(const Sensor&) = delete;
  Sensor& operator=(const Sensor&) = delete;

  // Every well-formed request received, in order (bad bytes are skipped).
  std::vector<Frame> received() const;
  std::size_t receivedCount() const;
  std::vector<std::uint16_t> receivedOrders() const;
  void clearReceived();
  // Blocks until at least n frames are in received() or the time runs out.
  bool waitForReceived(std::size_t n, std::chrono::milliseconds timeout) const;
  std::size_t skippedBytes() const;  // bytes discarded while looking for a frame

  Block ram() const;
  Block eeprom() const;
  void setRam(const Block&);
  void setEeprom(const Block&);  // also written to the EEPROM file, if any

  SensorOptions options() const;
  void setOptions(const SensorOptions&);  // eepromFile is fixed at creation
  Faults faults() const;
  void setFaults(const Faults&);
  void setGfLevel(double level, double noise);

  std::vector<std::uint16_t> calibTable() const;  // kTableEntries words from order 33
  int calibTableBegins() const;                   // how many order-32 frames arrived
  std::optional<CalibConfirm> calibConfirm() const;

  LiveValues liveValues() const;                // what a data answer would carry now
  std::optional<Frame> lastDataAnswer() const;  // the last data answer written
  std::vector<std::uint16_t> profile() const;   // current profile, tenths, kProfilePoints

  std::size_t answersSent() const;  // answers written (data, echoes, reads), whole or begun;
                                    // not those held for a burst
  bool autosendActive() const;
  bool clientConnected() const;     // TCP: a client is being served
  int connectionsAccepted() const;  // TCP: clients served so far
  void dropClient();                // TCP: close the current client now (sensor side);
                                    // pty: the device goes away for good (unplugged)

 private:
  friend class Simulator;
  friend class Endpoint;
  Sensor();
  std::shared_ptr<SensorState> state_;
};

class Simulator {
 public:
  Simulator();
  ~Simulator();  // stops every sensor, closes ports and removes the pty links
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;

  // Listens on 127.0.0.1:port (0 = any free port) before returning.
  // Throws SimError when the port cannot be bound.
  Sensor& addTcp(const SensorOptions& opts, std::uint16_t port = 0);
  std::uint16_t tcpPort(const Sensor&) const;

  // Opens a pseudo-terminal in raw mode and makes linkPath a symbolic link
  // to its device before returning (an existing symbolic link is replaced).
  // Throws SimError on failure.
  Sensor& addPty(const SensorOptions& opts, const std::string& linkPath);
  std::string ptyDevice(const Sensor&) const;
  std::string ptyLink(const Sensor&) const;

  std::size_t sensorCount() const;
  Sensor& sensor(std::size_t i);

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

class SimError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace vemo_sim
