// The demo command under Xvfb: simulator and program start, and closing the program leaves
// no process and none of the demo's files behind.
#include <signal.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "support/app_fixture.h"

namespace {

bool Alive(qint64 pid) { return pid > 0 && ::kill(pid_t(pid), 0) == 0; }

TEST(Demo, StartsSimulatorAndProgramAndLeavesNothingBehind) {
  const QString xvfb = QStandardPaths::findExecutable("xvfb-run");
  if (xvfb.isEmpty()) GTEST_SKIP() << "xvfb-run is not installed";
  const QString bin = QString::fromStdString(BuildBinDir());
  const QString buildDir = QFileInfo(bin).absolutePath();
  QProcess demo;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("QT_QPA_PLATFORM");
  env.insert("VEMO_DEMO_NO_BUILD", "1");
  env.insert("BUILD_DIR", buildDir);
  demo.setProcessEnvironment(env);
  demo.setProcessChannelMode(QProcess::MergedChannels);
  demo.start(xvfb, {"-a", "bash", QString(VEMO_SOURCE_DIR) + "/../scripts/demo.sh"});
  ASSERT_TRUE(demo.waitForStarted());

  QString out;
  const QRegularExpression simPid("simulator \\(pid (\\d+)\\)"), appPid("station \\(pid (\\d+)\\)");
  qint64 sim = 0, app = 0;
  for (int i = 0; i < 200 && !app; ++i) {
    demo.waitForReadyRead(100);
    out += QString::fromUtf8(demo.readAll());
    if (auto m = simPid.match(out); m.hasMatch()) sim = m.captured(1).toLongLong();
    if (auto m = appPid.match(out); m.hasMatch()) app = m.captured(1).toLongLong();
  }
  ASSERT_GT(app, 0) << out.toStdString();
  ASSERT_GT(sim, 0) << out.toStdString();
  EXPECT_TRUE(QFileInfo::exists(bin + "/ComPorts.ini"));
  EXPECT_TRUE(QFileInfo::exists(bin + "/StartupFile.cfg"));
  demo.waitForFinished(2000);
  ASSERT_TRUE(Alive(app)) << "the program ended by itself:\n" << out.toStdString();
  ASSERT_TRUE(Alive(sim));

  ::kill(pid_t(app), SIGTERM);  // the program closes as from its window
  ASSERT_TRUE(demo.waitForFinished(15000));
  out += QString::fromUtf8(demo.readAll());
  EXPECT_EQ(demo.exitCode(), 0) << out.toStdString();
  EXPECT_FALSE(Alive(app));
  EXPECT_FALSE(Alive(sim));
  EXPECT_FALSE(QFileInfo::exists(bin + "/ComPorts.ini"));
  EXPECT_FALSE(QFileInfo::exists(bin + "/StartupFile.cfg"));
}

}  // namespace
