/*
 * Puts eight simulated sensors behind the application's panels and drives recordings through its
 * menu. SetUp starts the sensors, maps the serial ones to COM ports and switches the rows of the
 * configuration panel off; a test then turns on what it needs with Configure, SetRecordMode and
 * SetColumns. Menu(MENUBAR_DATAREC_START) comes back when the run is over, so actions meant for
 * the middle of a run have to be queued with After, SilenceAt or StopAfter before it.
 */
#include "monitor/recording_session.h"

#include <QDir>
#include <QFile>
#include <regex>

#include "monitor/config/config_panels.h"
#include "monitor/record_state.h"
#include "monitor/recording_run.h"
#include "monitor/sensor_controls.h"
#include "platform/panel_registry.h"
#include "platform/serial.h"
#include "platform/ui_runtime.h"
#include "sensor/link.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

using namespace vemo;

void RecordingSession::SetUp() {
  AppFixture::SetUp();
  sim_ = std::make_unique<vemo_sim::Simulator>();
  std::string comPorts;
  for (int n = 1; n <= 8; ++n) {
    vemo_sim::SensorOptions opts;
    opts.gfNoise = 0;
    // A constant level of its own per sensor, 83 for sensor 3, shows in a data line whose value it
    // is.
    opts.gfLevel = 80 + n;
    opts.seed = std::uint32_t(n);
    opts.version = "SIM SENSOR " + std::to_string(n);
    if (n <= 4) {
      sensor_[n] = &sim_->addTcp(opts);
    } else {
      const std::string link = path("com" + std::to_string(n));
      sensor_[n] = &sim_->addPty(opts, link);
      comPorts += "COM" + std::to_string(n) + " = " + link + "\n";
    }
  }
  QFile ini(QString::fromStdString(path("ComPorts.ini")));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write(comPorts.c_str());
  ini.close();
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(DataDir())));
  SetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_DIRECTORY, DataDir());
  SetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_EXTENSION, "dat");
  SetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_MANUALLY, 0);
  SetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_AUTOMATICALLY, 1);
  for (int n = 1; n <= 8; ++n) SetCtrlVal(sensconfpanel, ConfRowOf(n).enable, 0);
  // No earlier run's files: a test in the same process may have left some.
  for (int n = 1; n <= 8; ++n) rec[n] = SensorRecord{};
}

// The order matters: the run is stopped first, and the simulator goes last, after the COM ports
// opened on its pseudo-terminals are closed. The pointers in sensor_ must not be used again until
// the next SetUp.
void RecordingSession::TearDown() {
  StopRecording();  // a run a test left going ends with it
  AppFixture::TearDown();
  for (int n = 5; n <= 8; ++n) CloseCom(n);
  sim_.reset();
}

void RecordingSession::Configure(int n, const std::string& name, double setValue, double tolerance) {
  const SensorConfRowControls& row = ConfRowOf(n);
  SetCtrlVal(sensconfpanel, row.enable, 1);
  EnableSensor(n);  // as the switch's commit does
  SetCtrlVal(sensconfpanel, row.name, name);
  SetCtrlVal(sensconfpanel, row.protocol, n <= 4 ? 1 : 0);
  SetCtrlVal(sensconfpanel, row.comPort, n <= 4 ? 0 : n);
  SetCtrlVal(sensconfpanel, row.ipAddress, "127.0.0.1");
  SetCtrlVal(sensconfpanel, row.portNumber, n <= 4 ? std::to_string(sim_->tcpPort(*sensor_[n])) : std::string("10001"));
  const SensorBlockControls b = BlockOf(n);
  SetCtrlVal(b.panel, b.name, name);
  SetCtrlVal(b.panel, b.setValue, setValue);
  SetCtrlVal(b.panel, b.tolerance, tolerance);
}

// In mode 0 the run ends by itself after `values` values, mode 1 goes on until Stop, and mode 2
// records what the sensors send on their own.
void RecordingSession::SetRecordMode(int mode, int interval, int values) {
  SetCtrlVal(recordconfpanel, RECORDCONFPANEL_MODE, mode);
  SetCtrlVal(recordconfpanel, RECORDCONFPANEL_INTERVAL, interval);
  SetCtrlVal(recordconfpanel, RECORDCONFPANEL_VALUES, values);
}

