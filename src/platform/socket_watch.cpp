/*
 * Ties file descriptors, timers and name lookups to the Qt event loop. A new watch or timer is
 * stored in a hash under an integer handle; later calls find it there and do nothing when the
 * handle is unknown. The Qt objects are children of the application object, so that has to exist
 * first. Discarding forgets the handle at once and leaves the deletion to the event loop.
 */
#include "platform/socket_watch.h"

#include <QCoreApplication>
#include <QHash>
#include <QHostAddress>
#include <QHostInfo>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <netinet/in.h>
#include <sys/socket.h>

namespace {
struct Watch {
  // Null once the notifier is deleted, for instance with the application object, so a late call
  // finds no dangling pointer.
  QPointer<QSocketNotifier> read;
  QPointer<QSocketNotifier> write;
};
QHash<int, Watch>& Watches() {
  static QHash<int, Watch> watches;
  return watches;
}
QHash<int, QPointer<QTimer>>& Timers() {
  static QHash<int, QPointer<QTimer>> timers;
  return timers;
}
// Shared by watches and timers, so a handle of one kind does not find an entry of the other.
int g_nextHandle = 1;

// A notifier may be dropped from inside its own signal: disable now, delete later.
void Drop(QObject* o) {
  if (auto* n = qobject_cast<QSocketNotifier*>(o)) n->setEnabled(false);
  if (auto* t = qobject_cast<QTimer*>(o)) t->stop();
  if (o) o->deleteLater();
}
}  // namespace

int NewSocketWatch(int fd, std::function<void()> onReadable, std::function<void()> onWritable) {
  QObject* owner = QCoreApplication::instance();
  Watch w;
  w.read = new QSocketNotifier(fd, QSocketNotifier::Read, owner);
  w.write = new QSocketNotifier(fd, QSocketNotifier::Write, owner);
  // A socket can take bytes nearly all the time; left enabled, this would fire on every pass of
  // the loop.
  w.write->setEnabled(false);
  QObject::connect(w.read, &QSocketNotifier::activated, w.read, [f = std::move(onReadable)] { f(); });
  QObject::connect(w.write, &QSocketNotifier::activated, w.write, [f = std::move(onWritable)] { f(); });
  const int handle = g_nextHandle++;
  Watches().insert(handle, w);
  return handle;
}

void SetSocketWatchWritable(int watch, bool wanted) {
  auto it = Watches().find(watch);
  if (it == Watches().end() || !it->write) return;
  if (it->write->isEnabled() != wanted) it->write->setEnabled(wanted);
}

void SetSocketWatchReadable(int watch, bool wanted) {
  auto it = Watches().find(watch);
  if (it == Watches().end() || !it->read) return;
  if (it->read->isEnabled() != wanted) it->read->setEnabled(wanted);
}

void DiscardSocketWatch(int watch) {
  auto it = Watches().find(watch);
  if (it == Watches().end()) return;
  Drop(it->read);
  Drop(it->write);
  Watches().erase(it);
}

int NewRepeatingTimer(double seconds, std::function<void()> onTick) {
  auto* t = new QTimer(QCoreApplication::instance());
  // Whole milliseconds, cut off: 0.25 s gives 250; 0.0004 s gives 0, raised to 1 because a zero
  // interval fires on every pass of the loop.
  t->setInterval(std::max(1, int(seconds * 1000)));
  QObject::connect(t, &QTimer::timeout, t, [f = std::move(onTick)] { f(); });
  t->start();
  const int handle = g_nextHandle++;
  Timers().insert(handle, t);
  return handle;
}

void DiscardRepeatingTimer(int timer) {
  auto it = Timers().find(timer);
  if (it == Timers().end()) return;
  Drop(*it);
  Timers().erase(it);
}

bool IsNumericAddress(const std::string& host) {
  QHostAddress a;
  return a.setAddress(QString::fromStdString(host));
}

void ResolveHostName(const std::string& name,
                     std::function<void(const std::string& address, const std::string& error)> done) {
  QHostInfo::lookupHost(
      QString::fromStdString(name), QCoreApplication::instance(), [done = std::move(done)](const QHostInfo& info) {
        if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
          // A lookup without an error may still bring no address; that case gets its own reason.
          const QString why = info.error() != QHostInfo::NoError ? info.errorString() : QStringLiteral("no address");
          done("", why.toStdString());
          return;
        }
        done(info.addresses().first().toString().toStdString(), "");
      });
}
