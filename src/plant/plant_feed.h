// The plant view's link to the broker. It lives in a thread of its own, so that a broker
// slow to answer (a log-in waits up to 10 s) never holds up the window: the thread
// connects with a clean session (the view wants what happens from now on, and the retained
// statuses and runs), takes every message, and when the link ends connects again after a
// pause that grows from 1 to 8 s. The window collects what came with Take().
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "historian/mqtt_subscriber.h"

namespace vemo::plant {

struct FeedState {
  bool connected = false;
  std::string note;  // why not connected, or when it tries again; "" while connected
};

class PlantFeed {
 public:
  PlantFeed(const historian::BrokerSettings& broker, const std::vector<std::string>& filters);
  // Ends the link; the thread finishes its current wait on its own (it holds nothing of
  // this object), so closing the view never waits for the broker.
  ~PlantFeed();
  PlantFeed(const PlantFeed&) = delete;
  PlantFeed& operator=(const PlantFeed&) = delete;

  // Appends the messages that came since the last call (in their order) and tells the link's
  // state.
  FeedState Take(std::vector<historian::BrokerMessage>* out);

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
};

}  // namespace vemo::plant