// A short list switches the remaining columns off: {} leaves none, {0, 0, 0, 0, 0, 1} leaves GF
// alone.
void RecordingSession::SetColumns(const std::vector<int>& on) {
  const int controls[] = {RECORDCONFPANEL_SAVE_CH_REF, RECORDCONFPANEL_SAVE_CH_DIR, RECORDCONFPANEL_SAVE_CH_DIF,
                          RECORDCONFPANEL_SAVE_NORM,   RECORDCONFPANEL_SAVE_INT,    RECORDCONFPANEL_SAVE_GF,
                          RECORDCONFPANEL_SAVE_PP,     RECORDCONFPANEL_SAVE_VECTOR, RECORDCONFPANEL_SAVE_TEMP};
  for (int i = 0; i < 9; ++i) SetCtrlVal(recordconfpanel, controls[i], i < int(on.size()) ? on[i] : 0);
}

void RecordingSession::Menu(int item) {
  auto* action = PanelOf(mainpanel)->root->findChild<QAction*>(CtrlInfoOf(item)->name);
  ASSERT_NE(action, nullptr);
  action->trigger();
  // Start returns as soon as the run is under way: the tests look at what it recorded.
  if (item == MENUBAR_DATAREC_START) AwaitRunEnd();
}

bool RecordingSession::Dimmed(int item) {
  int v = -1;
  GetMenuBarAttribute(mainpanelmenubar, item, ATTR_DIMMED, &v);
  return v == 1;
}

// The time counts from this call, not from the start of the run, and a blocked event loop delays
// it. Whatever `what` captures by reference must still exist when it fires.
void RecordingSession::After(double seconds, std::function<void()> what) {
  QTimer::singleShot(int(seconds * 1000), std::move(what));
}

void RecordingSession::SilenceAt(double seconds, std::vector<int> sensors, std::function<void()> then) {
  After(seconds, [this, sensors = std::move(sensors), then = std::move(then)] {
    for (int n : sensors) {
      // Changing a copy of the current faults keeps junk or split answers set earlier; a limit of
      // 0 is already passed, so nothing more is sent.
      vemo_sim::Faults f = sensor_[n]->faults();
      f.silenceAfterAnswers = 0;
      sensor_[n]->setFaults(f);
    }
    if (then) then();
  });
}

// StopAfter(2.0) silences at 2.0 s and stops at 2.7 s; if the loop is blocked until 2.9 s, Stop
// moves to 3.6 s.
void RecordingSession::StopAfter(double seconds) {
  // Stop follows the silence by 0.7 s measured from the silence itself: two timers of their
  // own would fire back to back after the loop was held up (a loaded machine), and Stop
  // would cut the sensors' last answers while they are still on their way.
  SilenceAt(seconds, {1, 2, 3, 4, 5, 6, 7, 8}, [] { After(0.7, [] { Menu(MENUBAR_DATAREC_STOP); }); });
}

// A file that cannot be opened reads as empty, so a missing file needs QFile::exists to be told
// apart.
std::string RecordingSession::ReadFile(const std::string& p) {
  QFile f(QString::fromStdString(p));
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray b = f.readAll();
  return std::string(b.constData(), std::size_t(b.size()));
}

void RecordingSession::Write(const std::string& p, const std::string& bytes) {
  QFile f(QString::fromStdString(p));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes.data(), qint64(bytes.size()));
}

// The sensor name goes into the pattern as it is, so it must hold no regex signs. The whole file
// name has to match, which leaves out _Line1.dat; QDir sorts by name, hence by start time.
std::vector<std::string> RecordingSession::Stamped(const std::string& sensorName) const {
  std::vector<std::string> out;
  const std::regex name(R"(\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d_)" + sensorName + R"(\.dat)");
  for (const QString& f : QDir(QString::fromStdString(DataDir())).entryList(QDir::Files))
    if (std::regex_match(f.toStdString(), name)) out.push_back(f.toStdString());
  return out;
}

// Text after the last CR LF counts as a line too: "a\r\nb" gives two, "a\r\n" one and empty text
// none.
std::vector<std::string> RecordingSession::Lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
    out.push_back(text.substr(from, at - from));
  if (from < text.size()) out.push_back(text.substr(from));
  return out;
}

bool RecordingSession::Visible(int panel, int control) {
  int v = 0;
  GetCtrlAttribute(panel, control, ATTR_VISIBLE, &v);
  return v == 1;
}
