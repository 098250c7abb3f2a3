// Helpers of the configuration tests: files as bytes, control values and attributes.
#pragma once

#include <QFile>
#include <string>

#include "platform/ui_runtime.h"
#include "ui/controls.h"

namespace config_test {

// Reads and writes whole files as bytes, and turns the runtime's calls with output arguments into
// functions whose results fit directly into an expectation.
inline const std::string kGoldenDir = std::string(VEMO_SOURCE_DIR) + "/../tests/config/golden/";

inline std::string FileBytes(const std::string& path) {
  QFile f(QString::fromStdString(path));
  // A file that cannot be opened and an empty file both give an empty string.
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll().toStdString();
}

// True requires the full length to be accepted; a short write counts as a failure.
inline bool WriteBytes(const std::string& path, const std::string& bytes) {
  QFile f(QString::fromStdString(path));
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
         f.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
}

inline std::string Text(int panel, int control) {
  std::string s;
  GetCtrlVal(panel, control, &s);
  return s;
}
inline double Number(int panel, int control) {
  // The -1 remains if the call stores nothing, so it differs from a switch's 0 or 1.
  double v = -1;
  GetCtrlVal(panel, control, &v);
  return v;
}
inline int Attr(int panel, int control, int attribute) {
  int v = -1;
  GetCtrlAttribute(panel, control, attribute, &v);
  return v;
}
inline bool Visible(int panel, int control) { return Attr(panel, control, ATTR_VISIBLE) == 1; }
inline bool Dimmed(int panel, int control) { return Attr(panel, control, ATTR_DIMMED) == 1; }

inline int Id(const std::string& name) { return CtrlIdOf(name.c_str()); }

}  // namespace config_test
