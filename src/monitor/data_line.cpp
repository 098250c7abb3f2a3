// The data line of a value. It is built for every value of every sensor, up to hundreds a
// second: no locale (a decimal comma would break the file), no allocation once the
// buffer has grown, and the date and time text worked out once per second.
#include <charconv>
#include <string>

#include "monitor/output_files.h"
#include "monitor/record_state.h"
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
  const auto end =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 6).ptr;
  line.append(digits, end);
}
}  // namespace

const std::string& DataLine(const Sample& s) {
  static std::string line;
  line.clear();
  const LocalStamp& stamp = LocalStampOf(s.timeMs);
  line.append(stamp.date).append(1, '\t').append(stamp.time).append(1, '\t');
  const struct {
    int on;
    unsigned value;
  } before[] = {{saveCH_REF, s.chRef}, {saveCH_DIR, s.chDir}, {saveCH_DIF, s.chDif},
                {saveNORM, s.norm}, {saveINT, s.intensity}};
  for (const auto& c : before)
    if (c.on == 1) AppendWhole(line, c.value), line += '\t';
  if (saveGF == 1) AppendReal(line, s.gf), line += '\t';
  if (savePP == 1) AppendReal(line, s.pp), line += '\t';
  if (saveVECTOR == 1) AppendWhole(line, s.vec), line += '\t';
  if (saveTEMP == 1) AppendWhole(line, s.temp);  // the last column: no tab
  line += "\r\n";
  return line;
}

}  // namespace vemo
