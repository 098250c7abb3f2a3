// Messages waiting for the broker, oldest first, up to a fixed number; what does not fit
// is counted, never lost without a trace.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

namespace vemo {

struct Outgoing {
  std::string topic;
  std::string payload;
  bool retain = false;
};

class Outbox {
 public:
  explicit Outbox(std::size_t capacity) : capacity_(capacity) {}
  // False, and one more dropped, when the box is full.
  bool Push(Outgoing message);
  // Ahead of everything else and beyond the bound: the few messages a connection starts with.
  void PushFront(Outgoing message) { queue_.push_front(std::move(message)); }
  bool Empty() const { return queue_.empty(); }
  const Outgoing& Front() const { return queue_.front(); }
  void Pop() { queue_.pop_front(); }
  std::size_t Size() const { return queue_.size(); }
  std::size_t Capacity() const { return capacity_; }
  long Dropped() const { return dropped_; }

 private:
  std::size_t capacity_;
  std::deque<Outgoing> queue_;
  long dropped_ = 0;
};

}  // namespace vemo
