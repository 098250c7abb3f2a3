// INI documents on disk: reading regular files only, writing by replacing the target with
// a finished temporary file so that a failed save leaves the old file as it was.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/ini.h"

namespace {

// Devices, FIFOs and folders are refused before they are opened (opening a FIFO would
// block, opening a device may have side effects); O_NONBLOCK covers a swap in between.
int ReadRegularFile(const std::string& path, long cap, std::string* text) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return kIniCannotOpen;
  if (st.st_size > cap) return kIniTooLarge;
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return kIniCannotOpen;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return kIniCannotOpen;
  }
  int result = 0;
  char chunk[65536];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result = kIniCannotOpen;
      break;
    }
    if (n == 0) break;
    text->append(chunk, size_t(n));
    if (text->size() > size_t(cap)) {  // the file grew after the size check
      result = kIniTooLarge;
      break;
    }
  }
  close(fd);
  return result;
}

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

bool ReplaceFile(const std::string& target, const std::string& bytes) {
  if (target.empty() || target.back() == '/') return false;
  struct stat old {};
  const bool exists = stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return false;  // e.g. a folder on the way is a file
  // A target that is not a writable regular file is left alone, even where the folder
  // would let a rename replace it.
  if (exists && (!S_ISREG(old.st_mode) || access(target.c_str(), W_OK) != 0)) return false;

  std::string tempPath;
  const int fd = CreateTemporaryNextTo(target, &tempPath);
  if (fd < 0) return false;
  if (exists) fchmod(fd, old.st_mode & 07777);  // keep the file's permissions; best effort
  bool ok = WriteAll(fd, bytes) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  ok = ok && rename(tempPath.c_str(), target.c_str()) == 0;
  if (!ok) unlink(tempPath.c_str());
  return ok;
}

}  // namespace

int Ini_ReadFromFile(IniText ini, const std::string& path) {
  if (!ini) return kIniBadArgument;
  std::string text;
  const int result = ReadRegularFile(path, kIniMaxFileSize, &text);
  return result != 0 ? result : Ini_ReadFromText(ini, text);
}

int Ini_WriteToFile(IniText ini, const std::string& path) {
  if (!ini) return kIniBadArgument;
  return ReplaceFile(path, Ini_ToText(ini)) ? 0 : kIniCannotWrite;
}
