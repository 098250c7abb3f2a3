// Special files in place of the program's files: a FIFO whose far end keeps any blocked
// open from hanging the test (so a fault shows as a failure, not as a hung run).
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

class Fifo {
 public:
  // keepReader: hold a reader open, so that a writer's open succeeds and what it writes
  // can be counted; otherwise a writer is opened and closed again and again, so that a
  // reader blocked in its open is let go and reads the end of the file.
  Fifo(std::string path, bool keepReader) : path_(std::move(path)) {
    ::mkfifo(path_.c_str(), 0600);
    if (keepReader) {
      reader_ = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
      return;
    }
    pulser_ = std::thread([this] {
      while (!stop_) {
        const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    });
  }
  ~Fifo() {
    stop_ = true;
    if (pulser_.joinable()) pulser_.join();
    if (reader_ >= 0) ::close(reader_);
    ::unlink(path_.c_str());
  }
  // Bytes written into the FIFO so far (keepReader only).
  long drain() {
    long total = 0;
    char buf[4096];
    for (ssize_t n; reader_ >= 0 && (n = ::read(reader_, buf, sizeof buf)) > 0;) total += n;
    return total;
  }

 private:
  std::string path_;
  int reader_ = -1;
  std::atomic<bool> stop_{false};
  std::thread pulser_;
};
