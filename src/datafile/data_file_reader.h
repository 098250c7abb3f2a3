// A data file of a recording run read back: the header (sensor, product parameters, column
// line) and every data line, for the viewer and the historian. Plain C++, no toolkit types.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vemo::datafile {

// The columns the recorder can write, in its file order.
enum class Column { ChRef, ChDir, ChDif, Norm, Int, Gf, Pp, Vector, Temp };
constexpr int kColumnKinds = 9;
const char* ColumnName(Column c);  // as in the file: "CH_REF" … "TEMP"
const char* ColumnUnit(Column c);  // for axis titles and the CSV header
std::optional<Column> ColumnFromName(const std::string& name);

struct HeaderParameter {
  int number = 0;     // 1 to 10
  std::string label;  // parameters 6 to 10 only: the question asked at the run start
  std::string value;
};

struct Recording {
  std::string path;
  std::string sensorName;
  std::vector<HeaderParameter> parameters;
  std::vector<Column> columns;  // the file's columns, in file order
  // Seconds since 1970-01-01 of the file's wall-clock date and time. The file holds whole
  // seconds; lines that share a second are spread evenly over it so that a triggered
  // run's values keep their order on a time axis. The whole second is floor(time).
  std::vector<double> time;
  // The positions of the lines on the time axis where the clock jumps (daylight saving),
  // filled by the viewer (viewer/clock_changes.h); empty when they are the times themselves,
  // as in most files, and always as the reader leaves it.
  std::vector<double> axis;
  std::vector<std::vector<double>> values;  // values[k][i]: column columns[k] of line i
  // Data lines that could not be read and were left out: the first few, and how many.
  std::vector<std::string> skipped;
  std::size_t skippedCount = 0;
  // Where the file's line numbers of the kept lines jump (after the header, a damaged or
  // blank line): line i of the data is file line `line + (i - index)` of the last shift at
  // or before it.
  struct LineShift {
    std::size_t index, line;
  };
  std::vector<LineShift> lineShifts;

  std::size_t size() const { return time.size(); }
  // Seconds on the time axis, rising in file order.
  const std::vector<double>& AxisTimes() const { return axis.empty() ? time : axis; }
  // The values of a column, or nullptr when the file does not hold it.
  const std::vector<double>* Of(Column c) const;
  // The file's line number (from 1) of data line `index`.
  std::size_t LineOf(std::size_t index) const;
};

struct ReadResult {
  std::optional<Recording> recording;
  std::string error;  // why the file was refused, naming the line: "line 3: …"
};

// Called now and then with the share of the file read (0 to 1); returning false cancels
// the reading, which then fails with the error "cancelled".
using Progress = std::function<bool(double)>;

ReadResult ReadRecording(const std::string& path, const Progress& progress = {});
// The same from text in memory (a file's whole contents); `name` stands for the path.
ReadResult ParseRecording(const std::string& text, const std::string& name, const Progress& progress = {});

// Seconds since 1970-01-01 of a civil date and time (no time zone: the file's wall clock).
std::int64_t CivilSeconds(int year, int month, int day, int hour, int minute, int second);

}  // namespace vemo::datafile
