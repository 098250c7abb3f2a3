// The demo command under Xvfb: simulator and program start from a demo folder of their
// own; the program's folder is left as it was, and closing the program leaves no process
// behind and the demo folder with its files.
#include <signal.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "config/config_support.h"
#include "support/app_fixture.h"

namespace {

bool Alive(qint64 pid) { return pid > 0 && ::kill(pid_t(pid), 0) == 0; }

// What the program's folder holds of the files a user keeps there.
std::string KeptFiles(const QString& bin) {
  std::string state;
  for (const char* name : {"StartupFile.cfg", "ComPorts.ini", "IPComboBox.ini", "pwprt.zip"})
    state += std::string(name) + (QFileInfo::exists(bin + "/" + name) ? "=" : " missing") +
             config_test::FileBytes((bin + "/" + name).toStdString()) + "\n";
  return state;
}

TEST(Demo, RunsFromItsOwnFolderAndLeavesTheProgramsFolderAlone) {
  const QString xvfb = QStandardPaths::findExecutable("xvfb-run");
  if (xvfb.isEmpty()) GTEST_SKIP() << "xvfb-run is not installed";
  const QString bin = QString::fromStdString(BuildBinDir());
  const QString buildDir = QFileInfo(bin).absolutePath();
  const std::string keptBefore = KeptFiles(bin);
  QTemporaryDir demoDir;
  ASSERT_TRUE(demoDir.isValid());
  QProcess demo;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("QT_QPA_PLATFORM");
  env.insert("VEMO_DEMO_NO_BUILD", "1");
  env.insert("BUILD_DIR", buildDir);
  env.insert("VEMO_DEMO_DIR", demoDir.path());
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
  const QDir dir(demoDir.path());
  for (const char* name :
       {"vemo-monitoring", "VemoMonitoringV43.rcc", "VemoMonitoringConfV43.rcc", "VemoMonitoringToolsV43.rcc",
        "VemoMonitoringPWCtrlV43.rcc", "ComPorts.ini", "StartupFile.cfg", "data"})
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(name))) << name;
  // The program runs from the demo folder (once the shell's fork has become the program).
  const QString exe = QString("/proc/%1/exe").arg(app);
  for (int i = 0; i < 50 && QFileInfo(exe).symLinkTarget() != dir.filePath("vemo-monitoring"); ++i)
    demo.waitForFinished(100);
  EXPECT_EQ(QFileInfo(exe).symLinkTarget().toStdString(), dir.filePath("vemo-monitoring").toStdString());
  demo.waitForFinished(2000);
  ASSERT_TRUE(Alive(app)) << "the program ended by itself:\n" << out.toStdString();
  ASSERT_TRUE(Alive(sim));

  ::kill(pid_t(app), SIGTERM);  // the program closes as from its window
  ASSERT_TRUE(demo.waitForFinished(15000));
  out += QString::fromUtf8(demo.readAll());
  EXPECT_EQ(demo.exitCode(), 0) << out.toStdString();
  EXPECT_FALSE(Alive(app));
  EXPECT_FALSE(Alive(sim));
  EXPECT_EQ(KeptFiles(bin), keptBefore);
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("StartupFile.cfg")));  // a saved one survives
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("com1")));
}

}  // namespace
