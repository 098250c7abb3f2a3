// INI documents on disk: reading regular files only, writing by replacing the target with
// a finished temporary file so that a failed save leaves the old file as it was.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/ini.h"
#include "platform/whole_file.h"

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

}  // namespace

int Ini_ReadFromFile(IniText ini, const std::string& path) {
  if (!ini) return kIniBadArgument;
  std::string text;
  const int result = ReadRegularFile(path, kIniMaxFileSize, &text);
  return result != 0 ? result : Ini_ReadFromText(ini, text);
}

int Ini_WriteToFile(IniText ini, const std::string& path) {
  if (!ini) return kIniBadArgument;
  return WriteWholeFile(path, Ini_ToText(ini)) == 0 ? 0 : kIniCannotWrite;
}

int Ini_WritePrivateFile(IniText ini, const std::string& path) {
  if (!ini) return kIniBadArgument;
  return WriteWholeFile(path, Ini_ToText(ini), FileAccess::Private) == 0 ? 0 : kIniCannotWrite;
}
