// A folder that the test and the programs it starts cannot write. An ordinary user gets
// it by the folder's mode; root writes into any folder whatever its mode, so for root the
// folder becomes a read-only bind mount in a mount namespace of the test process's own,
// which goes with the process (ctest runs each test in a process of its own).
#pragma once

#include <sched.h>
#include <sys/mount.h>
#include <cerrno>
#include <string>
#undef CTRL  // the terminal headers' control-key macro; the controls list names its own
#include <sys/stat.h>
#include <unistd.h>

class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(std::string dir) : dir_(std::move(dir)) {
    if (::geteuid() != 0) {
      ok_ = ::chmod(dir_.c_str(), 0555) == 0;
      error_ = EACCES;
      if (!ok_) whyNot_ = "cannot change the mode of " + dir_;
      return;
    }
    error_ = EROFS;
    if (!OwnMounts()) {
      whyNot_ = "runs as root without a mount namespace of its own (no CAP_SYS_ADMIN?)";
      return;
    }
    ok_ = ::mount(dir_.c_str(), dir_.c_str(), nullptr, MS_BIND, nullptr) == 0;
    mounted_ = ok_;
    ok_ = ok_ && ::mount(nullptr, dir_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    if (!ok_) whyNot_ = "runs as root and cannot mount " + dir_ + " read-only";
  }
  ~ReadOnlyFolder() {
    if (mounted_)
      ::umount2(dir_.c_str(), MNT_DETACH);
    else
      ::chmod(dir_.c_str(), 0755);
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  bool ok() const { return ok_; }
  const std::string& whyNot() const { return whyNot_; }
  // The error a write into the folder gives: EACCES or EROFS.
  int error() const { return error_; }

 private:
  // Mounts made from here on are seen by this process and its children only.
  static bool OwnMounts() {
    static const bool own =
        ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return own;
  }

  std::string dir_;
  bool ok_ = false;
  bool mounted_ = false;
  int error_ = 0;
  std::string whyNot_;
};
