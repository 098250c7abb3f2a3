// The station killed mid-run (as a power cut or a crash ends it) and started again with
// "Start recording when the program starts": it records again by itself, into new files,
// and the earlier file stays byte for byte as it was. The real program and the simulator
// run as processes.
#include <gtest/gtest.h>

#include <signal.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "support/app_fixture.h"

namespace {

QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

class KilledStation : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    station_ = dir_.filePath("station");
    ASSERT_TRUE(QDir().mkpath(station_ + "/data"));
    sim_.start(Bin("vemo-sensor-sim"), {"--tcp", "0"});
    ASSERT_TRUE(sim_.waitForReadyRead(10000));
    const QString ready = QString::fromUtf8(sim_.readLine()).trimmed();  // "ready tcp 127.0.0.1:PORT"
    const QString port = ready.section(':', -1);
    ASSERT_TRUE(ready.startsWith("ready tcp") && port.toInt() > 0) << ready.toStdString();
    Write(station_ + "/StartupFile.cfg",
          "[Sensor 1]\r\nSensorname = \"Line 1\"\r\nSensor Enable = 1\r\nCommunication Protocol = 1\r\n"
          "IP Address = \"127.0.0.1\"\r\nPort Number = \"" +
              port.toUtf8() +
              "\"\r\n\r\n"
              "[Output File Configuration]\r\nOutput Directory = \"data\"\r\nFilename Automatically = 1\r\n\r\n"
              "[Record Mode Configuration]\r\nSelect data recording mode = 1\r\nSelect record time interval = 1\r\n"
              "Save GF to file = 1\r\n\r\n");
    Write(station_ + "/Station.ini", "[Start]\r\nRecordAtStart = 1\r\n");
  }
  void TearDown() override {
    for (QProcess* p : {&program_, &sim_})
      if (p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished(5000);
      }
  }
  static QString Bin(const char* name) { return QString::fromStdString(BuildBinDir()) + "/" + name; }

  void StartProgram() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", dir_.filePath("config"));
    program_.setProcessEnvironment(env);
    program_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program_.start(Bin("vemo-monitoring"), {"--station", station_});
    ASSERT_TRUE(program_.waitForStarted(10000));
  }
  QStringList DataFiles() const { return QDir(station_ + "/data").entryList({"*.dat"}, QDir::Files, QDir::Name); }
  // Waits until a data file not in `known` holds at least `lines` lines; its name, or "".
  QString NewFileWithLines(const QStringList& known, int lines, int withinMs) const {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < withinMs) {
      for (const QString& f : DataFiles())
        if (!known.contains(f) && Bytes(station_ + "/data/" + f).count("\r\n") >= lines) return f;
      QThread::msleep(100);
    }
    return "";
  }

  QTemporaryDir dir_;
  QString station_;
  QProcess sim_, program_;
};

TEST_F(KilledStation, RecordsAgainWithinTenSecondsAndKeepsTheEarlierFile) {
  StartProgram();
  // Header (three lines) and a few values.
  const QString first = NewFileWithLines({}, 3 + 3, 15000);
  ASSERT_FALSE(first.isEmpty()) << "the first start records by itself";
  ::kill(pid_t(program_.processId()), SIGKILL);
  ASSERT_TRUE(program_.waitForFinished(5000));
  const QByteArray earlier = Bytes(station_ + "/data/" + first);
  ASSERT_TRUE(QFile::exists(station_ + "/RecordingRun.marker")) << "the killed run left its marker";

  QElapsedTimer sinceRestart;
  sinceRestart.start();
  StartProgram();
  const QString second = NewFileWithLines({first}, 3 + 2, 10000);
  ASSERT_FALSE(second.isEmpty()) << "no new data file grew within 10 s of the restart";
  EXPECT_LE(sinceRestart.elapsed(), 10000);
  // Still growing: the run goes on.
  const qint64 size = Bytes(station_ + "/data/" + second).size();
  QThread::msleep(1500);
  EXPECT_GT(Bytes(station_ + "/data/" + second).size(), size);
  EXPECT_EQ(Bytes(station_ + "/data/" + first), earlier) << "the earlier file is untouched";
  EXPECT_EQ(DataFiles().size(), 2);
  EXPECT_TRUE(Bytes(station_ + "/RecordingRun.marker").startsWith("Run started ")) << "the new run's marker";

  // A clean end removes the marker.
  program_.terminate();
  ASSERT_TRUE(program_.waitForFinished(10000));
  EXPECT_FALSE(QFile::exists(station_ + "/RecordingRun.marker"));
}

}  // namespace
