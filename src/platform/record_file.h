// A data file held open for a whole recording run. Each line goes in with one write on
// the open descriptor: no buffer of ours holds it, so once written it is in the kernel
// and survives a crash of the program. Within a second of a write the file is synced to
// the disk (on the sync thread, never per line), so a power cut costs at most that second;
// close() syncs it a last time before the descriptor goes. A line that went in only partly (full disk) is
// taken back, so the file only ever ends after a whole line. An exclusive lock keeps a
// second recorder out of the file for as long as it is open.
#pragma once

#include <string>
#include <string_view>

class RecordFile;
// Hands every open file written since its last sync to the sync thread (the timer's call).
void SyncWrittenRecordFiles();

class RecordFile {
 public:
  enum OpenResult { kOpened = 0, kCannotOpen = -1, kHeldByOther = -2 };

  RecordFile() = default;
  ~RecordFile() { close(); }
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Opens a regular file for appending (creating it when missing) and takes its lock,
  // without touching its content. kHeldByOther when another open file holds the lock.
  OpenResult open(const std::string& path);
  // Empties the open file; false when it cannot be cut.
  bool empty();
  // Writes the bytes with one write. False when they did not all go in: whatever part
  // went in is cut off again (or at the next append, should that fail too).
  bool append(std::string_view bytes);
  // True while the path still names the open file: its folder is there and the file has
  // not been replaced. Learns the file's length anew (another program may have cut it).
  bool stillAtItsPath();
  // Syncs what was written now, without waiting for it (a pause of the run).
  void sync();
  // Closes: the lock goes at once, the descriptor after its last sync. A file that open()
  // created is deleted first when `discard` is set.
  void close(bool discard = false);

  bool isOpen() const { return fd_ >= 0; }
  // Why the last open, empty or append failed: "Permission denied".
  const std::string& failure() const { return failure_; }
  const std::string& path() const { return path_; }
  // The length up to the last whole piece appended.
  long size() const { return size_; }

 private:
  bool cutBack();
  bool fail(const std::string& why);
  bool failWithErrno();

  int fd_ = -1;
  std::string path_;
  long size_ = 0;
  bool created_ = false;
  bool cutPending_ = false;
  bool unsynced_ = false;  // written since the last sync was asked for
  std::string failure_;

  friend void SyncWrittenRecordFiles();
};
