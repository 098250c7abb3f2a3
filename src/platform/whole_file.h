// Files written whole: the new contents go to a temporary file beside the target, which
// replaces the target only when everything was written and is on the disk. A failed
// write, flush or close leaves the old file byte for byte and no temporary file behind.
#pragma once

#include <string>

// Who may read the file. A private file holds a secret: it is made 0600 before anything is
// written to it, whatever the old file's permissions were.
enum class FileAccess { KeepOrDefault, Private };

// 0, or -1 when the file could not be written (the old one stays). Once renamed into
// place, the folder is synced too: a power cut can no longer bring the old file back.
int WriteWholeFile(const std::string& path, const std::string& bytes, FileAccess access = FileAccess::KeepOrDefault);

// Syncs the folder that holds `path` (its entries: a rename, a new file). 0 or -1.
int SyncParentFolder(const std::string& path);

// A file-size limit (ulimit -f) ends a process with SIGXFSZ at the first write beyond it;
// ignored, the write fails with EFBIG and is reported like a full disk. Called at start.
void IgnoreFileSizeSignal();
