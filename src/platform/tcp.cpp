#include "platform/tcp.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QHostInfo>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <map>
#include <memory>
#include <set>
#include <string>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#include "platform/timeutil.h"
#include "platform/ui_runtime.h"

// Conversations on plain non-blocking sockets: a read takes the bytes straight from the
// system, and a conversation that reads in batches lets its data gather there between
// turns instead of waking the program for every frame a fast sensor sends.

namespace {
struct Conversation {
  int fd = -1;
  TcpCallbackPtr callback = nullptr;
  void* data = nullptr;
  int mode = TCP_AUTO_DISCONNECT;
  bool connected = false;
  bool ended = false;       // the peer closed or the connection broke
  bool sawEnd = false;      // a read found the peer's end
  bool tookData = false;    // a read during the current data event took bytes
  double batchSeconds = 0;  // > 0: read in batches
  std::string unsent;       // what the system could not take yet
  QSocketNotifier* readable = nullptr;
  QSocketNotifier* writable = nullptr;
  QTimer* limit = nullptr;  // the connect time-out
};
std::map<unsigned, Conversation> g_convs;
unsigned g_nextHandle = 1;

Conversation* Find(unsigned h) {
  auto it = g_convs.find(h);
  return it == g_convs.end() ? nullptr : &it->second;
}

// A notifier or timer may go from inside its own signal: stop it now, delete it later.
void Retire(QObject* o) {
  if (!o) return;
  if (auto* n = qobject_cast<QSocketNotifier*>(o)) n->setEnabled(false);
  if (auto* t = qobject_cast<QTimer*>(o)) t->stop();
  o->disconnect();
  o->deleteLater();
}

void StopBatching(unsigned h);

void Drop(unsigned h) {
  auto it = g_convs.find(h);
  if (it == g_convs.end()) return;
  Conversation c = it->second;
  g_convs.erase(it);
  StopBatching(h);
  Retire(c.readable);
  Retire(c.writable);
  Retire(c.limit);
  if (c.fd >= 0) ::close(c.fd);
}

int MapConnectError(int err) {
  switch (err) {
    case ECONNREFUSED: return kTcpFailedToConnect;
    case ETIMEDOUT: return kTcpTimeOutErr;
    case ENETUNREACH:
    case EHOSTUNREACH: return kTcpUnableToEstablishConnection;
    default: return kTcpGeneralIOErr;
  }
}

// ---- reading in batches ----------------------------------------------------
// Conversations that read in batches: one repeating timer turns to each of them, so eight
// fast sensors wake the program once per batch, not once per frame each. Their readiness
// is not watched meanwhile: every switch of a notifier costs the event loop a wake-up.
std::set<unsigned> g_batched;
QPointer<QTimer> g_batchTimer;

void HandleReadable(unsigned h, bool batchDue);

void RunBatch() {
  const std::set<unsigned> due = g_batched;  // a callback may end or open conversations
  for (unsigned h : due) HandleReadable(h, true);
}

void StartBatching(unsigned h, Conversation& c) {
  if (c.readable) c.readable->setEnabled(false);
  g_batched.insert(h);
  const int ms = std::max(1, int(c.batchSeconds * 1000));
  if (!g_batchTimer) {
    g_batchTimer = new QTimer(QCoreApplication::instance());
    g_batchTimer->setTimerType(Qt::PreciseTimer);
    QObject::connect(g_batchTimer, &QTimer::timeout, g_batchTimer, RunBatch);
  }
  if (!g_batchTimer->isActive() || g_batchTimer->interval() > ms) g_batchTimer->start(ms);
}

void StopBatching(unsigned h) {
  g_batched.erase(h);
  if (g_batched.empty() && g_batchTimer) g_batchTimer->stop();
}

// ---- events ------------------------------------------------------------------
// Tells the end once; in automatic mode the handle goes before the callback hears of it.
void End(unsigned h) {
  Conversation* c = Find(h);
  if (!c) return;
  const TcpCallbackPtr callback = c->callback;
  void* data = c->data;
  if (c->mode == TCP_AUTO_DISCONNECT) {
    Drop(h);
  } else {
    c->ended = true;
    c->readable->setEnabled(false);
    c->writable->setEnabled(false);
  }
  if (callback) callback(h, TCP_DISCONNECT, 0, data);
}

bool PeerGone(int fd) {
  char probe;
  const ssize_t n = ::recv(fd, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
  return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

void HandleReadable(unsigned h, bool batchDue) {
  Conversation* c = Find(h);
  if (!c || c->ended || !c->connected) return;
  if (c->batchSeconds > 0 && !batchDue) return;  // the batch timer hands it over with the others
  c->tookData = false;
  if (c->callback) c->callback(h, TCP_DATAREADY, 0, c->data);
  c = Find(h);
  if (!c || c->ended) return;
  // A read that found the end, or readiness with nothing taken: the peer may have gone.
  if (c->sawEnd || (!c->tookData && PeerGone(c->fd))) End(h);
}

bool Flush(Conversation& c) {
  while (!c.unsent.empty()) {
    const ssize_t n = ::send(c.fd, c.unsent.data(), c.unsent.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      c.unsent.erase(0, std::size_t(n));
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (n < 0 && errno == EINTR) continue;
    return false;
  }
  c.writable->setEnabled(!c.unsent.empty());
  return true;
}

void HandleWritable(unsigned h) {
  Conversation* c = Find(h);
  if (!c) return;
  if (c->connected) {
    if (!Flush(*c)) End(h);
    return;
  }
  int err = 0;
  socklen_t len = sizeof err;
  ::getsockopt(c->fd, SOL_SOCKET, SO_ERROR, &err, &len);
  if (err != 0) {
    const TcpCallbackPtr callback = c->callback;
    void* data = c->data;
    Drop(h);
    if (callback) callback(h, TCP_CONNECT_FAILED, MapConnectError(err), data);
    return;
  }
  c->connected = true;
  c->limit->stop();
  c->writable->setEnabled(false);
  c->readable->setEnabled(c->batchSeconds == 0);
  if (c->callback) c->callback(h, TCP_CONNECTED, 0, c->data);
}

void Fail(unsigned h, int code) {
  Conversation* c = Find(h);
  if (!c) return;
  const TcpCallbackPtr callback = c->callback;
  void* data = c->data;
  Drop(h);
  if (callback) callback(h, TCP_CONNECT_FAILED, code, data);
}

// Opens the socket to a numeric address and starts connecting.
void StartConnect(unsigned h, const QHostAddress& address, int port) {
  Conversation* c = Find(h);
  if (!c) return;
  sockaddr_storage sa{};
  socklen_t saLen = 0;
  int family = AF_INET;
  if (address.protocol() == QAbstractSocket::IPv6Protocol) {
    family = AF_INET6;
    auto* a6 = reinterpret_cast<sockaddr_in6*>(&sa);
    a6->sin6_family = AF_INET6;
    a6->sin6_port = htons(quint16(port));
    const Q_IPV6ADDR bytes = address.toIPv6Address();
    std::memcpy(&a6->sin6_addr, bytes.c, 16);
    saLen = sizeof *a6;
  } else {
    auto* a4 = reinterpret_cast<sockaddr_in*>(&sa);
    a4->sin_family = AF_INET;
    a4->sin_port = htons(quint16(port));
    a4->sin_addr.s_addr = htonl(address.toIPv4Address());
    saLen = sizeof *a4;
  }
  const int fd = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    Fail(h, kTcpGeneralIOErr);
    return;
  }
  c->fd = fd;
  QObject* owner = QCoreApplication::instance();
  c->readable = new QSocketNotifier(fd, QSocketNotifier::Read, owner);
  c->writable = new QSocketNotifier(fd, QSocketNotifier::Write, owner);
  c->readable->setEnabled(false);  // until connected
  QObject::connect(c->readable, &QSocketNotifier::activated, c->readable, [h] { HandleReadable(h, false); });
  QObject::connect(c->writable, &QSocketNotifier::activated, c->writable, [h] { HandleWritable(h); });
  if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), saLen) != 0 && errno != EINPROGRESS) {
    Fail(h, MapConnectError(errno));
    return;
  }
  c->writable->setEnabled(true);  // the end of connecting shows as writable
}
}  // namespace

