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
int CreateTemporaryNextTo(const std::string& target, std::string* tempPath) {
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string name = target.substr(folder.size());
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    *tempPath = folder + "." + name + "." + std::to_string(getpid()) + "." +
                std::to_string(++counter) + ".tmp";
    const int fd = open(tempPath->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

int WriteWholeFile(const std::string& target, const std::string& bytes) {
  IgnoreFileSizeSignal();  // also where a save runs before start-up did (tests, tools)
  if (target.empty() || target.back() == '/') return -1;
  struct stat old {};
  const bool exists = stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return -1;  // e.g. a folder on the way is a file
  // A target that is not a writable regular file is left alone, even where the folder
  // would let a rename replace it.
  if (exists && (!S_ISREG(old.st_mode) || access(target.c_str(), W_OK) != 0)) return -1;

  std::string tempPath;
  const int fd = CreateTemporaryNextTo(target, &tempPath);
  if (fd < 0) return -1;
  if (exists) fchmod(fd, old.st_mode & 07777);  // keep the file's permissions; best effort
  // On the disk before it replaces the old file: a crash leaves one of the two, whole.
  bool ok = WriteAll(fd, bytes) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  ok = ok && rename(tempPath.c_str(), target.c_str()) == 0;
  if (!ok) unlink(tempPath.c_str());
  return ok ? 0 : -1;
}
