#include "platform/serial.h"

#include <QFile>
#include <QFileInfo>
#include <QSerialPort>
#include <map>
#include <memory>

#include "platform/files.h"

namespace {
struct Port {
  std::unique_ptr<QSerialPort> device;
  int inputQueueSize = 1024;
  ComCallbackPtr callback = nullptr;
  void* callbackData = nullptr;
};
// Never destroyed: the ports are closed by CloseAllComPorts while the run-time still runs.
std::map<int, Port>& g_ports = *new std::map<int, Port>;
constexpr int kHeldQueues = 4;  // bytes held for a port: this many input queues

// ComPorts.ini: "COMn = device" lines; blank lines, ';' comments and [sections] ignored.
// A few lines per port; a file far larger than that, or not a regular file, is not read.
constexpr long kPortMapMaxBytes = 64 * 1024;

std::map<int, std::string> ReadPortMap() {
  std::map<int, std::string> map;
  std::string text;
  if (ReadRegularFile(MakePathname(GetProjectDir(), kPortMapFileName), kPortMapMaxBytes, &text) != 0) return map;
  for (const QByteArray& raw : QByteArray::fromStdString(text).split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    if (line.isEmpty() || line.startsWith(';') || line.startsWith('[')) continue;
    const int eq = line.indexOf('=');
    if (eq < 0) continue;
    const QString key = line.left(eq).trimmed();
    if (!key.startsWith("COM", Qt::CaseInsensitive)) continue;
    bool ok = false;
    const int n = key.mid(3).toInt(&ok);
    if (ok) map[n] = line.mid(eq + 1).trimmed().toStdString();
  }
  return map;
}

QSerialPort* Open(int port) {
  auto it = g_ports.find(port);
  if (it == g_ports.end() || !it->second.device || !it->second.device->isOpen()) return nullptr;
  return it->second.device.get();
}
}  // namespace

std::string ComPortDevice(int port) {
  const auto map = ReadPortMap();
  if (auto it = map.find(port); it != map.end()) return it->second;
  return "/dev/ttyS" + std::to_string(port - 1);
}

int OpenComConfig(int port, const std::string& deviceName, long baud, int /*parity*/, int dataBits, int stopBits,
                  int inputQueueSize, int /*outputQueueSize*/) {
  if (port < 1 || port > 255) return kComInvalidPortNumber;
  CloseCom(port);
  const std::string device = deviceName.empty() ? ComPortDevice(port) : deviceName;
  if (!QFileInfo::exists(QString::fromStdString(device))) return kComNoPortFound;
  auto serial = std::make_unique<QSerialPort>();
  serial->setPortName(QString::fromStdString(device));
  if (!serial->open(QIODevice::ReadWrite)) {
    const auto err = serial->error();
    return err == QSerialPort::DeviceNotFoundError ? kComNoPortFound : kComCannotOpen;
  }
  if (!serial->setBaudRate(qint32(baud)) ||
      !serial->setDataBits(dataBits == 7 ? QSerialPort::Data7 : QSerialPort::Data8) ||
      !serial->setParity(QSerialPort::NoParity) ||
      !serial->setStopBits(stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop) ||
      !serial->setFlowControl(QSerialPort::NoFlowControl)) {
    serial->close();
    return kComCannotOpen;
  }
  // A device that goes away reports read errors without end; the first one closes it, and
  // the next exchange runs into its time-out.
  QSerialPort* raw = serial.get();
  QObject::connect(raw, &QSerialPort::errorOccurred, raw, [raw, port](QSerialPort::SerialPortError e) {
    if ((e != QSerialPort::ReadError && e != QSerialPort::ResourceError) || !raw->isOpen()) return;
    raw->close();
    const auto it = g_ports.find(port);
    if (it != g_ports.end() && it->second.device.get() == raw && it->second.callback)
      it->second.callback(port, COM_EVENT_LOST, it->second.callbackData);
  });
  // The device is read as data comes. A port with a reader hands every byte to it; on one
  // without, bytes nobody takes would pile up without end (a sensor sending unasked to an
  // idle program): beyond a few queues' worth the oldest go, so that a reader polling the
  // port still finds what arrived last.
  const int queueSize = inputQueueSize > 0 ? inputQueueSize : 1024;
  QObject::connect(raw, &QSerialPort::readyRead, raw, [raw, queueSize, port] {
    const auto it = g_ports.find(port);
    if (it != g_ports.end() && it->second.device.get() == raw && it->second.callback) {
      it->second.callback(port, COM_EVENT_DATA, it->second.callbackData);
      return;
    }
    const qint64 excess = raw->bytesAvailable() - qint64(kHeldQueues) * queueSize;
    if (excess > 0) raw->skip(excess);
  });
  g_ports[port] = Port{std::move(serial), queueSize};
  return 0;
}

int InstallComCallback(int port, ComCallbackPtr callback, void* callbackData) {
  if (!Open(port)) return kComPortNotOpen;
  Port& p = g_ports[port];
  p.callback = callback;
  p.callbackData = callbackData;
  return 0;
}

int CloseCom(int port) {
  auto it = g_ports.find(port);
  if (it == g_ports.end()) return kComPortNotOpen;
  if (it->second.device) {
    it->second.device->disconnect();
    it->second.device->close();
  }
  // Deleting inside one of its own signals would crash; let the event loop do it.
  it->second.device.release()->deleteLater();
  g_ports.erase(it);
  return 0;
}

void CloseAllComPorts() {
  for (auto& [port, p] : g_ports)
    if (p.device) {
      p.device->disconnect();
      p.device->close();
    }
  g_ports.clear();  // no signal of theirs is running: deleted at once
}

int ComWrt(int port, const void* data, int count) {
  QSerialPort* s = Open(port);
  if (!s) return kComPortNotOpen;
  const qint64 n = s->write(static_cast<const char*>(data), count);
  if (n < 0) return kComIoError;
  s->flush();
  return int(n);
}

int ComRd(int port, void* data, int count) {
  QSerialPort* s = Open(port);
  if (!s) return kComPortNotOpen;
  const qint64 n = s->read(static_cast<char*>(data), count);
  return n < 0 ? kComIoError : int(n);
}

int GetInQLen(int port) {
  QSerialPort* s = Open(port);
  if (!s) return kComPortNotOpen;
  return int(std::min<qint64>(s->bytesAvailable(), g_ports[port].inputQueueSize));
}

int ComTakePending(int port) {
  QSerialPort* s = Open(port);
  if (!s) return kComPortNotOpen;
  // No readyRead from here: whoever asked reads the queue itself. A read error shows at the
  // port's next event as usual.
  const QSignalBlocker quiet(s);
  // Bounded: a sender that never pauses must not keep the caller here.
  for (int turn = 0; turn < 64 && s->waitForReadyRead(0); ++turn) {}
  return 0;
}

int FlushInQ(int port) {
  QSerialPort* s = Open(port);
  if (!s) return kComPortNotOpen;
  s->clear(QSerialPort::Input);
  s->readAll();
  return 0;
}

int FlushOutQ(int port) {
  QSerialPort* s = Open(port);
  if (!s) return kComPortNotOpen;
  s->clear(QSerialPort::Output);
  return 0;
}

int SetComTime(int port, double) { return Open(port) ? 0 : kComPortNotOpen; }
int SetCTSMode(int port, int) { return Open(port) ? 0 : kComPortNotOpen; }
