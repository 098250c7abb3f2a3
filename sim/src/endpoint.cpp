#include "endpoint.h"

#include <QHostAddress>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace vemo_sim {

namespace {
constexpr char kGarbageByte = '\xEE';
}

// The clock starts first because updateAutosend() reads it. Both timers are single-shot and are
// armed again with a freshly computed delay, and they fire only from the event loop, after the
// derived transport can be in place.
Endpoint::Endpoint(std::shared_ptr<SensorState> state) : state_(std::move(state)) {
  clock_.start();
  sendTimer_.setSingleShot(true);
  sendTimer_.setTimerType(Qt::PreciseTimer);
  connect(&sendTimer_, &QTimer::timeout, this, [this] { pump(); });
  autoTimer_.setSingleShot(true);
  autoTimer_.setTimerType(Qt::PreciseTimer);
  connect(&autoTimer_, &QTimer::timeout, this, [this] { autosendTick(); });
  // A sensor that was sending on its own before (state kept by the caller)
  // goes on doing so.
  updateAutosend();
}

Endpoint::~Endpoint() = default;

void Endpoint::onBytes(const char* data, qint64 n) {
  if (closing_ || n <= 0) return;
  const auto frames =
      scanner_.feed(reinterpret_cast<const std::uint8_t*>(data), static_cast<std::size_t>(n), clock_.elapsed());
  {
    std::lock_guard lock(state_->m);
    state_->skipped = scanner_.skipped();
  }
  for (const Frame& f : frames) {
    if (closing_) break;
    ++framesThisPeer_;
    const SensorState::Outcome o = state_->onFrame(f);
    if (o.answer && !ignored(f)) queueAnswer(*o.answer, frameWord(f, 1) == kReadData);
    if (o.autosendChanged) updateAutosend();
    int closeAfter;
    {
      std::lock_guard lock(state_->m);
      closeAfter = state_->opts.faults.closeAfterFrames;
    }
    if (closeAfter >= 0 && framesThisPeer_ >= closeAfter) requestClose();
  }
}

bool Endpoint::ignored(const Frame& f) const {
  std::lock_guard lock(state_->m);
  const Faults& faults = state_->opts.faults;
  // With ignoreOrder 9 and ignoreIndex 3, only order 9 with word 2 equal to 3 goes unanswered; a
  // negative index matches every word 2.
  return faults.ignoreOrder > 0 && frameWord(f, 1) == faults.ignoreOrder &&
         (faults.ignoreIndex < 0 || frameWord(f, 2) == faults.ignoreIndex);
}

void Endpoint::forgetPeer() {
  scanner_.reset();
  out_.clear();
  burst_.clear();
  {
    std::lock_guard lock(state_->m);
    state_->answers -= state_->held;
    state_->held = 0;
  }
  sendTimer_.stop();
  framesThisPeer_ = 0;
  closing_ = false;
}

// With answers still queued, only the flag is set here, and pump() closes the peer after writing
// the last chunk.
void Endpoint::requestClose() {
  closing_ = true;
  if (out_.empty()) {
    closePeer();
  }
}

void Endpoint::queueAnswer(const Frame& f, bool isData) {
  if (!peerPresent()) return;
  if (!state_->takeAnswerSlot()) return;
  if (isData) state_->noteDataAnswer(f);
  Faults faults;
  int latency;
  {
    std::lock_guard lock(state_->m);
    faults = state_->opts.faults;
    latency = state_->opts.latencyMs;
  }
  QByteArray bytes(std::max(0, faults.garbageBytes), kGarbageByte);
  bytes.append(reinterpret_cast<const char*>(f.data()), static_cast<qsizetype>(f.size()));
  if (faults.burstAnswers > 0 && isData) {
    burst_.append(bytes);
    std::lock_guard lock(state_->m);
    if (int(++state_->held) < faults.burstAnswers) return;
    state_->held = 0;
    bytes = std::move(burst_);
    burst_.clear();
  }

  const qint64 now = clock_.elapsed();
  qint64 due = std::max(now + std::max(0, latency) + std::max(0, faults.lateAnswerMs), lastDueMs_);
  const qsizetype piece = faults.splitPieceBytes > 0 ? faults.splitPieceBytes : bytes.size();
  for (qsizetype at = 0; at < bytes.size(); at += piece) {
    if (at > 0) due += std::max(0, faults.splitPauseMs);
    out_.push_back({due, bytes.mid(at, piece)});
  }
  lastDueMs_ = due;
  pump();
}

void Endpoint::pump() {
  const qint64 now = clock_.elapsed();
  while (!out_.empty() && out_.front().dueMs <= now) {
    // Taken off first: a write that finds the peer gone forgets the peer, and with it
    // everything still queued.
    const QByteArray bytes = out_.front().bytes;
    out_.pop_front();
    writeBytes(bytes);
  }
  if (!out_.empty()) {
    sendTimer_.start(static_cast<int>(std::max<qint64>(0, out_.front().dueMs - now)));
  } else if (closing_) {
    closePeer();
  }
}

