/*
 * Hosts simulated sensors on one background Qt thread and hands the caller a Sensor handle for
 * each. A handle and its endpoint work on one shared SensorState: the handle's methods lock the
 * state's mutex and return copies, so a result no longer changes once it is returned. Endpoints
 * are created, and finally deleted, on the simulator thread through Impl::run, which blocks the
 * caller until the work is done. The handles belong to the Simulator, so references to them end
 * with it.
 */
#include "vemo_sim/simulator.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <exception>
#include <functional>
#include <future>

#include "endpoint.h"
#include "sensor_state.h"

namespace vemo_sim {

// ---------------------------------------------------------------- Sensor

Sensor::Sensor() = default;
Sensor::~Sensor() = default;

std::vector<Frame> Sensor::received() const {
  std::lock_guard lock(state_->m);
  return state_->received;
}

std::size_t Sensor::receivedCount() const {
  std::lock_guard lock(state_->m);
  return state_->received.size();
}

std::vector<std::uint16_t> Sensor::receivedOrders() const {
  std::lock_guard lock(state_->m);
  std::vector<std::uint16_t> orders;
  // Word 1 of a frame is its order; the list keeps the sequence of the received frames.
  for (const Frame& f : state_->received) orders.push_back(frameWord(f, 1));
  return orders;
}

void Sensor::clearReceived() {
  std::lock_guard lock(state_->m);
  state_->received.clear();
}

// Returns true as soon as n frames are stored, at once if they already are, and false when the
// timeout passes first. The count is the current size, so after clearReceived it starts again from
// zero.
bool Sensor::waitForReceived(std::size_t n, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(state_->m);
  return state_->cv.wait_for(lock, timeout, [&] { return state_->received.size() >= n; });
}

std::size_t Sensor::skippedBytes() const {
  std::lock_guard lock(state_->m);
  return state_->skipped;
}

Block Sensor::ram() const {
  std::lock_guard lock(state_->m);
  return state_->ram;
}

Block Sensor::eeprom() const {
  std::lock_guard lock(state_->m);
  return state_->eeprom;
}

void Sensor::setRam(const Block& b) {
  std::lock_guard lock(state_->m);
  state_->ram = b;
}

void Sensor::setEeprom(const Block& b) {
  std::lock_guard lock(state_->m);
  state_->eeprom = b;
  // saveEepromLocked expects the mutex to be held, so the file is written before another thread
  // can change the block.
  state_->saveEepromLocked();
}

SensorOptions Sensor::options() const {
  std::lock_guard lock(state_->m);
  return state_->opts;
}

void Sensor::setOptions(const SensorOptions& o) {
  std::lock_guard lock(state_->m);
  // The EEPROM file stays the one the sensor was created with; a different path in the new options
  // is ignored.
  const std::string file = state_->opts.eepromFile;
  state_->opts = o;
  state_->opts.eepromFile = file;
  // The count restarts so that answers sent under the former faults do not count towards the new
  // ones.
  state_->answersSinceFaults = 0;
}

Faults Sensor::faults() const {
  std::lock_guard lock(state_->m);
  return state_->opts.faults;
}

void Sensor::setFaults(const Faults& f) {
  std::lock_guard lock(state_->m);
  state_->opts.faults = f;
  state_->answersSinceFaults = 0;
}

void Sensor::setGfLevel(double level, double noise) {
  std::lock_guard lock(state_->m);
  state_->opts.gfLevel = level;
  state_->opts.gfNoise = noise;
  // Called under the same lock, so no other thread gets in between the new level and the new
  // piece.
  state_->newPieceLocked();
}

std::vector<std::uint16_t> Sensor::calibTable() const {
  std::lock_guard lock(state_->m);
  return state_->table;
}

int Sensor::calibTableBegins() const {
  std::lock_guard lock(state_->m);
  return state_->tableBegins;
}

std::optional<CalibConfirm> Sensor::calibConfirm() const {
  std::lock_guard lock(state_->m);
  return state_->confirm;
}

LiveValues Sensor::liveValues() const {
  std::lock_guard lock(state_->m);
  // liveLocked is not const; the call is possible here because the constness of the handle does
  // not extend to the state behind its pointer.
  return state_->liveLocked();
}

std::optional<Frame> Sensor::lastDataAnswer() const {
  std::lock_guard lock(state_->m);
  return state_->lastData;
}

std::vector<std::uint16_t> Sensor::profile() const {
  std::lock_guard lock(state_->m);
  return state_->piece;
}

std::size_t Sensor::answersSent() const {
  std::lock_guard lock(state_->m);
  // Held answers are included in the total, so they are taken off: 5 answers with 2 held give 3.
  // Held must not exceed the total, as the subtraction is unsigned.
  return state_->answers - state_->held;
}

bool Sensor::autosendActive() const {
  std::lock_guard lock(state_->m);
  return state_->autosend;
}

bool Sensor::clientConnected() const {
  std::lock_guard lock(state_->m);
  return state_->client;
}

int Sensor::connectionsAccepted() const {
  std::lock_guard lock(state_->m);
  return state_->accepted;
}

void Sensor::dropClient() {
  std::function<void()> hook;
  {
    std::lock_guard lock(state_->m);
    // The hook is copied under the lock and called after its release, so a hook that locks the
    // same mutex does not deadlock. Without a hook nothing happens.
    hook = state_->dropClientHook;
  }
  if (hook) hook();
}

// ---------------------------------------------------------------- Simulator

struct Simulator::Impl {
  QThread thread;
  QObject* ctx = nullptr;  // lives in the thread; parent of every endpoint
  struct Entry {
    std::unique_ptr<Sensor> sensor;
    Endpoint* endpoint = nullptr;
    TcpEndpoint* tcp = nullptr;
    PtyEndpoint* pty = nullptr;
  };
  std::vector<Entry> entries;

