/*
 * Decodes one 36-byte data answer into a Sample by fixed word positions.
 */
#include "sensor/sample.h"

namespace vemo {

namespace {
std::uint16_t Word(const unsigned char* frame, int k) {
  return static_cast<std::uint16_t>(frame[2 * k] * 256 + frame[2 * k + 1]);
}
}  // namespace

Sample DecodeDataAnswer(const unsigned char* frame, std::int64_t timeMs) {
  Sample s;
  s.timeMs = timeMs;
  s.chRef = Word(frame, 2);
  s.chDir = Word(frame, 3);
  s.chDif = Word(frame, 4);
  s.norm = Word(frame, 5);
  s.intensity = Word(frame, 6);
  // A word of 1234 becomes 123.4; dividing by the integer 10 would drop the tenth.
  s.gf = Word(frame, 7) / 10.0;
  s.vec = Word(frame, 8);
  s.temp = Word(frame, 9);
  s.gfRaw = Word(frame, 10) / 10.0;
  s.pp = Word(frame, 11) / 10.0;
  return s;
}

}  // namespace vemo
