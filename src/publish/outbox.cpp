/*
 * Queues a message at the back, or counts it as dropped when full.
 */
#include "publish/outbox.h"

namespace vemo {

bool Outbox::Push(Outgoing message) {
  if (queue_.size() >= capacity_) {
    ++dropped_;
    return false;
  }
  queue_.push_back(std::move(message));
  return true;
}

}  // namespace vemo
