#include "platform/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace {

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

// A new file next to the target, named after it; -1 when none can be created.
int CreateTemporaryNextTo(const std::string& target, mode_t mode, std::string* tempPath) {
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string name = target.substr(folder.size());
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    *tempPath = folder + "." + name + "." + std::to_string(getpid()) + "." + std::to_string(++counter) + ".tmp";
    const int fd = open(tempPath->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

int SyncParentFolder(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  const int rc = fsync(fd);
  close(fd);
  return rc == 0 ? 0 : -1;
}

int WriteWholeFile(const std::string& target, const std::string& bytes, FileAccess who) {
  IgnoreFileSizeSignal();  // also where a save runs before start-up did (tests, tools)
  if (target.empty() || target.back() == '/') return -1;
  struct stat old {};
  const bool exists = stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return -1;  // e.g. a folder on the way is a file
  // A target that is not a writable regular file is left alone, even where the folder
  // would let a rename replace it.
  if (exists && (!S_ISREG(old.st_mode) || access(target.c_str(), W_OK) != 0)) return -1;

  std::string tempPath;
  const bool secret = who == FileAccess::Private;
  // A secret's file is 0600 from its creation: nobody else can open it while it is written.
  const int fd = CreateTemporaryNextTo(target, secret ? 0600 : 0666, &tempPath);
  if (fd < 0) return -1;
  if (secret)
    fchmod(fd, 0600);  // the umask may only take bits away; make sure of it
  else if (exists)
    fchmod(fd, old.st_mode & 07777);  // keep the file's permissions; best effort
  // On the disk before it replaces the old file: a crash leaves one of the two, whole.
  bool ok = WriteAll(fd, bytes) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  ok = ok && rename(tempPath.c_str(), target.c_str()) == 0;
  if (!ok) unlink(tempPath.c_str());
  // The rename is only durable once the folder's entry is on the disk.
  if (ok) SyncParentFolder(target);
  return ok ? 0 : -1;
}
