#include "datafile/data_file_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#include "datafile/large_array.h"
#include "platform/number_text.h"

namespace vemo::datafile {

namespace {
struct ColumnInfo {
  const char* name;
  const char* unit;
};
// Channels, NORM, INT and TEMP are the sensor's words as received; GF and PP are in the
// sensor's display units (its words divided by 10).
constexpr ColumnInfo kColumns[kColumnKinds] = {{"CH_REF", "counts"}, {"CH_DIR", "counts"},     {"CH_DIF", "counts"},
                                               {"NORM", "counts"},   {"INT", "counts"},        {"GF", "GF units"},
                                               {"PP", "GF units"},   {"VECTOR", "vector no."}, {"TEMP", "sensor word"}};

constexpr std::size_t kSkippedKept = 10;
constexpr std::size_t kProgressEvery = 1 << 16;  // lines
constexpr std::size_t kLongestLine = 1 << 16;    // a real line holds well under 200 bytes

// The length of a UTF-8 sequence of a printable character at s[at], or 0 for a byte that is
// not one (a control character, a stray or cut-off byte of a binary file).
std::size_t PrintableAt(std::string_view s, std::size_t at) {
  const auto b = static_cast<unsigned char>(s[at]);
  if (b >= 0x20 && b < 0x7f) return 1;
  const std::size_t n = b >= 0xc2 && b < 0xe0 ? 2 : b >= 0xe0 && b < 0xf0 ? 3 : b >= 0xf0 && b < 0xf5 ? 4 : 0;
  if (n == 0 || at + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[at + k]) & 0xc0) != 0x80) return 0;
  if (b == 0xc2 && static_cast<unsigned char>(s[at + 1]) < 0xa0) return 0;  // C1 controls
  return n;
}

// A piece of a line for a message: printable text only, a tab as \t; other bytes are left
// out and said to be there.
std::string Quoted(std::string_view s) {
  std::string out = "\"";
  bool dropped = false;
  std::size_t shown = 0, at = 0;
  for (; at < s.size() && shown < 60; ++shown) {
    if (s[at] == '\t') {
      out += "\\t";
      ++at;
    } else if (const std::size_t n = PrintableAt(s, at)) {
      out.append(s, at, n);
      at += n;
    } else {
      dropped = true;
      ++at;
    }
  }
  out += at < s.size() ? "…\"" : "\"";
  return dropped ? out + " among bytes that are not text" : out;
}

