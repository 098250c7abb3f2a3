/*
 * Reads and writes files by integer handle or as a whole, and turns number arrays into text and
 * back. OpenFile stores a QFile in g_files under a new handle; the line and write functions look
 * it up there, and CloseFile flushes and drops it, after which the handle is unknown. OpenFile and
 * ReadRegularFile both go through OpenRegular, which lets only regular files pass. FileToArray
 * parses text that ReadRegularFile loaded under a size cap, while ArrayToFile builds its whole
 * text before writing it in one call.
 */
#include "platform/files.h"

#include "platform/number_text.h"
#include "platform/whole_file.h"

#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

namespace {
std::map<int, std::unique_ptr<QFile>> g_files;
// Only ever counts up, so the handle of a closed file is not given to a later one.
int g_nextFile = 1;
}  // namespace

std::string SystemErrorText(int error) {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
  return c ? strerror_l(error, c) : std::strerror(error);
}

std::string MakePathname(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  const QString joined = QDir(QString::fromStdString(dir)).filePath(QString::fromStdString(name));
  return QDir::toNativeSeparators(joined).toStdString();
}

int GetFileInfo(const std::string& path, long* size) {
  const QFileInfo info(QString::fromStdString(path));
  // A folder counts as not there: the result is 0 and the size 0.
  if (!info.exists() || !info.isFile()) {
    if (size) *size = 0;
    return 0;
  }
  if (size) *size = long(info.size());
  return 1;
}

bool DirectoryExists(const std::string& path) {
  return !path.empty() && QFileInfo(QString::fromStdString(path)).isDir();
}
namespace {
// Opens without waiting (O_NONBLOCK: a FIFO without a peer would block an open for good)
// and keeps the descriptor only for a regular file, which never blocks afterwards.
// Returns the descriptor or a negative code; *size gets the file's size.
int OpenRegular(const std::string& path, int flags, long* size) {
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return kFileCannotOpen;
  struct stat st {};
  // Checked on the open descriptor, not the path, so the answer holds for the very file that will
  // be used.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return kFileNotRegular;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (size) *size = long(st.st_size);
  return fd;
}
}  // namespace

int OpenFile(const std::string& path, int mode, int action, int /*type*/) {
  int flags;
  QIODevice::OpenMode m;
  if (mode == VAL_READ_ONLY)
    flags = O_RDONLY, m = QIODevice::ReadOnly;
  else if (mode == VAL_WRITE_ONLY)
    flags = O_WRONLY | O_CREAT, m = QIODevice::WriteOnly;
  else
    flags = O_RDWR | O_CREAT, m = QIODevice::ReadWrite;
  if (mode != VAL_READ_ONLY) {
    // Any action but VAL_APPEND empties an existing file, in read-write mode too; reading ignores
    // the action.
    flags |= action == VAL_APPEND ? O_APPEND : O_TRUNC;
    m |= action == VAL_APPEND ? QIODevice::Append : QIODevice::Truncate;
  }
  const int fd = OpenRegular(path, flags, nullptr);
  if (fd < 0) return -1;
  auto file = std::make_unique<QFile>();
  // With AutoCloseHandle the QFile owns the descriptor once this succeeds and closes it along with
  // itself.
  if (!file->open(fd, m, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return -1;
  }
  const int handle = g_nextFile++;
  g_files[handle] = std::move(file);
  return handle;
}

int ReadRegularFile(const std::string& path, long maxBytes, std::string* bytes) {
  bytes->clear();
  long size = 0;
  const int fd = OpenRegular(path, O_RDONLY, &size);
  if (fd < 0) return fd;
  if (size > maxBytes) {
    ::close(fd);
    return kFileTooLarge;
  }
  // The size may change while reading: never take more than the cap.
  char chunk[4096];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n == 0) break;
    // Tested before the chunk is appended, so a file of exactly maxBytes passes and one byte more
    // fails. A failure empties the result: callers get the whole content or nothing.
    if (n < 0 || long(bytes->size()) + n > maxBytes) {
      ::close(fd);
      bytes->clear();
      return n < 0 ? kFileReadError : kFileTooLarge;
    }
    bytes->append(chunk, size_t(n));
  }
  ::close(fd);
  return 0;
}

int CloseFile(int handle) {
  auto it = g_files.find(handle);
  if (it == g_files.end()) return -1;
  // Buffered bytes go out here: a full disk shows up at this flush, not at the write.
  const bool flushed = !it->second->isWritable() || it->second->flush();
  const bool ok = flushed && it->second->error() == QFileDevice::NoError;
  it->second->close();
  g_files.erase(it);
  return ok ? 0 : -1;
}

