// The sensor's ends of a link: a TCP listener or a pseudo-terminal. They live
// in the simulator's thread; all timing (latency, late and split answers,
// automatic sending) runs on that thread's timers.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <deque>
#include <memory>
#include <string>

#include "frame_scanner.h"
#include "sensor_state.h"

class QSocketNotifier;
class QTcpServer;
class QTcpSocket;

namespace vemo_sim {

class Endpoint : public QObject {
 public:
  explicit Endpoint(std::shared_ptr<SensorState> state);
  ~Endpoint() override;

  std::shared_ptr<SensorState> state() const { return state_; }

 protected:
  // The transport: write bytes now; whether anyone is there to read them.
  virtual void writeBytes(const QByteArray& bytes) = 0;
  virtual bool peerPresent() const = 0;
  // Called once the answers queued before a close request are written.
  virtual void closePeer() {}

  void onBytes(const char* data, qint64 n);
  void forgetPeer();                   // drop input and queued output of a peer that left
  bool ignored(const Frame& f) const;  // a request the faults leave unanswered
  void requestClose();                 // close the peer once the queue is empty
  int framesThisPeer() const { return framesThisPeer_; }

 private:
  struct Chunk {
    qint64 dueMs;
    QByteArray bytes;
  };
  void queueAnswer(const Frame& f, bool isData);
  void pump();
  void autosendTick();
  void updateAutosend();

  std::shared_ptr<SensorState> state_;
  FrameScanner scanner_;
  QElapsedTimer clock_;
  std::deque<Chunk> out_;
  qint64 lastDueMs_ = 0;
  QByteArray burst_;  // answers held for the next burst
  QTimer sendTimer_;
  QTimer autoTimer_;
  double nextAutoMs_ = 0;
  int framesThisPeer_ = 0;
  bool closing_ = false;
};

class TcpEndpoint : public Endpoint {
 public:
  TcpEndpoint(std::shared_ptr<SensorState> state, quint16 port);  // throws SimError
  ~TcpEndpoint() override;
  quint16 port() const;

 protected:
  void writeBytes(const QByteArray& bytes) override;
  bool peerPresent() const override;
  void closePeer() override;

 private:
  void takeNext();
  void peerLeft();
  QTcpServer* server_;
  QTcpSocket* sock_ = nullptr;
};

class PtyEndpoint : public Endpoint {
 public:
  PtyEndpoint(std::shared_ptr<SensorState> state, const std::string& link);  // throws SimError
  ~PtyEndpoint() override;
  const std::string& device() const { return device_; }
  const std::string& link() const { return link_; }

 protected:
  void writeBytes(const QByteArray& bytes) override;
  bool peerPresent() const override { return true; }

 private:
  void readMaster();
  void hangUp();
  int master_ = -1;
  int slave_ = -1;  // held open so the master never sees a hang-up between clients
  std::string device_;
  std::string link_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace vemo_sim
