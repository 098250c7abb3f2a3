/*
 * Keeps lines in an append-only file, with size_ as the length that counts as kept. Open() sets it
 * after cutting off a last line without its end, Append() moves it on only after the sync, and
 * ReadAll() reads up to it. Open() comes first, since the others use its descriptor.
 */
#include "historian/spool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vemo::historian {

Spool::~Spool() {
  if (fd_ >= 0) ::close(fd_);
}

std::string Spool::Open(const std::string& path) {
  path_ = path;
  // O_APPEND puts each write at the file's end, so after a ftruncate the next one starts at the
  // new end without a seek.
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd_ < 0) return "the spool file " + path + " cannot be opened: " + std::strerror(errno);
  struct stat info {};
  ::fstat(fd_, &info);
  size_ = info.st_size;
  // A line cut by a crash goes, so that the next batch starts on a line of its own.
  std::vector<std::string> lines;
  if (std::string why = ReadAll(&lines); !why.empty()) return why;
  long long whole = 0;
  // Adds back the \n that ReadAll() took off: "ab\ncd" is 5 bytes with one whole line, so whole is
  // 3 and the file is cut to 3.
  for (const std::string& line : lines) whole += (long long)line.size() + 1;
  if (whole != size_ && (::ftruncate(fd_, whole) != 0 || ::fdatasync(fd_) != 0))
    return "the spool file " + path + " cannot be repaired: " + std::strerror(errno);
  size_ = whole;
  return "";
}

std::string Spool::Append(const std::string& lines) {
  std::size_t done = 0;
  while (done < lines.size()) {
    const ssize_t n = ::write(fd_, lines.data() + done, lines.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Taken before ftruncate can change errno; a write of 0 bytes sets none and is reported as a
      // full disk.
      const std::string why = std::strerror(n < 0 ? errno : ENOSPC);
      // A piece written without its end would join the next batch's first line.
      if (::ftruncate(fd_, size_) != 0) return "the spool file " + path_ + " cannot be repaired: " + why;
      return "the spool file " + path_ + " cannot be written: " + why;
    }
    done += std::size_t(n);
  }
  if (::fdatasync(fd_) != 0) return "the spool file " + path_ + " cannot be synced: " + std::strerror(errno);
  size_ += (long long)lines.size();
  return "";
}

std::string Spool::ReadAll(std::vector<std::string>* lines) const {
  lines->clear();
  std::string text(std::size_t(size_), '\0');
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::pread(fd_, text.data() + done, text.size() - done, off_t(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return "the spool file " + path_ + " cannot be read: " + std::strerror(errno);
    // The file is shorter than size_: only the bytes that were read are split.
    if (n == 0) break;
    done += std::size_t(n);
  }
  text.resize(done);
  for (std::size_t from = 0;;) {
    const std::size_t end = text.find('\n', from);
    if (end == std::string::npos) break;
    lines->push_back(text.substr(from, end - from));
    from = end + 1;
  }
  return "";
}

std::string Spool::Clear() {
  if (::ftruncate(fd_, 0) != 0 || ::fdatasync(fd_) != 0)
    return "the spool file " + path_ + " cannot be emptied: " + std::strerror(errno);
  // Reached only when both calls succeeded; after a failure size_ keeps its old value.
  size_ = 0;
  return "";
}

}  // namespace vemo::historian
