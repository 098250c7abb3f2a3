#include "platform/station_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>

const char* const kStationLockName = ".vemo-monitoring.lock";

bool LockStationFolder(const std::string& stationDir, std::string* problem) {
  const std::string path = stationDir + "/" + kStationLockName;
  // Kept open (and so locked) until the process ends; the kernel lets go of it then, even
  // after a crash, so a stale lock file never keeps the next program out.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    *problem = "The station folder " + stationDir + " cannot be locked.";
    return false;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool held = errno == EWOULDBLOCK;
    ::close(fd);
    *problem = held ? "Another monitoring program is already running on the station folder " + stationDir +
                          ".\nOnly one program may record on a station."
                    : "The station folder " + stationDir + " cannot be locked.";
    return false;
  }
  return true;
}
