#include "sensor_state.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace vemo_sim {

namespace {

constexpr std::uint16_t kAnswerSync = 0x00AA;
constexpr std::size_t kParams = 16;
constexpr std::size_t kRows = 31;
constexpr double kSaturation = 4095.0;

std::uint16_t toWord(double v) {
  // The negated test also turns NaN into 0. Results are rounded, so 849.6 becomes 850.
  if (!(v > 0.0)) return 0;
  if (v > 65535.0) return 65535;
  return static_cast<std::uint16_t>(std::lround(v));
}

std::uint16_t channel(double perPower, std::uint16_t power) {
  double v = perPower * power;
  // Cuts the fraction off after clamping, unlike toWord: 1.3 per power at power 333 is 432.9 and
  // gives 432.
  return static_cast<std::uint16_t>(std::clamp(v, 0.0, kSaturation));
}

bool within(int value, int centre, int tol) { return std::abs(value - centre) <= tol; }

}  // namespace

// Words are stored high byte first, word k in bytes 2k and 2k + 1. 0x0055 in word 0 therefore
// gives the bytes 00 55 that FrameScanner looks for.
void putWord(Frame& f, std::size_t k, std::uint16_t v) {
  f[2 * k] = static_cast<std::uint8_t>(v >> 8);
  f[2 * k + 1] = static_cast<std::uint8_t>(v & 0xFF);
}

std::uint16_t frameWord(const Frame& f, std::size_t k) {
  return static_cast<std::uint16_t>(f[2 * k] << 8 | f[2 * k + 1]);
}

Frame makeRequest(std::uint16_t order, const std::vector<std::uint16_t>& payload) {
  Frame f{};
  putWord(f, 0, 0x0055);
  putWord(f, 1, order);
  // Payload starts at word 2 and is cut after 16 words; words not given stay zero.
  for (std::size_t i = 0; i < payload.size() && i < 16; ++i) putWord(f, 2 + i, payload[i]);
  return f;
}

// Parameters fill words 0 to 15 and row r starts at word 16 + 4r. Rows after the fifth stay all
// zero, which vectorLocked takes as not taught.
Block defaultBlock() {
  Block b{};
  const std::uint16_t params[kParams] = {500, 0, 16, 1, 10, 100, 5, 1, 0, 0, 0, 1000, 0, 500, 10, 90};
  std::copy(std::begin(params), std::end(params), b.begin());
  // GF table in tenths: value, tolerance, PP tolerance, unused.
  const std::uint16_t rows[5][4] = {
      {850, 30, 50, 0}, {700, 30, 50, 0}, {500, 50, 50, 0}, {300, 50, 50, 0}, {950, 30, 50, 0}};
  for (std::size_t r = 0; r < 5; ++r)
    for (std::size_t k = 0; k < 4; ++k) b[kParams + 4 * r + k] = rows[r][k];
  return b;
}

std::optional<Block> loadEepromFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  Block b{};
  std::size_t n = 0;
  std::string line;
  while (std::getline(in, line)) {
    auto hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    long v;
    while (words >> v) {
      // Testing n before the store keeps a file with too many words from writing past the block.
      if (v < 0 || v > 65535 || n >= kBlockWords) return std::nullopt;
      b[n++] = static_cast<std::uint16_t>(v);
    }
    // Extraction stops either at the end of the line or at something that is not a number. Only
    // the first sets eof, so blank and comment lines pass while "12abc" rejects the whole file.
    if (!words.eof()) return std::nullopt;
  }
  if (n != kBlockWords) return std::nullopt;
  return b;
}

