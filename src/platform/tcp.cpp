#include "platform/tcp.h"

#include <QTcpSocket>
#include <QTimer>
#include <map>
#include <memory>

#include "platform/timeutil.h"
#include "platform/ui_runtime.h"

namespace {
struct Conversation {
  QTcpSocket* socket = nullptr;
  TcpCallbackPtr callback = nullptr;
  void* data = nullptr;
  int mode = TCP_AUTO_DISCONNECT;
};
std::map<unsigned, Conversation> g_convs;
unsigned g_nextHandle = 1;

void Drop(unsigned handle) {
  auto it = g_convs.find(handle);
  if (it == g_convs.end()) return;
  QTcpSocket* s = it->second.socket;
  g_convs.erase(it);
  s->disconnect();
  s->abort();
  s->deleteLater();  // may be inside one of its own signals
}

int MapError(QAbstractSocket::SocketError e) {
  switch (e) {
    case QAbstractSocket::ConnectionRefusedError: return kTcpFailedToConnect;
    case QAbstractSocket::HostNotFoundError: return kTcpUnableToEstablishConnection;
    case QAbstractSocket::SocketTimeoutError: return kTcpTimeOutErr;
    case QAbstractSocket::RemoteHostClosedError: return kTcpConnectionClosed;
    default: return kTcpGeneralIOErr;
  }
}
}  // namespace

namespace {
// Hands a conversation's data and its end to its callback.
void Wire(unsigned h, QTcpSocket* socket) {
  QObject::connect(socket, &QTcpSocket::readyRead, socket, [h] {
    auto it = g_convs.find(h);
    if (it != g_convs.end() && it->second.callback)
      it->second.callback(h, TCP_DATAREADY, 0, it->second.data);
  });
  QObject::connect(socket, &QTcpSocket::disconnected, socket, [h] {
    auto it = g_convs.find(h);
    if (it == g_convs.end()) return;
    const Conversation c = it->second;
    // What arrived before the end is handed over before the conversation goes.
    if (c.callback && c.socket->bytesAvailable() > 0) c.callback(h, TCP_DATAREADY, 0, c.data);
    if (!g_convs.count(h)) return;
    if (c.mode == TCP_AUTO_DISCONNECT) Drop(h);
    if (c.callback) c.callback(h, TCP_DISCONNECT, 0, c.data);
  });
}
}  // namespace

int ConnectToTCPServer(unsigned* handle, int port, const char* server, TcpCallbackPtr callback,
                       void* callbackData, int timeoutMs) {
  if (port <= 0 || port > 65535 || !server) return kTcpInvalidParameter;
  auto* socket = new QTcpSocket;
  int result = 1;  // 1 = still connecting
  QObject::connect(socket, &QTcpSocket::connected, socket, [&result] { result = 0; });
  QObject::connect(socket, &QTcpSocket::errorOccurred, socket,
                   [&result](QAbstractSocket::SocketError e) {
                     if (result == 1) result = MapError(e);
                   });
  socket->connectToHost(QString::fromUtf8(server), quint16(port));
  // A listener that drops the attempt never answers: our own clock ends the wait.
  const double start = Timer();
  while (result == 1 && Timer() - start < timeoutMs / 1000.0) ProcessSystemEventsWaiting();
  socket->disconnect();
  if (result != 0) {
    socket->abort();
    socket->deleteLater();
    return result == 1 ? kTcpTimeOutErr : result;
  }
  const unsigned h = g_nextHandle++;
  g_convs[h] = Conversation{socket, callback, callbackData, TCP_AUTO_DISCONNECT};
  Wire(h, socket);
  *handle = h;
  return 0;
}

int ConnectToTCPServerAsync(unsigned* handle, int port, const char* server,
                            TcpCallbackPtr callback, void* callbackData, int timeoutMs) {
  if (port <= 0 || port > 65535 || !server) return kTcpInvalidParameter;
  auto* socket = new QTcpSocket;
  const unsigned h = g_nextHandle++;
  g_convs[h] = Conversation{socket, callback, callbackData, TCP_AUTO_DISCONNECT};
  auto* limit = new QTimer(socket);
  limit->setSingleShot(true);
  // Ends the attempt once: the handle goes before the callback hears of it.
  auto fail = [h](int code) {
    auto it = g_convs.find(h);
    if (it == g_convs.end()) return;
    const Conversation c = it->second;
    Drop(h);
    if (c.callback) c.callback(h, TCP_CONNECT_FAILED, code, c.data);
  };
  QObject::connect(limit, &QTimer::timeout, socket, [fail] { fail(kTcpTimeOutErr); });
  // Errors after the conversation opened are its end, told as TCP_DISCONNECT.
  auto opened = std::make_shared<bool>(false);
  QObject::connect(socket, &QTcpSocket::errorOccurred, socket,
                   [opened, fail](QAbstractSocket::SocketError e) {
                     if (!*opened) fail(MapError(e));
                   });
  QObject::connect(socket, &QTcpSocket::connected, socket, [h, socket, limit, opened] {
    *opened = true;
    limit->stop();
    Wire(h, socket);
    auto it = g_convs.find(h);
    if (it != g_convs.end() && it->second.callback)
      it->second.callback(h, TCP_CONNECTED, 0, it->second.data);
  });
  limit->start(timeoutMs);
  socket->connectToHost(QString::fromUtf8(server), quint16(port));
  *handle = h;
  return 0;
}

int DisconnectFromTCPServer(unsigned handle) {
  if (!g_convs.count(handle)) return kTcpInvalidParameter;
  Drop(handle);
  return 0;
}

int SetTCPDisconnectMode(unsigned handle, int mode) {
  auto it = g_convs.find(handle);
  if (it == g_convs.end()) return kTcpInvalidParameter;
  it->second.mode = mode;
  return 0;
}

int ClientTCPWrite(unsigned handle, const void* data, std::size_t count, int timeoutMs) {
  auto it = g_convs.find(handle);
  if (it == g_convs.end()) return kTcpInvalidParameter;
  QTcpSocket* s = it->second.socket;
  if (s->state() != QAbstractSocket::ConnectedState) return kTcpConnectionClosed;
  const qint64 n = s->write(static_cast<const char*>(data), qint64(count));
  if (n < 0) return kTcpWriteFailed;
  s->flush();
  if (timeoutMs <= 0) return int(n);
  const double start = Timer();
  while (g_convs.count(handle) && s->bytesToWrite() > 0) {
    if (Timer() - start > timeoutMs / 1000.0) return kTcpTimeOutErr;
    ProcessSystemEventsWaiting();
  }
  return g_convs.count(handle) ? int(n) : kTcpConnectionClosed;
}

int ClientTCPRead(unsigned handle, void* data, std::size_t count, int /*timeoutMs*/) {
  auto it = g_convs.find(handle);
  if (it == g_convs.end()) return kTcpInvalidParameter;
  QTcpSocket* s = it->second.socket;
  if (s->bytesAvailable() == 0 && s->state() != QAbstractSocket::ConnectedState)
    return kTcpConnectionClosed;
  const qint64 n = s->read(static_cast<char*>(data), qint64(count));
  return n < 0 ? kTcpReadFailed : int(n);
}

int ClientTCPDiscardInput(unsigned handle) {
  auto it = g_convs.find(handle);
  if (it == g_convs.end()) return kTcpInvalidParameter;
  it->second.socket->readAll();
  return 0;
}
