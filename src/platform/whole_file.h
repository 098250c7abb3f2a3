// Files written whole: the new contents go to a temporary file beside the target, which
// replaces the target only when everything was written and is on the disk. A failed
// write, flush or close leaves the old file byte for byte and no temporary file behind.
#pragma once

#include <string>

// 0, or -1 when the file could not be written (the old one stays).
int WriteWholeFile(const std::string& path, const std::string& bytes);

// A file-size limit (ulimit -f) ends a process with SIGXFSZ at the first write beyond it;
// ignored, the write fails with EFBIG and is reported like a full disk. Called at start.
void IgnoreFileSizeSignal();