// Reads exactly `digits` decimal digits.
bool Digits(std::string_view s, std::size_t at, int digits, int* out) {
  if (at + std::size_t(digits) > s.size()) return false;
  int v = 0;
  for (int i = 0; i < digits; ++i) {
    const char c = s[at + std::size_t(i)];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  *out = v;
  return true;
}

// MM-DD-YYYY, as the recorder writes it: the seconds of its midnight.
bool Midnight(std::string_view date, std::int64_t* seconds) {
  int mo, d, y;
  if (date.size() != 10 || date[2] != '-' || date[5] != '-' || !Digits(date, 0, 2, &mo) || !Digits(date, 3, 2, &d) ||
      !Digits(date, 6, 4, &y))
    return false;
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (mo < 1 || mo > 12 || d < 1 || d > kDays[mo - 1]) return false;
  *seconds = CivilSeconds(y, mo, d, 0, 0, 0);
  return true;
}

// HH:MM:SS: the seconds since midnight (a leap second allowed).
bool TimeOfDay(std::string_view time, int* seconds) {
  int h, mi, s;
  if (time.size() != 8 || time[2] != ':' || time[5] != ':' || !Digits(time, 0, 2, &h) || !Digits(time, 3, 2, &mi) ||
      !Digits(time, 6, 2, &s) || h > 23 || mi > 59 || s > 60)
    return false;
  *seconds = h * 3600 + mi * 60 + s;
  return true;
}

// The stamps of a file, most of which share their date with the line before: that day's
// midnight is kept.
class StampReader {
 public:
  bool Read(std::string_view date, std::string_view time, std::int64_t* seconds) {
    if (!known_ || date != std::string_view(lastDate_.data(), lastDate_.size())) {
      if (!Midnight(date, &midnight_)) return known_ = false;
      std::copy(date.begin(), date.end(), lastDate_.begin());
      known_ = true;
    }
    int sinceMidnight;
    if (!TimeOfDay(time, &sinceMidnight)) return false;
    *seconds = midnight_ + sinceMidnight;
    return true;
  }

 private:
  bool known_ = false;
  std::array<char, 10> lastDate_{};  // MM-DD-YYYY of the last date read
  std::int64_t midnight_ = 0;
};

// Feeds lines one by one; the header first, then the data.
class Parser {
 public:
  explicit Parser(const std::string& name) { r_.path = name; }

  // False when the file is refused; error() says why.
  bool Line(std::string_view line) {
    ++number_;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!columnsSeen_) return HeaderLine(line);
    if (line.empty()) return true;  // a blank line (an editor's last line) carries nothing
    DataLine(line);
    return true;
  }

  bool Finish() {
    if (!columnsSeen_)
      return Fail(number_ + 1,
                  "the file ends before its column line (Date, Time and the column names): "
                  "it holds no recorded values");
    SpreadSeconds();
    return true;
  }

  std::size_t lines() const { return number_; }
  // Room for about `lines` data lines, so that millions of lines are not copied while
  // the arrays grow (untouched room costs no memory).
  void Reserve(std::size_t lines) {
    ReserveLarge(r_.time, lines);
    for (auto& v : r_.values) ReserveLarge(v, lines);
  }
  const std::string& error() const { return error_; }
  Recording Take() { return std::move(r_); }

 private:
  bool Fail(std::size_t line, const std::string& why) {
    error_ = "line " + std::to_string(line) + ": " + why;
    return false;
  }

  bool HeaderLine(std::string_view line) {
    if (number_ == 1) {
      const std::size_t at = line.find("Data Monitoring Results");
      if (at == std::string_view::npos)
        return Fail(1,
                    "not a data file of a recording run (it should begin with \"Data Monitoring "
                    "Results\"; found " +
                        Quoted(line) + ")");
      return true;
    }
    if (number_ == 2) {
      if (line.substr(0, 8) != "Sensor:\t")
        return Fail(2, "the sensor line (\"Sensor:\" and the name) is missing; found " + Quoted(line));
      r_.sensorName = std::string(line.substr(8));
      return true;
    }
    if (line.substr(0, 10) == "Parameter ") {
      const std::size_t colon = line.find(":\t");
      int k = 0;
      if (colon == std::string_view::npos ||
          std::from_chars(line.data() + 10, line.data() + colon, k).ptr != line.data() + colon || k < 1 || k > 10)
        return Fail(number_, "a product parameter line that cannot be read: " + Quoted(line));
      HeaderParameter p;
      p.number = k;
      std::string_view rest = line.substr(colon + 2);
      const std::size_t eq = rest.find(" = ");
      if (k >= 6 && eq != std::string_view::npos) {
        p.label = std::string(rest.substr(0, eq));
        rest.remove_prefix(eq + 3);
      }
      p.value = std::string(rest);
      r_.parameters.push_back(std::move(p));
      return true;
    }
    if (line.substr(0, 10) == "Date\tTime\t" || line == "Date\tTime") {
      std::string_view rest = line.substr(std::min<std::size_t>(10, line.size()));
      while (!rest.empty()) {
        const std::size_t tab = rest.find('\t');
        const std::string_view name = rest.substr(0, tab);
        const auto c = ColumnFromName(std::string(name));
        if (!c) return Fail(number_, "unknown column " + Quoted(name) + " in the column line");
        if (std::find(r_.columns.begin(), r_.columns.end(), *c) != r_.columns.end())
          return Fail(number_, "the column " + Quoted(name) + " appears twice");
        r_.columns.push_back(*c);
        rest = tab == std::string_view::npos ? std::string_view() : rest.substr(tab + 1);
      }
      r_.values.resize(r_.columns.size());
      columnsSeen_ = true;
      return true;
    }
    return Fail(number_, "expected a product parameter or the column line (Date, Time and the column names); found " +
                             Quoted(line));
  }

  void Skip(std::string_view why) {
    if (r_.skipped.size() < kSkippedKept)
      r_.skipped.push_back("line " + std::to_string(number_) + ": " + std::string(why));
    ++r_.skippedCount;
  }

  void DataLine(std::string_view line) {
    // Split without allocating: date, time, then one field per column; a trailing tab
    // leaves an empty last field, which the recorder writes after every column but TEMP.
    std::string_view fields[2 + kColumnKinds + 1];
    std::size_t count = 0, start = 0;
    const std::size_t want = 2 + r_.columns.size();
    // A loop of our own: the fields are a few bytes long, too short for a library search.
    for (std::size_t at = 0;; ++at) {
      if (at < line.size() && line[at] != '\t') continue;
      if (count == std::size(fields)) return Skip("more fields than the column line names");
      fields[count++] = line.substr(start, at - start);
      if (at == line.size()) break;
      start = at + 1;
    }
    if (count == want + 1 && fields[want].empty()) --count;
    if (count != want)
      return Skip(std::to_string(count) + " fields where the column line names " + std::to_string(want));
    std::int64_t seconds;
    if (!stamps_.Read(fields[0], fields[1], &seconds))
      return Skip("date and time " + Quoted(std::string(fields[0]) + " " + std::string(fields[1])) +
                  " are not MM-DD-YYYY HH:MM:SS");
    double v[kColumnKinds];
    for (std::size_t k = 0; k < r_.columns.size(); ++k) {
      const std::string_view f = fields[2 + k];
      // Earlier builds wrote the locale's decimal comma ("92,100000").
      if (!ParseDecimalText(f, &v[k], true))
        return Skip(std::string(ColumnName(r_.columns[k])) + " value " + Quoted(f) + " is not a number");
      // "inf" and "nan" read as numbers, but no chart, mean or limit can hold them.
      if (!std::isfinite(v[k]))
        return Skip(std::string(ColumnName(r_.columns[k])) + " value " + Quoted(f) + " is not a finite number");
    }
    if (number_ != lastKept_ + 1) r_.lineShifts.push_back({r_.time.size(), number_});
    lastKept_ = number_;
    r_.time.push_back(double(seconds));
    for (std::size_t k = 0; k < r_.columns.size(); ++k) r_.values[k].push_back(v[k]);
  }

  // Lines of one second get the places 0, 1/k, 2/k … of it, in file order.
  void SpreadSeconds() {
    std::vector<double>& t = r_.time;
    for (std::size_t i = 0; i < t.size();) {
      std::size_t j = i + 1;
      while (j < t.size() && t[j] == t[i]) ++j;
      const double k = double(j - i);
      for (std::size_t m = i + 1; m < j; ++m) t[m] += double(m - i) / k;
      i = j;
    }
  }

  Recording r_;
  StampReader stamps_;
  std::size_t number_ = 0;
  std::size_t lastKept_ = 0;  // line number of the last data line kept
  bool columnsSeen_ = false;
  std::string error_;
};