bool saveEepromFile(const std::string& path, const Block& block) {
  // Writes a temporary file and renames it over the old one, so a failed write leaves the previous
  // EEPROM file as it was. The inner scope closes the stream before the rename.
  const std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::trunc);
    if (!out) return false;
    out << "# sensor simulator EEPROM: 16 parameters, then 31 rows of 4 words\n";
    for (std::size_t i = 0; i < kParams; ++i) out << block[i] << (i + 1 == kParams ? '\n' : ' ');
    for (std::size_t r = 0; r < kRows; ++r)
      for (std::size_t k = 0; k < 4; ++k) out << block[kParams + 4 * r + k] << (k == 3 ? '\n' : ' ');
    if (!out.flush()) return false;
  }
  return std::rename(tmp.c_str(), path.c_str()) == 0;
}

SensorState::SensorState(const SensorOptions& o) : opts(o), table(kTableEntries, 0), rng(o.seed) {
  std::optional<Block> stored;
  if (!opts.eepromFile.empty()) stored = loadEepromFile(opts.eepromFile);
  eeprom = stored ? *stored : defaultBlock();
  ram = eeprom;
  newPieceLocked();
}

double SensorState::gauss(double sd) {
  // With no noise the generator is not advanced, and a standard deviation of 0 never reaches the
  // distribution, which requires a positive one.
  if (sd <= 0.0) return 0.0;
  std::normal_distribution<double> dist(0.0, sd);
  return dist(rng);
}

double SensorState::levelLocked() const {
  // Counts minutes as a fraction since construction: a level of 85 with a drift of 2 reads 86
  // after 30 seconds. Changing the options does not restart the clock.
  const std::chrono::duration<double, std::ratio<60>> minutes = std::chrono::steady_clock::now() - started;
  return opts.gfLevel + opts.gfDriftPerMinute * minutes.count();
}

void SensorState::newPieceLocked() {
  // A smooth bump over the piece: flat ends, a rise of a few units in the
  // middle, with the measuring noise on top.
  piece.assign(kProfilePoints, 0);
  const double amplitude = 2.0 + std::abs(gauss(opts.gfNoise));
  // Read once per piece, so that drift cannot tilt the profile while it is being built.
  const double level = levelLocked();
  for (std::size_t i = 0; i < kProfilePoints; ++i) {
    // The squared sine is 0 at both ends and close to 1 in the middle. Level 85 without noise runs
    // from 850 up to about 870 tenths.
    double s = std::sin(M_PI * static_cast<double>(i) / (kProfilePoints - 1));
    double v = level + amplitude * s * s + gauss(opts.gfNoise * 0.2);
    piece[i] = toWord(v * 10.0);
  }
}

std::uint16_t SensorState::biasLocked(std::uint16_t gfRaw) const {
  // Correction table from the calibration to another system: entries 0..499
  // cover 0.0..99.8 in steps of 0.2, entries 500..1000 cover 200.0..2000.0
  // in steps of 3.6. Between them the raw value stays.
  const double x = gfRaw / 10.0;
  auto lerp = [&](std::size_t i0, double frac) {
    const double a = table[i0];
    const double b = table[std::min(i0 + 1, kTableEntries - 1)];
    return toWord(a + (b - a) * frac);
  };
  if (x < 100.0) {
    const double pos = std::min(x / 0.2, 499.0);
    const auto i0 = static_cast<std::size_t>(pos);
    // Stops at entry 499 without interpolating, because entry 500 belongs to 200.0 and would pull
    // the result away. Below that, a raw 851 is 85.1, position 425.5, halfway between entries 425
    // and 426.
    return i0 >= 499 ? table[499] : lerp(i0, pos - static_cast<double>(i0));
  }
  if (x >= 200.0) {
    const double pos = std::min((x - 200.0) / 3.6, 500.0);
    const auto i0 = static_cast<std::size_t>(pos);
    return i0 >= 500 ? table[1000] : lerp(500 + i0, pos - static_cast<double>(i0));
  }
  return gfRaw;
}