void Endpoint::updateAutosend() {
  bool on;
  double rate;
  {
    std::lock_guard lock(state_->m);
    on = state_->autosend;
    rate = state_->opts.triggerRateHz;
  }
  if (!on || rate <= 0.0) {
    autoTimer_.stop();
    return;
  }
  // A running schedule is left alone, so a repeated start order does not delay the next answer. A
  // changed rate is picked up by autosendTick().
  if (autoTimer_.isActive()) return;
  nextAutoMs_ = static_cast<double>(clock_.elapsed()) + 1000.0 / rate;
  // Rounded up so the timer does not aim before the grid point: 30 Hz gives 33.3 ms and a 34 ms
  // timer.
  autoTimer_.start(static_cast<int>(std::ceil(1000.0 / rate)));
}

void Endpoint::autosendTick() {
  bool on;
  double rate;
  {
    std::lock_guard lock(state_->m);
    on = state_->autosend;
    rate = state_->opts.triggerRateHz;
  }
  // Returning without arming the timer ends the automatic sending; updateAutosend() has to start
  // it again.
  if (!on || rate <= 0.0) return;
  // Without a peer the tick sends nothing but the schedule runs on, so a client that connects
  // later gets data without a new order.
  if (peerPresent() && !closing_) queueAnswer(state_->dataAnswer(true), true);
  // Keep the schedule on a fixed grid so the rate does not drift with timer
  // lateness; after a long stall start a new grid instead of bursting.
  const double period = 1000.0 / rate;
  const double now = static_cast<double>(clock_.elapsed());
  nextAutoMs_ += period;
  // With a 100 ms period and the next point at 200, a tick at 280 fires again at once to catch up,
  // while one at 350 moves the next point to 450.
  if (nextAutoMs_ < now - period) nextAutoMs_ = now + period;
  autoTimer_.start(std::max(0, static_cast<int>(std::ceil(nextAutoMs_ - now))));
}

// ---------------------------------------------------------------- TCP