ReadResult Refused(const std::string& error) { return {std::nullopt, error}; }
ReadResult ZeroByte(const Parser& p) {
  return Refused("line " + std::to_string(p.lines() + 1) + ": holds a zero byte: not a text file");
}
ReadResult Done(Parser& p) {
  if (!p.Finish()) return Refused(p.error());
  return {p.Take(), {}};
}
}  // namespace

const char* ColumnName(Column c) { return kColumns[int(c)].name; }
const char* ColumnUnit(Column c) { return kColumns[int(c)].unit; }
std::optional<Column> ColumnFromName(const std::string& name) {
  for (int k = 0; k < kColumnKinds; ++k)
    if (name == kColumns[k].name) return Column(k);
  return std::nullopt;
}

const std::vector<double>* Recording::Of(Column c) const {
  for (std::size_t k = 0; k < columns.size(); ++k)
    if (columns[k] == c) return &values[k];
  return nullptr;
}

std::size_t Recording::LineOf(std::size_t index) const {
  // The last shift at or before the index: the lines after it follow one another.
  const auto after = std::upper_bound(lineShifts.begin(), lineShifts.end(), index,
                                      [](std::size_t i, const LineShift& s) { return i < s.index; });
  if (after == lineShifts.begin()) return 0;
  const LineShift& s = *(after - 1);
  return s.line + (index - s.index);
}

