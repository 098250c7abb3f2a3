/*
 * Drives the simulator and the monitoring program as child processes over a temporary station
 * folder, and judges the run from outside by files, process state and error output. The order
 * matters: StartSimulator collects the TCP ports, WriteStation needs the first of them and saves
 * the settings, and only then can StartProgram launch a program that finds them. The waiting
 * helpers poll the data files, since nothing else tells how far the run has come. With a wrapper,
 * program_ is the wrapper's process, so signals go to the id from ProgramPid.
 */
#include "process/station_process.h"

#include <signal.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>

#include "monitor/config/config_panels.h"
#include "monitor/config/config_file.h"
#include "monitor/sensor_controls.h"
#include "platform/ui_runtime.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

using namespace vemo;

// A file that cannot be opened gives the same empty text as an empty one; ProgramPid relies on
// this when the /proc entry is gone.
std::string FileText(const std::string& path) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray b = f.readAll();
  return std::string(b.constData(), std::size_t(b.size()));
}

namespace {
// A failed ASSERT_TRUE marks the test as failed but leaves only this function, so the caller goes
// on.
void WriteText(const std::string& path, const std::string& text) {
  QFile f(QString::fromStdString(path));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path;
  f.write(text.data(), qint64(text.size()));
}
}  // namespace

void StationProcess::SetUp() {
  AppFixture::SetUp();
  ASSERT_TRUE(station_.isValid());
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(station() + "/data")));
}

void StationProcess::TearDown() {
  // Killing a wrapper need not end the program under it. The child is killed first, while the
  // wrapper still runs and its /proc entry can name it.
  if (program_.state() != QProcess::NotRunning)
    if (const qint64 pid = ProgramPid(); pid > 0 && pid != program_.processId()) ::kill(pid_t(pid), SIGKILL);
  for (QProcess* p : {&program_, &sim_})
    if (p->state() != QProcess::NotRunning) {
      p->kill();
      p->waitForFinished(5000);
    }
  AppFixture::TearDown();
}

bool StationProcess::StartSimulator(const QStringList& args) {
  sim_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  sim_.start(QString::fromStdString(BuildBinDir() + "/vemo-sensor-sim"), args);
  if (!sim_.waitForStarted(5000)) return false;
  // One "ready" is expected per sensor option: "--tcp 0 --pty path" makes two. They are counted
  // over all the output so far, as a line may arrive in pieces.
  const long expected = args.count("--tcp") + args.count("--pty");
  QString out;
  QElapsedTimer clock;
  clock.start();
  while (out.count("ready") < expected && clock.elapsed() < 10000) {
    sim_.waitForReadyRead(100);
    out += QString::fromUtf8(sim_.readAllStandardOutput());
  }
  static const QRegularExpression tcp("ready tcp 127\\.0\\.0\\.1:(\\d+)");
  for (auto it = tcp.globalMatch(out); it.hasNext();) tcpPorts_.push_back(it.next().captured(1).toInt());
  return out.count("ready") == expected;
}

void StationProcess::WriteStation() {
  ASSERT_FALSE(tcpPorts_.empty());
  // All eight rows are switched off first, so that only sensors 1 and 2 take part whatever the
  // panels held before.
  for (int n = 1; n <= 8; ++n) SetCtrlVal(sensconfpanel, ConfRowOf(n).enable, 0);
  for (int n = 1; n <= 2; ++n) {
    const SensorConfRowControls& row = ConfRowOf(n);
    const std::string name = "Line" + std::to_string(n);
    SetCtrlVal(sensconfpanel, row.enable, 1);
    EnableSensor(n);  // as the switch's commit does
    SetCtrlVal(sensconfpanel, row.name, name);
    // Protocol 1 is TCP and 0 is serial. Sensor 2 gets COM port 2, which ComPorts.ini below maps
    // to the simulator's pseudo-terminal.
    SetCtrlVal(sensconfpanel, row.protocol, n == 1 ? 1 : 0);
    SetCtrlVal(sensconfpanel, row.comPort, n == 1 ? 1 : 2);
    SetCtrlVal(sensconfpanel, row.ipAddress, "127.0.0.1");
    SetCtrlVal(sensconfpanel, row.portNumber, std::to_string(tcpPorts_[0]));
    SetCtrlVal(BlockOf(n).panel, BlockOf(n).name, name);
  }
  SetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_DIRECTORY, station() + "/data");
  SetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_EXTENSION, "dat");
  SetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_MANUALLY, 0);
  SetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_AUTOMATICALLY, 1);
  SetCtrlVal(recordconfpanel, RECORDCONFPANEL_MODE, 2);
  SetCtrlVal(recordconfpanel, RECORDCONFPANEL_RECONNECT, 1);
  for (int c : {RECORDCONFPANEL_SAVE_CH_REF, RECORDCONFPANEL_SAVE_CH_DIR, RECORDCONFPANEL_SAVE_CH_DIF,
                RECORDCONFPANEL_SAVE_NORM, RECORDCONFPANEL_SAVE_INT, RECORDCONFPANEL_SAVE_PP,
                RECORDCONFPANEL_SAVE_VECTOR, RECORDCONFPANEL_SAVE_TEMP})
    SetCtrlVal(recordconfpanel, c, 0);
  SetCtrlVal(recordconfpanel, RECORDCONFPANEL_SAVE_GF, 1);
  // Comes after the controls are set, because the saved text has to carry their values.
  WriteText(station() + "/StartupFile.cfg", ConfigurationText());
  WriteText(station() + "/ComPorts.ini", "COM2 = " + lineSensorPty() + "\n");
  WriteText(station() + "/Station.ini", "[Start]\r\nRecordAtStart = 1\r\nStartAtLogin = 0\r\n");
}