int ConnectToTCPServerAsync(unsigned* handle, int port, const char* server, TcpCallbackPtr callback, void* callbackData,
                            int timeoutMs) {
  if (port <= 0 || port > 65535 || !server) return kTcpInvalidParameter;
  const unsigned h = g_nextHandle++;
  Conversation& c = g_convs[h];
  c.callback = callback;
  c.data = callbackData;
  c.limit = new QTimer(QCoreApplication::instance());
  c.limit->setSingleShot(true);
  QObject::connect(c.limit, &QTimer::timeout, c.limit, [h] { Fail(h, kTcpTimeOutErr); });
  c.limit->start(std::max(1, timeoutMs));
  *handle = h;
  QHostAddress address;
  if (address.setAddress(QString::fromUtf8(server))) {
    // The caller gets the handle before any event of it.
    PostDelayedCall([h, address, port] { StartConnect(h, address, port); }, 0);
  } else {
    QHostInfo::lookupHost(QString::fromUtf8(server), QCoreApplication::instance(), [h, port](const QHostInfo& info) {
      if (!Find(h)) return;
      if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
        Fail(h, kTcpUnableToEstablishConnection);
        return;
      }
      StartConnect(h, info.addresses().first(), port);
    });
  }
  return 0;
}

namespace {
struct SyncConnect {
  int result = 1;  // 1 = still connecting
};
int OnSyncConnect(unsigned, int event, int error, void* data) {
  auto* s = static_cast<SyncConnect*>(data);
  if (event == TCP_CONNECTED) s->result = 0;
  if (event == TCP_CONNECT_FAILED) s->result = error < 0 ? error : kTcpGeneralIOErr;
  return 0;
}
}  // namespace

