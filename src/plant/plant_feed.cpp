/*
 * A detached thread connects, polls and acknowledges, and puts what came into a queue that Take()
 * empties from the window's side. The two sides meet only in Shared: the mutex guards the queue
 * and the state, the atomic flag asks the thread to end. Any error text from the link ends the
 * inner loop, is shown as the state's note and leads to a pause before the next attempt.
 */
#include "plant/plant_feed.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace vemo::plant {

struct PlantFeed::Shared {
  std::atomic<bool> stop{false};
  std::mutex mutex;
  std::vector<historian::BrokerMessage> messages;  // guarded by mutex
  FeedState state;                                 // guarded by mutex
  // Messages kept for a window that does not collect them (a hidden or frozen one): the
  // oldest go first, the view shows the newest anyway.
  static constexpr std::size_t kMostKept = 200000;
};

namespace {
using Clock = std::chrono::steady_clock;

void SetState(PlantFeed::Shared& s, bool connected, std::string note) {
  std::lock_guard<std::mutex> lock(s.mutex);
  s.state = {connected, std::move(note)};
}

// Waits up to `ms` unless asked to stop; false when asked.
bool Pause(const PlantFeed::Shared& s, int ms) {
  // Sleeps in slices of 50 ms, so a stop is noticed soon even in a pause of 8 s.
  const auto until = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < until)
    if (s.stop.load()) return false;
    else std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return !s.stop.load();
}

// Takes the shared pointer by value: this copy keeps Shared alive after the PlantFeed is gone.
void Run(std::shared_ptr<PlantFeed::Shared> shared, historian::BrokerSettings broker,
         std::vector<std::string> filters) {
  PlantFeed::Shared& s = *shared;
  const std::string where = broker.host + ":" + std::to_string(broker.port);
  int pauseMs = 1000;
  historian::MqttSubscriber link;
  std::vector<historian::BrokerMessage> came;
  std::vector<std::uint16_t> ids;
  while (!s.stop.load()) {
    SetState(s, false, "connecting to " + where + " …");
    std::string why = link.Connect(broker, filters);
    if (why.empty()) {
      SetState(s, true, "");
      pauseMs = 1000;
      while (!s.stop.load() && why.empty()) {
        came.clear();
        why = link.Poll(200, &came);
        ids.clear();
        // The ids are gathered before the messages are moved into the queue below. Only messages
        // with a QoS above 0 are acknowledged.
        for (const historian::BrokerMessage& m : came)
          if (m.qos > 0) ids.push_back(m.packetId);
        // A failed acknowledgement ends the link, but the messages already read are still queued.
        if (why.empty() && !ids.empty()) why = link.Acknowledge(ids);
        if (!came.empty()) {
          std::lock_guard<std::mutex> lock(s.mutex);
          for (historian::BrokerMessage& m : came) s.messages.push_back(std::move(m));
          if (s.messages.size() > PlantFeed::Shared::kMostKept)
            s.messages.erase(s.messages.begin(),
                             s.messages.begin() + std::ptrdiff_t(s.messages.size() - PlantFeed::Shared::kMostKept));
        }
      }
      link.Close();
    }
    if (s.stop.load()) break;
    SetState(s, false, "no link to the broker " + where + ": " + why + "; trying again in " +
                           std::to_string(pauseMs / 1000) + " s");
    if (!Pause(s, pauseMs)) break;
    // Doubled after use: the pauses run 1, 2, 4, 8 and then stay at 8 s until a connection
    // succeeds.
    pauseMs = std::min(pauseMs * 2, 8000);
  }
}
}  // namespace

PlantFeed::PlantFeed(const historian::BrokerSettings& broker, const std::vector<std::string>& filters)
    : shared_(std::make_shared<Shared>()) {
  // The thread gets its own copies of the broker settings and filters, so the caller's may go at
  // once.
  std::thread(Run, shared_, broker, filters).detach();
}

PlantFeed::~PlantFeed() { shared_->stop.store(true); }

FeedState PlantFeed::Take(std::vector<historian::BrokerMessage>* out) {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  // Appends to `out` without clearing it; the queue is emptied under the same lock, so no message
  // is handed over twice.
  for (historian::BrokerMessage& m : shared_->messages) out->push_back(std::move(m));
  shared_->messages.clear();
  return shared_->state;
}

}  // namespace vemo::plant