void StationProcess::StartProgram(const QStringList& wrapper) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // On the test's X server when it has one, else on no screen at all.
  if (env.contains("DISPLAY"))
    env.remove("QT_QPA_PLATFORM");
  else
    env.insert("QT_QPA_PLATFORM", "offscreen");
  program_.setProcessEnvironment(env);
  program_.setProcessChannelMode(QProcess::SeparateChannels);
  wrapped_ = !wrapper.isEmpty();
  QStringList args = wrapper;
  args << QString::fromStdString(BuildBinDir() + "/vemo-monitoring") << "--station"
       << QString::fromStdString(station());
  // The first word is what gets started: the program itself without a wrapper, or strace with the
  // program and its options as the last arguments.
  const QString exe = args.takeFirst();
  program_.start(exe, args);
  ASSERT_TRUE(program_.waitForStarted(5000));
}

qint64 StationProcess::ProgramPid() const {
  const qint64 pid = program_.processId();
  if (!wrapped_) return pid;
  // The program is the wrapper's child.
  const std::string children = FileText("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  // The list holds ids separated by spaces, and atoll takes the first. An empty list gives 0,
  // which callers take as no process.
  return std::atoll(children.c_str());
}

bool StationProcess::EndWith(int signal, double seconds) {
  const qint64 pid = ProgramPid();
  // An id of 0 must not reach kill(), which would signal the test's whole process group.
  if (pid <= 0) return false;
  ::kill(pid_t(pid), signal);
  // Waits for program_, which behind a wrapper ends only once the wrapper has ended too.
  return program_.waitForFinished(int(seconds * 1000));
}

std::vector<std::string> StationProcess::DataFiles() const {
  std::vector<std::string> files;
  const QDir data(QString::fromStdString(station() + "/data"));
  for (const QString& name : data.entryList({"*.dat"}, QDir::Files, QDir::Name))
    files.push_back(data.filePath(name).toStdString());
  return files;
}

std::vector<long> StationProcess::DataLineCounts() const {
  std::vector<long> counts;
  for (const std::string& f : DataFiles()) {
    const std::string text = FileText(f);
    long lines = 0;
    // Only lines with their "\r\n" count, so a line still being written is left out. A file with
    // 503 line ends gives 500; one whose header is not complete gives a negative count, which no
    // positive wait accepts.
    for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    counts.push_back(lines - 3);
  }
  return counts;
}

bool StationProcess::AwaitLines(long lines, double seconds) {
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    const std::vector<long> counts = DataLineCounts();
    // Two files are required because all_of is true for an empty list, and one file alone would
    // hide a sensor that has not begun.
    if (counts.size() >= 2 && std::all_of(counts.begin(), counts.end(), [&](long c) { return c >= lines; }))
      return true;
    if (clock.elapsed() > seconds * 1000 || program_.state() == QProcess::NotRunning) return false;
    QThread::msleep(50);
  }
}

std::string StationProcess::ProgramErrors() {
  // Reading drains the channel, so the text is gathered in programErrors_ and repeated calls still
  // return all of it.
  programErrors_ += program_.readAllStandardError().toStdString();
  return programErrors_;
}
