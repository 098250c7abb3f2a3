#include "platform/files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

namespace {
std::string& ProjectDirOverride() {
  static std::string dir;
  return dir;
}
std::map<int, std::unique_ptr<QFile>> g_files;
int g_nextFile = 1;
}  // namespace

std::string GetProjectDir() {
  if (!ProjectDirOverride().empty()) return ProjectDirOverride();
  return QCoreApplication::applicationDirPath().toStdString();
}

void SetProjectDir(const std::string& dir) { ProjectDirOverride() = dir; }

std::string MakePathname(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  const QString joined = QDir(QString::fromStdString(dir)).filePath(QString::fromStdString(name));
  return QDir::toNativeSeparators(joined).toStdString();
}

int GetFileInfo(const std::string& path, long* size) {
  const QFileInfo info(QString::fromStdString(path));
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

int OpenFile(const std::string& path, int mode, int action, int /*type*/) {
  auto file = std::make_unique<QFile>(QString::fromStdString(path));
  QIODevice::OpenMode m;
  if (mode == VAL_READ_ONLY) m = QIODevice::ReadOnly;
  else if (mode == VAL_WRITE_ONLY) m = QIODevice::WriteOnly;
  else m = QIODevice::ReadWrite;
  if (mode != VAL_READ_ONLY) m |= action == VAL_APPEND ? QIODevice::Append : QIODevice::Truncate;
  if (!file->open(m)) return -1;
  const int handle = g_nextFile++;
  g_files[handle] = std::move(file);
  return handle;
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
  QByteArray bytes = f.readLine();
  while (bytes.endsWith('\n') || bytes.endsWith('\r')) bytes.chop(1);
  if (maxChars >= 0 && bytes.size() > maxChars) bytes.truncate(maxChars);
  *line = std::string(bytes.constData(), size_t(bytes.size()));
  return int(bytes.size());
}

int WriteLine(int handle, const std::string& bytes) {
  return WriteFile(handle, bytes + "\n") < 0 ? -1 : int(bytes.size());
}

int WriteFile(int handle, const std::string& bytes) {
  auto it = g_files.find(handle);
  if (it == g_files.end()) return -1;
  const qint64 n = it->second->write(bytes.data(), qint64(bytes.size()));
  return n == qint64(bytes.size()) ? int(n) : -1;
}

int DeleteFile(const std::string& path) { return QFile::remove(QString::fromStdString(path)) ? 0 : -1; }

int FileToArray(const std::string& path, std::vector<double>* values, int wanted, bool* bad) {
  QFile f(QString::fromStdString(path));
  if (bad) *bad = false;
  values->clear();
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray text = f.readAll();
  if (f.error() != QFileDevice::NoError) return -1;
  QByteArray token;
  auto flush = [&] {
    if (token.isEmpty()) return;
    bool ok = false;
    const double v = token.toDouble(&ok);
    if (!ok || !std::isfinite(v)) {
      if (bad) *bad = true;
    } else if (int(values->size()) < wanted) {
      values->push_back(v);
    }
    token.clear();
  };
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n') flush();
    else token.append(c);
  }
  flush();
  return int(values->size());
}

int ArrayToFile(const std::string& path, const std::vector<double>& values, int fieldWidth,
                int decimals, int perLine) {
  QSaveFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::WriteOnly)) return -1;
  QByteArray out;
  char field[64];
  for (size_t i = 0; i < values.size(); ++i) {
    std::snprintf(field, sizeof field, "%*.*f", fieldWidth, decimals, values[i]);
    out += field;
    out += (perLine > 0 && (i + 1) % size_t(perLine) == 0) || i + 1 == values.size() ? "\n" : "\t";
  }
  if (f.write(out) != out.size()) return -1;
  return f.commit() ? 0 : -1;
}