int ReadLine(int handle, std::string* line, int maxChars) {
  auto it = g_files.find(handle);
  if (it == g_files.end()) return -1;
  QFile& f = *it->second;
  if (f.atEnd()) return -2;
  // The whole line is taken from the file and cut only afterwards, so the next call starts on the
  // next line. With maxChars 4, "abcdef" yields "abcd" and 4; a negative maxChars keeps
  // everything. An empty line returns 0, distinct from the -2 at the end.
  QByteArray bytes = f.readLine();
  while (bytes.endsWith('\n') || bytes.endsWith('\r')) bytes.chop(1);
  if (maxChars >= 0 && bytes.size() > maxChars) bytes.truncate(maxChars);
  *line = std::string(bytes.constData(), size_t(bytes.size()));
  return int(bytes.size());
}

int WriteLine(int handle, const std::string& bytes) {
  // The count leaves out the line end: "abc" returns 3.
  return WriteFile(handle, bytes + "\n") < 0 ? -1 : int(bytes.size());
}

int WriteFile(int handle, const std::string& bytes) {
  auto it = g_files.find(handle);
  if (it == g_files.end()) return -1;
  const qint64 n = it->second->write(bytes.data(), qint64(bytes.size()));
  return n == qint64(bytes.size()) ? int(n) : -1;
}

int TruncateFile(const std::string& path, long size) {
  long now = 0;
  // A size above the present one is refused because truncate would fill the gap with zero bytes.
  if (size < 0 || GetFileInfo(path, &now) != 1 || now < size) return -1;
  return ::truncate(path.c_str(), off_t(size)) == 0 ? 0 : -1;
}

int MakeDirectories(const std::string& path) { return QDir().mkpath(QString::fromStdString(path)) ? 0 : -1; }

int DeleteFile(const std::string& path) { return QFile::remove(QString::fromStdString(path)) ? 0 : -1; }

namespace {
bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The fields between blanks, when each one is a number with a decimal comma ("-12,5").
bool HoldsDecimalCommas(const std::string& text, std::size_t from, int wanted) {
  if (text.find('.', from) != std::string::npos) return false;
  int fields = 0;
  for (std::size_t i = from; i < text.size();) {
    if (Blank(text[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && !Blank(text[end])) ++end;
    const std::string_view field(text.data() + i, end - i);
    // Index of the first digit, after an optional sign. For "-12,5" it is 1 and the comma is at 3:
    // the first non-digit from 1 is that comma and none follows from 4, so the field passes. ",5",
    // "5," and "1,2,3" fail.
    const std::size_t digits = field[0] == '-' || field[0] == '+' ? 1 : 0;
    const std::size_t comma = field.find(',');
    if (comma == std::string_view::npos || comma == digits || comma + 1 == field.size() ||
        field.find_first_not_of("0123456789", digits) != comma ||
        field.find_first_not_of("0123456789", comma + 1) != std::string_view::npos)
      return false;
    ++fields;
    i = end;
  }
  // The count settles what the text alone leaves open: "1,2 3,4" is 1.2 and 3.4 when two values
  // are wanted, but 1, 2, 3 and 4 when four are.
  return fields == wanted;
}
}  // namespace

int FileToArray(const std::string& path, std::vector<double>* values, int wanted, bool* bad, long maxBytes,
                bool* decimalCommas) {
  if (bad) *bad = false;
  values->clear();
  std::string text;
  const int rc = ReadRegularFile(path, maxBytes, &text);
  if (rc < 0) return rc;
  std::size_t i = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  const bool commas = HoldsDecimalCommas(text, i, wanted);
  // Must happen before the loop below, which would split the fields at their commas.
  if (commas) std::replace(text.begin(), text.end(), ',', '.');
  if (decimalCommas) *decimalCommas = commas;
  auto separator = [](char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n'; };
  while (int(values->size()) < wanted) {
    while (i < text.size() && separator(text[i])) ++i;
    // A file that ends early leaves *bad false, so the caller can tell a short file from a
    // malformed one.
    if (i == text.size()) break;
    const std::size_t start = i;
    while (i < text.size() && !separator(text[i])) ++i;
    bool ok = false;
    const double v = QByteArray(text.data() + start, qsizetype(i - start)).toDouble(&ok);
    if (!ok || !std::isfinite(v)) {
      if (bad) *bad = true;
      break;
    }
    values->push_back(v);
  }
  return int(values->size());
}

int ArrayToFile(const std::string& path, const std::vector<double>& values, int fieldWidth, int decimals, int perLine) {
  std::string out;
  for (size_t i = 0; i < values.size(); ++i) {
    out += FixedText(values[i], decimals, fieldWidth);
    // The last value always gets a line end, and just one even when it also fills its line. Seven
    // values at perLine 3 give lines of 3, 3 and 1; perLine 0 puts them all on one line.
    out += (perLine > 0 && (i + 1) % size_t(perLine) == 0) || i + 1 == values.size() ? "\n" : "\t";
  }
  return WriteWholeFile(path, out);
}