std::uint16_t SensorState::vectorLocked(const LiveValues& v) const {
  const std::uint16_t evalmode = ram[3];
  const std::size_t maxno = std::min<std::size_t>(ram[6], kRows);
  if (evalmode == 0 && v.intensity < ram[5]) return 255;
  if (evalmode > 1) return 255;
  for (std::size_t r = 0; r < maxno; ++r) {
    const std::uint16_t* row = &ram[kParams + 4 * r];
    if (row[0] == 0 && row[1] == 0 && row[2] == 0 && row[3] == 0) continue;  // not taught
    if (evalmode == 0) {
      if (within(v.norm, row[0], row[1]) && within(v.intensity, row[2], row[3])) return static_cast<std::uint16_t>(r);
    } else if (within(v.gf, row[0], row[1])) {
      return static_cast<std::uint16_t>(r);
    }
  }
  return 255;
}

// Draws fresh noise on each call, so two calls in a row can differ and each may advance the
// generator.
LiveValues SensorState::liveLocked() {
  LiveValues v;
  const std::uint16_t power = std::min<std::uint16_t>(ram[0], 1000);
  v.chRef = channel(opts.chRefPerPower, power);
  v.chDir = channel(opts.chDirPerPower, power);
  v.chDif = channel(opts.chDifPerPower, power);
  const unsigned sum = unsigned(v.chDir) + v.chDif;
  // Share of the direct channel in thousandths: 300 direct and 100 diffuse give 750. The product
  // needs more than 16 bits, and a sum of 0 would divide by zero.
  v.norm = sum == 0 ? 0 : static_cast<std::uint16_t>(unsigned(v.chDir) * 1000u / sum);
  v.intensity = static_cast<std::uint16_t>(sum / 2);
  v.gfRaw = toWord((levelLocked() + gauss(opts.gfNoise)) * 10.0);
  // tableBegins keeps the correction off until a table transfer has started; before that the table
  // holds only zeros.
  const bool biasOn = ram[12] != 0 && ram[3] == 1 && tableBegins > 0;
  v.gf = biasOn ? biasLocked(v.gfRaw) : v.gfRaw;
  v.temp = opts.temperature;
  const auto [mn, mx] = std::minmax_element(piece.begin(), piece.end());
  v.pp = static_cast<std::uint16_t>(*mx - *mn);
  // Comes last because vectorLocked reads norm, intensity and gf from v.
  v.vec = vectorLocked(v);
  return v;
}

Frame SensorState::dataAnswer(bool newPiece) {
  std::lock_guard lock(m);
  if (newPiece) newPieceLocked();
  const LiveValues v = liveLocked();
  Frame f{};
  putWord(f, 0, kAnswerSync);
  putWord(f, 1, kReadData);
  const std::uint16_t words[10] = {v.chRef, v.chDir, v.chDif, v.norm, v.intensity, v.gf, v.vec, v.temp, v.gfRaw, v.pp};
  for (std::size_t i = 0; i < 10; ++i) putWord(f, 2 + i, words[i]);
  return f;
}

void SensorState::noteDataAnswer(const Frame& f) {
  std::lock_guard lock(m);
  lastData = f;
}

bool SensorState::takeAnswerSlot() {
  std::lock_guard lock(m);
  const int limit = opts.faults.silenceAfterAnswers;
  // A negative limit means no limit, and 0 silences the sensor at once. With 3, three calls
  // succeed and the fourth returns false. answers keeps the running total when the fault counter
  // is reset.
  if (limit >= 0 && answersSinceFaults >= limit) return false;
  ++answersSinceFaults;
  ++answers;
  return true;
}

void SensorState::saveEepromLocked() {
  // A failed write is only reported on stderr; the new values stay in memory.
  if (!opts.eepromFile.empty() && !saveEepromFile(opts.eepromFile, eeprom))
    std::fprintf(stderr, "vemo-sensor-sim: cannot write EEPROM file %s\n", opts.eepromFile.c_str());
}

