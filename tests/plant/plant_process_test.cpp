// vemo-monitoring --plant as the quality office starts it: a process of its own that ends
// with 0 on a shutdown's SIGTERM, whether the broker is there or not.
#include <gtest/gtest.h>
#include <signal.h>

#include <QProcess>
#include <QTemporaryDir>
#include <fstream>

#include "historian/historian_fixture.h"
#include "publish/test_broker.h"
#include "support/app_fixture.h"

namespace {

TEST(PlantProcess, ASignalToEndClosesTheViewWithExitCodeZeroWithOrWithoutTheBroker) {
  TestBroker broker(TestFolderPath());
  ASSERT_TRUE(broker.Start()) << broker.log();
  for (const bool brokerThere : {true, false}) {
    SCOPED_TRACE(brokerThere ? "broker there" : "no broker");
    QTemporaryDir station;
    std::ofstream(station.filePath("historian.conf").toStdString())
        << "database = host=127.0.0.1 dbname=plant\nbroker_host = 127.0.0.1\nbroker_port = "
        << (brokerThere ? broker.port() : TestBroker::FreePort()) << "\n";
    QProcess view;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    view.setProcessEnvironment(env);
    view.start(QString::fromStdString(BuildBinDir() + "/vemo-monitoring"), {"--station", station.path(), "--plant"});
    ASSERT_TRUE(view.waitForStarted(10000));
    // Up and listening (or trying): it has not ended by itself.
    EXPECT_FALSE(view.waitForFinished(2000)) << view.readAllStandardError().toStdString();
    ::kill(pid_t(view.processId()), SIGTERM);
    ASSERT_TRUE(view.waitForFinished(10000));
    EXPECT_EQ(view.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(view.exitCode(), 0) << view.readAllStandardError().toStdString();
  }
}

}  // namespace
