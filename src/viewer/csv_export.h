// The chosen range of recordings as CSV for spreadsheets: RFC 4180 (comma, CR LF, quotes
// where needed), ISO 8601 times, a decimal point in every number.
#pragma once

#include <string>
#include <vector>

#include "viewer/recording_file.h"

namespace vemo::viewer {

// Columns: sensor, time, then every column any of the recordings holds, in the recorder's
// order; a recording without a column leaves its field empty. Lines in [t0, t1] of each
// recording, one recording after the other.
std::string CsvText(const std::vector<const Recording*>& recordings, double t0, double t1);
// One field, quoted when it holds a comma, a quote or a line break.
std::string CsvField(const std::string& text);
// "2026-03-15T14:02:33": the file's wall clock, without a zone, as the file holds it.
std::string IsoTime(double secondsSince1970);

}  // namespace vemo::viewer
