// The data line of a value. It is built for every value of every sensor, up to hundreds a
// second: no locale (a decimal comma would break the file), no allocation once the
// buffer has grown, and the date and time text worked out once per second.
#include <charconv>
#include <string>

#include "monitor/data_line.h"
#include "platform/timeutil.h"

namespace vemo {

namespace {
// Room for any double in fixed notation (up to 309 digits before the point).
constexpr int kNumberRoom = 400;

void AppendWhole(std::string& line, unsigned value) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  line.append(digits, end);
}
// Six digits after the point, as the files have always had them ("%f").
void AppendReal(std::string& line, double value) {
  char digits[kNumberRoom];
  const auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 6).ptr;
  line.append(digits, end);
}
}  // namespace

void AppendDataLine(std::string& line, const Sample& s, const ValueColumns& c) {
  const LocalStamp& stamp = LocalStampOf(s.timeMs);
  line.append(stamp.date).append(1, '\t').append(stamp.time).append(1, '\t');
  const struct {
    bool on;
    unsigned value;
  } before[] = {
      {c.chRef, s.chRef}, {c.chDir, s.chDir}, {c.chDif, s.chDif}, {c.norm, s.norm}, {c.intensity, s.intensity}};
  for (const auto& w : before)
    if (w.on) AppendWhole(line, w.value), line += '\t';
  if (c.gf) AppendReal(line, s.gf), line += '\t';
  if (c.pp) AppendReal(line, s.pp), line += '\t';
  if (c.vector) AppendWhole(line, s.vec), line += '\t';
  if (c.temp) AppendWhole(line, s.temp);  // the last column: no tab
  line += "\r\n";
}

}  // namespace vemo