SensorState::Outcome SensorState::onFrame(const Frame& req) {
  const std::uint16_t order = frameWord(req, 1);
  const std::uint16_t index = frameWord(req, 2);
  Outcome out;
  Frame echo = req;
  putWord(echo, 0, kAnswerSync);
  bool isEcho = false;

  {
    std::lock_guard lock(m);
    received.push_back(req);
    cv.notify_all();

    switch (order) {
      case kWritePara:
        for (std::size_t i = 0; i < kParams; ++i) ram[i] = frameWord(req, 2 + i);
        isEcho = true;
        break;
      case kWriteRow:
        if (index < kRows)
          for (std::size_t k = 0; k < 4; ++k) ram[kParams + 4 * index + k] = frameWord(req, 3 + k);
        isEcho = true;
        break;
      case kReadPara: {
        Frame a{};
        putWord(a, 0, kAnswerSync);
        putWord(a, 1, kReadPara);
        for (std::size_t i = 0; i < kParams; ++i) putWord(a, 2 + i, ram[i]);
        out.answer = a;
        break;
      }
      case kReadRow: {
        Frame a{};
        putWord(a, 0, kAnswerSync);
        putWord(a, 1, kReadRow);
        putWord(a, 2, index);
        if (index < kRows)
          for (std::size_t k = 0; k < 4; ++k) putWord(a, 3 + k, ram[kParams + 4 * index + k]);
        out.answer = a;
        break;
      }
      case kReadData: break;  // built below, outside the lock
      case kSaveEeprom:
        eeprom = ram;
        saveEepromLocked();
        isEcho = true;
        break;
      case kReadVersion: {
        Frame a{};
        std::copy_n(opts.version.begin(), std::min(opts.version.size(), kFrameBytes), a.begin());
        out.answer = a;
        break;
      }
      case kLoadEeprom:
        ram = eeprom;
        isEcho = true;
        break;
      case kReadProfile: {
        if (index == 0) newPieceLocked();
        Frame a{};
        putWord(a, 0, kAnswerSync);
        putWord(a, 1, kReadProfile);
        if (index < 9) {
          for (std::size_t j = 0; j < 16; ++j) putWord(a, 2 + j, piece[16 * index + j]);
        } else if (index == 9) {
          for (std::size_t j = 0; j < 6; ++j) putWord(a, 2 + j, piece[144 + j]);
          const auto [mn, mx] = std::minmax_element(piece.begin(), piece.end());
          putWord(a, 8, *mx);
          putWord(a, 9, *mn);
          putWord(a, 10, static_cast<std::uint16_t>(piece.size()));
        }
        out.answer = a;
        break;
      }
      case kConfirmCalib:
        confirm = CalibConfirm{frameWord(req, 2), frameWord(req, 3), frameWord(req, 4)};
        isEcho = true;
        break;
      case kCalibTableBegin:
        ++tableBegins;
        std::fill(table.begin(), table.end(), 0);
        isEcho = true;
        break;
      case kCalibTableBlock:
        for (std::size_t k = 0; k < 13; ++k) {
          const std::size_t e = 13u * index + k;
          if (e < kTableEntries) table[e] = frameWord(req, 3 + k);
        }
        isEcho = true;
        break;
      case kAutoSend: {
        const bool on = index != 0;
        out.autosendChanged = on != autosend;
        autosend = on;
        break;
      }
      default: break;
    }

    if (isEcho) {
      const Faults& f = opts.faults;
      if (f.wrongEcho && (f.wrongEchoOrder == 0 || f.wrongEchoOrder == order)) {
        std::size_t k = static_cast<std::size_t>(f.wrongEchoWord);
        if (k == 0 || k > 17) k = (order == kSaveEeprom || order == kLoadEeprom || order == kCalibTableBegin) ? 1 : 2;
        putWord(echo, k, static_cast<std::uint16_t>(frameWord(echo, k) ^ 0x0001));
      }
      out.answer = echo;
    }
  }
  if (order == kReadData) out.answer = dataAnswer(false);
  return out;
}

}  // namespace vemo_sim