  // Runs fn on the simulator thread and waits; exceptions come back here.
  // The hand-over goes through a std::promise so that the ordering between
  // the two threads is visible to thread checkers too.
  void run(const std::function<void()>& fn) {
    // Must be called from a thread other than the simulator's: a queued call waits for the event
    // loop, which a caller on that thread would be blocking.
    std::promise<void> done;
    QMetaObject::invokeMethod(
        ctx,
        [&] {
          // An exception must not leave this lambda, since it would run into Qt's event loop
          // instead of reaching the caller.
          try {
            fn();
            done.set_value();
          } catch (...) {
            done.set_exception(std::current_exception());
          }
        },
        Qt::QueuedConnection);
    // Blocks until the promise is set, which keeps fn and the promise alive for the lambda that
    // refers to them.
    done.get_future().get();
  }

  const Entry& find(const Sensor& s) const {
    for (const Entry& e : entries)
      if (e.sensor.get() == &s) return e;
    throw SimError("sensor does not belong to this simulator");
  }
};

Simulator::Simulator() : d_(std::make_unique<Impl>()) {
  d_->thread.setObjectName("vemo-sensor-sim");
  // Created without a parent, because Qt refuses to move an object that has one to another thread.
  d_->ctx = new QObject;
  d_->ctx->moveToThread(&d_->thread);
  d_->thread.start();
}

Simulator::~Simulator() {
  QObject* ctx = d_->ctx;
  // Endpoints are children of ctx: deleting it in its own thread closes
  // listeners and pseudo-terminals and removes the links.
  d_->run([ctx] { delete ctx; });
  // Quits only after the deletion, which needs the event loop. The wait is needed because a
  // QThread must not be destroyed while it still runs.
  d_->thread.quit();
  d_->thread.wait();
}

Sensor& Simulator::addTcp(const SensorOptions& opts, std::uint16_t port) {
  auto sensor = std::unique_ptr<Sensor>(new Sensor);
  sensor->state_ = std::make_shared<SensorState>(opts);
  TcpEndpoint* ep = nullptr;
  d_->run([&] {
    // If the constructor throws, run passes the exception on from here and no entry is added.
    ep = new TcpEndpoint(sensor->state_, port);
    ep->setParent(d_->ctx);
  });
  d_->entries.push_back({std::move(sensor), ep, ep, nullptr});
  // The sensor is held by pointer, so this reference stays valid when the vector grows and moves
  // its entries.
  return *d_->entries.back().sensor;
}

std::uint16_t Simulator::tcpPort(const Sensor& s) const {
  const auto& e = d_->find(s);
  if (!e.tcp) throw SimError("not a TCP sensor");
  std::uint16_t port = 0;
  // The port is asked for on the thread the endpoint lives in.
  d_->run([&] { port = e.tcp->port(); });
  return port;
}

Sensor& Simulator::addPty(const SensorOptions& opts, const std::string& linkPath) {
  auto sensor = std::unique_ptr<Sensor>(new Sensor);
  sensor->state_ = std::make_shared<SensorState>(opts);
  PtyEndpoint* ep = nullptr;
  d_->run([&] {
    ep = new PtyEndpoint(sensor->state_, linkPath);
    ep->setParent(d_->ctx);
  });
  d_->entries.push_back({std::move(sensor), ep, nullptr, ep});
  return *d_->entries.back().sensor;
}

std::string Simulator::ptyDevice(const Sensor& s) const {
  const auto& e = d_->find(s);
  if (!e.pty) throw SimError("not a pty sensor");
  return e.pty->device();
}

std::string Simulator::ptyLink(const Sensor& s) const {
  const auto& e = d_->find(s);
  if (!e.pty) throw SimError("not a pty sensor");
  return e.pty->link();
}

std::size_t Simulator::sensorCount() const { return d_->entries.size(); }

// An index outside the list throws std::out_of_range.
Sensor& Simulator::sensor(std::size_t i) { return *d_->entries.at(i).sensor; }

}  // namespace vemo_sim
