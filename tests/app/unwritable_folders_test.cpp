// The program started where it cannot write: a copy in a read-only folder keeps its files
// in the user's folder, and a chosen station that cannot be written ends the program with
// a message and exit code -1.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "platform/files.h"
#include "support/app_fixture.h"
#include "support/read_only_folder.h"

namespace {

bool WaitFor(const QString& path, int ms) {
  for (int i = 0; i < ms / 50 && !QFileInfo::exists(path); ++i) QThread::msleep(50);
  return QFileInfo::exists(path);
}

TEST(UnwritableFolders, WhereTheStationIsAndWhatTheProgramSays) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // A copy of the program with its start-up file, in a folder that becomes read-only.
  const QString copy = dir.filePath("copy");
  ASSERT_TRUE(QDir().mkpath(copy));
  ASSERT_TRUE(QFile::copy(QString::fromStdString(BuildBinDir()) + "/vemo-monitoring", copy + "/vemo-monitoring"));
  ASSERT_TRUE(CopyBundles(copy.toStdString()));
  QFile startup(copy + "/StartupFile.cfg");
  ASSERT_TRUE(startup.open(QIODevice::WriteOnly));
  startup.write("[Sensor 1]\r\nSensorname = \"Press 7\"\r\n");
  startup.close();
  ASSERT_TRUE(QDir().mkpath(dir.filePath("locked")));
  ReadOnlyFolder lockedCopy(copy.toStdString());
  ReadOnlyFolder locked(dir.filePath("locked").toStdString());
  if (!lockedCopy.ok() || !locked.ok()) GTEST_SKIP() << "no read-only folder: the test " << locked.whyNot();

  const QString home = dir.filePath("home");
  const QString userStation = home + "/.local/share/vemo-monitoring";
  const std::string reason = " (" + SystemErrorText(locked.error()) + ").";
  const std::string hint = reason + "\nStart the program with --station and a folder you can write.";
  const struct {
    const char* what;
    QStringList args;
    int code;         // -1: keeps running
    std::string err;  // on stderr
  } cases[] = {
      {"a copy in a read-only folder uses the user's folder", {}, -1, ""},
      // clang-format off
      {"--station on a read-only folder", {"--station", dir.filePath("locked")}, 255,
       "vemo-monitoring: The station folder " + dir.filePath("locked").toStdString() +
           " is not writable" + hint},
      {"--station below a read-only folder", {"--station", dir.filePath("locked/line3")}, 255,
       "vemo-monitoring: The station folder " + dir.filePath("locked/line3").toStdString() +
           " cannot be created" + hint},
      // clang-format on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"VEMO_STATION", "XDG_DATA_HOME", "DISPLAY", "WAYLAND_DISPLAY"}) env.remove(name);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", home);
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(copy + "/vemo-monitoring", c.args);
    ASSERT_TRUE(p.waitForStarted());
    if (c.code >= 0) {
      ASSERT_TRUE(p.waitForFinished(20000));
      EXPECT_EQ(p.exitCode(), c.code);
      const std::string err = p.readAllStandardError().toStdString();
      EXPECT_NE(err.find(c.err + "\n"), std::string::npos) << err;
      continue;
    }
    // The station is the user's folder, locked by the running program; with no one to
    // answer the offer (offscreen), the start-up file beside the program stays where it is.
    EXPECT_TRUE(WaitFor(userStation + "/.vemo-monitoring.lock", 20000)) << p.readAllStandardError().toStdString();
    EXPECT_FALSE(p.waitForFinished(1000)) << p.readAllStandardError().toStdString();
    EXPECT_FALSE(QFileInfo::exists(userStation + "/StartupFile.cfg"));
    p.terminate();
    ASSERT_TRUE(p.waitForFinished(5000));
  }
}

}  // namespace
