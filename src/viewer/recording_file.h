// A data file of a recording run as the viewer reads it: the shared reader's recording with
// its time axis made (the file's clock jumps taken out, viewer/clock_changes.h).
#pragma once

#include "datafile/data_file_reader.h"

namespace vemo::viewer {

using datafile::CivilSeconds;
using datafile::Column;
using datafile::ColumnFromName;
using datafile::ColumnName;
using datafile::ColumnUnit;
using datafile::HeaderParameter;
using datafile::kColumnKinds;
using datafile::Progress;
using datafile::ReadResult;
using datafile::Recording;

ReadResult ReadRecording(const std::string& path, const Progress& progress = {});
// The same from text in memory (a file's whole contents); `name` stands for the path.
ReadResult ParseRecording(const std::string& text, const std::string& name, const Progress& progress = {});

}  // namespace vemo::viewer