TcpEndpoint::TcpEndpoint(std::shared_ptr<SensorState> state, quint16 port)
    : Endpoint(std::move(state)), server_(new QTcpServer(this)) {
  if (!server_->listen(QHostAddress::LocalHost, port)) {
    throw SimError("cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + server_->errorString().toStdString());
  }
  connect(server_, &QTcpServer::newConnection, this, [this] { takeNext(); });
  {
    std::lock_guard lock(this->state()->m);
    this->state()->dropClientHook = [this] {
      QMetaObject::invokeMethod(
          this, [this] { closePeer(); }, Qt::QueuedConnection);
    };
  }
}

TcpEndpoint::~TcpEndpoint() {
  // The hook captures this object, so it is cleared under the mutex before the object goes away.
  std::lock_guard lock(state()->m);
  state()->dropClientHook = nullptr;
  state()->client = false;
}

quint16 TcpEndpoint::port() const { return server_->serverPort(); }

void TcpEndpoint::takeNext() {
  if (sock_) return;
  // A client that gave up while it waited for its turn (a station that timed out) is gone
  // before it is taken: its "disconnected" came before anyone listened, and serving it
  // would leave the sensor to a peer that never comes back.
  QTcpSocket* next = nullptr;
  while (server_->hasPendingConnections()) {
    next = server_->nextPendingConnection();
    if (next->state() == QAbstractSocket::ConnectedState) break;
    next->deleteLater();
    next = nullptr;
  }
  if (!next) return;
  sock_ = next;
  sock_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
  forgetPeer();
  {
    std::lock_guard lock(state()->m);
    state()->client = true;
    ++state()->accepted;
  }
  QTcpSocket* s = sock_;
  connect(s, &QTcpSocket::readyRead, this, [this, s] {
    if (s != sock_) return;
    const QByteArray data = s->readAll();
    onBytes(data.constData(), data.size());
  });
  connect(s, &QTcpSocket::disconnected, this, [this, s] {
    if (s == sock_) peerLeft();
    s->deleteLater();
  });
  int closeAfter;
  {
    std::lock_guard lock(state()->m);
    closeAfter = state()->opts.faults.closeAfterFrames;
  }
  if (closeAfter == 0) {
    requestClose();
  } else if (s->bytesAvailable() > 0) {
    const QByteArray data = s->readAll();
    onBytes(data.constData(), data.size());
  }
}

void TcpEndpoint::peerLeft() {
  sock_ = nullptr;
  forgetPeer();
  {
    std::lock_guard lock(state()->m);
    state()->client = false;
  }
  // The next waiting client is served from the event loop, not from inside
  // the disconnect signal.
  QMetaObject::invokeMethod(
      this, [this] { takeNext(); }, Qt::QueuedConnection);
}

void TcpEndpoint::closePeer() {
  if (!sock_) return;
  QTcpSocket* s = sock_;
  s->disconnectFromHost();  // writes what is pending, then emits disconnected
  // disconnectFromHost() may emit disconnected at once, and the handler has then already run
  // peerLeft(). The comparison with sock_ prevents a second run.
  if (s->state() == QAbstractSocket::UnconnectedState && s == sock_) peerLeft();
}

void TcpEndpoint::writeBytes(const QByteArray& bytes) {
  if (sock_ && sock_->state() == QAbstractSocket::ConnectedState) {
    sock_->write(bytes);
    // Hands the bytes to the system now, so that split pieces are not gathered in Qt's buffer and
    // sent together.
    sock_->flush();
  }
}

bool TcpEndpoint::peerPresent() const { return sock_ != nullptr; }

// ---------------------------------------------------------------- pty

PtyEndpoint::PtyEndpoint(std::shared_ptr<SensorState> state, const std::string& link)
    : Endpoint(std::move(state)), link_(link) {
  auto fail = [this](const std::string& what) {
    const std::string msg = what + ": " + std::strerror(errno);
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
    slave_ = master_ = -1;
    throw SimError(msg);
  };
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0) fail("posix_openpt");
  if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0) fail("grantpt/unlockpt");
  const char* name = ::ptsname(master_);
  if (!name) fail("ptsname");
  device_ = name;
  slave_ = ::open(device_.c_str(), O_RDWR | O_NOCTTY);
  if (slave_ < 0) fail("open " + device_);
  termios tio{};
  if (::tcgetattr(slave_, &tio) != 0) fail("tcgetattr");
  ::cfmakeraw(&tio);
  tio.c_cflag |= CLOCAL | CREAD;
  tio.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS | CSTOPB | PARENB);
  ::cfsetispeed(&tio, B19200);
  ::cfsetospeed(&tio, B19200);
  if (::tcsetattr(slave_, TCSANOW, &tio) != 0) fail("tcsetattr");
  const int flags = ::fcntl(master_, F_GETFL);
  ::fcntl(master_, F_SETFL, flags | O_NONBLOCK);

  struct stat st {};
  if (::lstat(link_.c_str(), &st) == 0) {
    if (!S_ISLNK(st.st_mode)) {
      errno = EEXIST;
      fail("cannot replace " + link_ + " (not a symbolic link)");
    }
    ::unlink(link_.c_str());
  }
  if (::symlink(device_.c_str(), link_.c_str()) != 0) fail("symlink " + link_);

  notifier_ = new QSocketNotifier(master_, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { readMaster(); });
  std::lock_guard lock(this->state()->m);
  this->state()->dropClientHook = [this] {
    QMetaObject::invokeMethod(
        this, [this] { hangUp(); }, Qt::QueuedConnection);
  };
}

void PtyEndpoint::hangUp() {
  // The device goes away as an unplugged adapter does: the PC's side reads an error.
  if (notifier_) notifier_->setEnabled(false);
  if (slave_ >= 0) ::close(slave_);
  if (master_ >= 0) ::close(master_);
  // The value -1 makes reading, writing and the destructor skip the closed descriptors, whose
  // numbers the system may reuse.
  slave_ = master_ = -1;
}

PtyEndpoint::~PtyEndpoint() {
  {
    std::lock_guard lock(state()->m);
    state()->dropClientHook = nullptr;
  }
  if (notifier_) notifier_->setEnabled(false);
  // Remove the link only if it still leads to this sensor's device.
  char target[4096];
  // readlink() adds no terminating zero, so the string is built from the returned length.
  const ssize_t n = ::readlink(link_.c_str(), target, sizeof target - 1);
  if (n > 0 && std::string(target, static_cast<std::size_t>(n)) == device_) ::unlink(link_.c_str());
  if (slave_ >= 0) ::close(slave_);
  if (master_ >= 0) ::close(master_);
}

void PtyEndpoint::readMaster() {
  if (master_ < 0) return;
  char buf[1024];
  for (;;) {
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n > 0) {
      onBytes(buf, n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    break;  // EAGAIN: drained; EIO cannot last while the slave is held open
  }
}

void PtyEndpoint::writeBytes(const QByteArray& bytes) {
  if (master_ < 0) return;
  const char* p = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(master_, p, static_cast<size_t>(left));
    // A write may take only part of the bytes; the loop goes on with the rest.
    if (n > 0) {
      p += n;
      left -= n;
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // nobody reads and the buffer is full: the bytes are lost, as on a wire
    }
  }
}

}  // namespace vemo_sim
