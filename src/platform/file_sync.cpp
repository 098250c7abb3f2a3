/*
 * Runs fdatasync and close on one detached thread. Callers append jobs under the mutex and signal
 * wake; the thread takes them from the front and does the disk work with the mutex released, so
 * queueing does not wait for a sync. FinishFileSyncs sleeps on done until the queue is empty and
 * no job is in progress.
 */
#include "platform/file_sync.h"

#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

struct Job {
  int fd;
  bool close;
};

// Never destroyed: the thread may still wait on it while the program's statics go.
struct Syncer {
  std::mutex m;
  std::condition_variable wake, done;
  std::deque<Job> jobs;
  bool busy = false;
  long failures = 0;

  void run() {
    std::unique_lock lock(m);
    for (;;) {
      wake.wait(lock, [this] { return !jobs.empty(); });
      const Job job = jobs.front();
      jobs.pop_front();
      // Set before the mutex is released: the job has already left the queue, so an empty queue
      // alone would let FinishFileSyncs return during the last sync.
      busy = true;
      lock.unlock();
      const bool ok = ::fdatasync(job.fd) == 0;
      if (job.close) ::close(job.fd);
      lock.lock();
      busy = false;
      if (!ok) ++failures;
      if (jobs.empty()) done.notify_all();
    }
  }
};

Syncer& TheSyncer() {
  static Syncer* const syncer = [] {
    auto* s = new Syncer;
    std::thread([s] { s->run(); }).detach();
    return s;
  }();
  return *syncer;
}

void Queue(int fd, bool close) {
  if (fd < 0) return;
  Syncer& s = TheSyncer();
  {
    std::lock_guard lock(s.m);
    s.jobs.push_back({fd, close});
  }
  s.wake.notify_one();
}

}  // namespace

void QueueFileSync(int fd) { Queue(fd, false); }
void QueueFileSyncAndClose(int fd) { Queue(fd, true); }

void FinishFileSyncs() {
  Syncer& s = TheSyncer();
  std::unique_lock lock(s.m);
  s.done.wait(lock, [&s] { return s.jobs.empty() && !s.busy; });
}

long FileSyncFailures() {
  Syncer& s = TheSyncer();
  std::lock_guard lock(s.m);
  return s.failures;
}