std::int64_t CivilSeconds(int year, int month, int day, int hour, int minute, int second) {
  // Days from 1970-01-01 of a proleptic Gregorian date (the well-known era algorithm).
  const int y = year - (month <= 2);
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const std::int64_t days = std::int64_t(era) * 146097 + doe - 719468;
  return days * 86400 + hour * 3600 + minute * 60 + second;
}

ReadResult ParseRecording(const std::string& text, const std::string& name, const Progress& progress) {
  Parser p(name);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (!p.Line(std::string_view(text).substr(start, end - start))) return Refused(p.error());
    start = end + 1;
    if (progress && p.lines() % kProgressEvery == 0 && !progress(double(start) / double(text.size())))
      return Refused("cancelled");
  }
  return Done(p);
}

ReadResult ReadRecording(const std::string& path, const Progress& progress) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) return Refused("the file cannot be opened");
  std::fseek(file.get(), 0, SEEK_END);
  const double total = double(std::max(1L, std::ftell(file.get())));
  std::fseek(file.get(), 0, SEEK_SET);

  Parser p(path);
  constexpr std::size_t kChunk = 1 << 20;
  std::string buffer;  // the unfinished line of the last chunk, then the next chunk
  std::vector<char> chunk(kChunk);
  double read = 0;
  bool reserved = false;
  for (;;) {
    const std::size_t got = std::fread(chunk.data(), 1, kChunk, file.get());
    if (got == 0) break;
    read += double(got);
    buffer.append(chunk.data(), got);
    // Text holds no zero byte: a buffer without one needs no look at every line.
    const bool zeroes = std::memchr(buffer.data(), 0, buffer.size()) != nullptr;
    std::size_t start = 0;
    for (std::size_t end; (end = buffer.find('\n', start)) != std::string::npos; start = end + 1) {
      const std::string_view line(buffer.data() + start, end - start);
      if (zeroes && line.find('\0') != std::string_view::npos) return ZeroByte(p);
      if (!p.Line(line)) return Refused(p.error());
      // The event loop runs only inside the progress calls: one every 64 Ki lines.
      if (progress && p.lines() % kProgressEvery == 0 && !progress((read - double(buffer.size() - end)) / total))
        return Refused("cancelled");
    }
    if (!reserved && p.lines() > 1000) {  // the shortest line the recorder writes has 21 bytes
      p.Reserve(std::size_t(total / 21) + 16);
      reserved = true;
    }
    buffer.erase(0, start);
    if (buffer.size() > kLongestLine)
      return Refused("line " + std::to_string(p.lines() + 1) +
                     ": longer than 64 KiB: not a data file of a recording run");
    if (progress && !progress(read / total)) return Refused("cancelled");
  }
  if (std::ferror(file.get())) return Refused("the file cannot be read to its end");
  if (buffer.find('\0') != std::string::npos) return ZeroByte(p);
  if (!buffer.empty() && !p.Line(buffer)) return Refused(p.error());
  return Done(p);
}

}  // namespace vemo::datafile