int ConnectToTCPServer(unsigned* handle, int port, const char* server, TcpCallbackPtr callback, void* callbackData,
                       int timeoutMs) {
  if (port <= 0 || port > 65535 || !server) return kTcpInvalidParameter;
  SyncConnect sync;
  unsigned h = 0;
  const int rc = ConnectToTCPServerAsync(&h, port, server, OnSyncConnect, &sync, timeoutMs);
  if (rc != 0) return rc;
  while (sync.result == 1 && Find(h)) ProcessSystemEventsWaiting();
  if (sync.result != 0) return sync.result == 1 ? kTcpGeneralIOErr : sync.result;
  Conversation* c = Find(h);
  if (!c) return kTcpConnectionClosed;
  c->callback = callback;
  c->data = callbackData;
  *handle = h;
  return 0;
}

int DisconnectFromTCPServer(unsigned handle) {
  if (!Find(handle)) return kTcpInvalidParameter;
  Drop(handle);
  return 0;
}

int SetTCPDisconnectMode(unsigned handle, int mode) {
  Conversation* c = Find(handle);
  if (!c) return kTcpInvalidParameter;
  c->mode = mode;
  return 0;
}

int SetTCPReadBatching(unsigned handle, double seconds) {
  Conversation* c = Find(handle);
  if (!c) return kTcpInvalidParameter;
  c->batchSeconds = seconds > 0 ? seconds : 0;
  if (c->batchSeconds > 0) {
    StartBatching(handle, *c);
  } else if (g_batched.count(handle)) {
    StopBatching(handle);
    if (c->readable && c->connected && !c->ended) c->readable->setEnabled(true);
  }
  return 0;
}

int ClientTCPWrite(unsigned handle, const void* data, std::size_t count, int timeoutMs) {
  Conversation* c = Find(handle);
  if (!c) return kTcpInvalidParameter;
  if (!c->connected || c->ended) return kTcpConnectionClosed;
  c->unsent.append(static_cast<const char*>(data), count);
  if (!Flush(*c)) {
    c->unsent.clear();
    return kTcpWriteFailed;
  }
  if (timeoutMs <= 0) return int(count);
  const double start = Timer();
  while ((c = Find(handle)) && !c->unsent.empty()) {
    if (c->ended) return kTcpConnectionClosed;
    if (Timer() - start > timeoutMs / 1000.0) return kTcpTimeOutErr;
    ProcessSystemEventsWaiting();
  }
  return c ? int(count) : kTcpConnectionClosed;
}

int ClientTCPRead(unsigned handle, void* data, std::size_t count, int /*timeoutMs*/) {
  Conversation* c = Find(handle);
  if (!c) return kTcpInvalidParameter;
  if (!c->connected || c->ended) return kTcpConnectionClosed;
  for (;;) {
    const ssize_t n = ::recv(c->fd, data, count, MSG_DONTWAIT);
    if (n > 0) c->tookData = true;
    if (n == 0 && count > 0) c->sawEnd = true;  // its event follows the data event
    if (n >= 0) return int(n);
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    return kTcpReadFailed;
  }
}

int ClientTCPDiscardInput(unsigned handle) {
  Conversation* c = Find(handle);
  if (!c) return kTcpInvalidParameter;
  if (!c->connected || c->ended) return 0;
  char sink[4096];
  while (::recv(c->fd, sink, sizeof sink, MSG_DONTWAIT) > 0) {}
  return 0;
}
