#include "platform/record_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include <set>

#include "platform/file_sync.h"
#include "platform/files.h"
#include "platform/ui_runtime.h"

namespace {
// A file written is synced at most this long after: half a second of waiting, the rest for
// the disk.
constexpr double kSyncAfterSeconds = 0.5;

// Never destroyed: files of static storage close after it would have gone.
std::set<RecordFile*>& OpenFiles() {
  static auto* const files = new std::set<RecordFile*>;
  return *files;
}
bool syncPosted = false;

void SyncSoon() {
  if (syncPosted) return;
  syncPosted = true;
  PostDelayedCall(
      [] {
        syncPosted = false;
        SyncWrittenRecordFiles();
      },
      kSyncAfterSeconds);
}
}  // namespace

void SyncWrittenRecordFiles() {
  for (RecordFile* f : OpenFiles()) f->sync();
}

void RecordFile::sync() {
  if (fd_ < 0 || !unsynced_) return;
  unsynced_ = false;
  QueueFileSync(fd_);
}

bool RecordFile::fail(const std::string& why) {
  failure_ = why;
  return false;
}

bool RecordFile::failWithErrno() { return fail(SystemErrorText(errno)); }

RecordFile::OpenResult RecordFile::open(const std::string& path) {
  close();
  path_ = path;
  failure_.clear();
  // O_NONBLOCK: a FIFO of that name must not hold the open up; only a regular file is kept.
  // O_EXCL first, to know whether this open made the file (a refused run deletes only what
  // it made).
  const int flags = O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC;
  int fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL, 0666);
  const bool created = fd >= 0;
  if (fd < 0 && errno == EEXIST) fd = ::open(path.c_str(), flags);
  if (fd < 0) {
    failWithErrno();
    return kCannotOpen;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    fail("Not a regular file");
    ::close(fd);
    return kCannotOpen;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool held = errno == EWOULDBLOCK;
    failWithErrno();
    ::close(fd);
    return held ? kHeldByOther : kCannotOpen;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  fd_ = fd;
  OpenFiles().insert(this);
  created_ = created;
  size_ = long(st.st_size);
  cutPending_ = false;
  return kOpened;
}

bool RecordFile::empty() {
  if (fd_ < 0) return fail("Not open");
  if (::ftruncate(fd_, 0) != 0) return failWithErrno();
  size_ = 0;
  unsynced_ = true;
  SyncSoon();
  cutPending_ = false;
  return true;
}

bool RecordFile::cutBack() {
  if (::ftruncate(fd_, off_t(size_)) != 0) return false;
  cutPending_ = false;
  return true;
}

bool RecordFile::append(std::string_view bytes) {
  // Not open: the reason the last open failed stands.
  if (fd_ < 0) return fail(failure_.empty() ? "Not open" : failure_);
  if (cutPending_ && !cutBack()) return failWithErrno();
  ssize_t n;
  do n = ::write(fd_, bytes.data(), bytes.size());
  while (n < 0 && errno == EINTR);
  if (n == ssize_t(bytes.size())) {
    size_ += long(n);
    unsynced_ = true;
    SyncSoon();
    return true;
  }
  // A failed write may still have put bytes in (a short write at a full disk, an I/O error
  // in the middle): cut whatever went in. A short write leaves errno as it was: the disk
  // is full.
  const int error = n < 0 ? errno : ENOSPC;
  cutPending_ = true;
  cutBack();
  return fail(SystemErrorText(error));
}

bool RecordFile::stillAtItsPath() {
  struct stat atPath {
  }, opened{};
  if (fd_ < 0 || ::stat(path_.c_str(), &atPath) != 0 || ::fstat(fd_, &opened) != 0) return false;
  if (atPath.st_dev != opened.st_dev || atPath.st_ino != opened.st_ino) return false;
  if (!cutPending_) size_ = long(opened.st_size);
  return true;
}

void RecordFile::close(bool discard) {
  if (fd_ < 0) return;
  if (discard && created_) ::unlink(path_.c_str());  // still under our lock
  OpenFiles().erase(this);
  // The lock goes now: a new run may open the file at once, while its last sync still runs.
  ::flock(fd_, LOCK_UN);
  QueueFileSyncAndClose(fd_);
  fd_ = -1;
  unsynced_ = false;
  created_ = false;
  cutPending_ = false;
}
