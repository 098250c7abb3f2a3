#include "platform/whole_file.h"

#include <QSaveFile>

int WriteWholeFile(const std::string& path, const std::string& bytes) {
  QSaveFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::WriteOnly)) return -1;
  if (f.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())) return -1;
  return f.commit() ? 0 : -1;
}
