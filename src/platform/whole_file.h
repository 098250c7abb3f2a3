// Files written whole: the new contents go to a temporary file beside the target, which
// replaces the target only when everything was written. A failed write leaves the old
// file as it was.
#pragma once

#include <string>

// 0, or -1 when the file could not be written (the old one stays).
int WriteWholeFile(const std::string& path, const std::string& bytes);
