/*
 * Finds out whether a display server can be reached, and returns a sentence naming the problem or
 * an empty string if there is none. DisplayProblem goes through the platform names from
 * PlatformCandidates and stops at the first without a problem. XDisplayProblem and
 * WaylandDisplayProblem turn a display name into a socket path or TCP port and try to connect,
 * closing the connection at once without sending anything.
 */
#include "platform/display_check.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include <vector>

namespace {

// An unset variable and an empty one both give "".
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// Connects a stream socket to a unix path; `abstract` puts it in the abstract namespace.
bool UnixConnects(const std::string& path, bool abstract) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const size_t offset = abstract ? 1 : 0;
  // Leaves room for the zero byte that ends a path or starts an abstract name. With Linux's
  // 108-byte sun_path, a path of 107 bytes fits and one of 108 is refused.
  if (path.size() + offset >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path + offset, path.data(), path.size());
  // In an abstract name every counted byte matters, so no ending zero is included. For the 17-byte
  // "/tmp/.X11-unix/X0" both forms add 18: a leading zero in one, an ending zero in the other.
  const socklen_t len = socklen_t(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0;
  ::close(fd);
  return ok;
}

// A TCP connect bounded in time: a host that drops packets must not hold up the start.
bool TcpConnects(const std::string& host, int port, int timeoutMs) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &list) != 0) return false;
  bool ok = false;
  for (addrinfo* ai = list; ai && !ok; ai = ai->ai_next) {
    // Non-blocking, so that connect returns at once and poll does the waiting. The limit applies
    // to each address: two silent ones at 1000 ms take about two seconds.
    const int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, ai->ai_protocol);
    if (fd < 0) continue;
    if (::connect(fd, ai->ai_addr, ai->ai_addrlen) == 0) {
      ok = true;
    } else if (errno == EINPROGRESS) {
      pollfd p{fd, POLLOUT, 0};
      if (::poll(&p, 1, timeoutMs) == 1) {
        int err = 0;
        socklen_t errLen = sizeof err;
        // A failed connect also makes the socket writable, so SO_ERROR has to tell success from
        // refusal.
        ok = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &errLen) == 0 && err == 0;
      }
    }
    ::close(fd);
  }
  ::freeaddrinfo(list);
  return ok;
}

std::string Unreachable(const std::string& what) { return "cannot connect to the display " + what; }

// The command line beats QT_QPA_PLATFORM, and the last of several options wins.
std::vector<std::string> PlatformCandidates(int argc, char** argv) {
  std::string requested;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) requested = argv[i + 1];
  if (requested.empty()) requested = Env("QT_QPA_PLATFORM");
  std::vector<std::string> names;
  size_t start = 0;
  // Splits at semicolons: "xcb;offscreen:a=1" gives "xcb" and "offscreen". After the last name,
  // start is one past the size, which ends the loop.
  while (start <= requested.size() && !requested.empty()) {
    const size_t end = std::min(requested.find(';', start), requested.size());
    std::string name = requested.substr(start, end - start);
    name = name.substr(0, name.find(':'));  // "offscreen:fontengine=..." and the like
    if (!name.empty()) names.push_back(name);
    start = end + 1;
  }
  if (names.empty()) {
    if (Env("XDG_SESSION_TYPE") == "wayland" || !Env("WAYLAND_DISPLAY").empty()) names.push_back("wayland");
    names.push_back("xcb");
  }
  return names;
}

}  // namespace

// For "host:10.0" the host is "host", the screen ".0" is dropped, and display 10 means port 6010.
std::string XDisplayProblem(const std::string& display, const std::string& socketDir, int timeoutMs) {
  const std::string named = "'" + display + "'";
  std::string rest = display;
  std::string protocol;
  // Splits off a protocol, as in "tcp/host:0". A leading slash marks a socket path instead.
  if (const size_t slash = rest.find('/'); slash != std::string::npos && rest[0] != '/') {
    protocol = rest.substr(0, slash);
    rest = rest.substr(slash + 1);
  }
  // The last colon, so that "::1:0" keeps "::1" as its host.
  const size_t colon = rest.rfind(':');
  if (colon == std::string::npos) return "the display name " + named + " is not of the form [host]:number";
  const std::string host = rest.substr(0, colon);
  std::string number = rest.substr(colon + 1);
  number = number.substr(0, number.find('.'));
  // Five digits at most also keeps atoi within the range of int.
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos || number.size() > 5)
    return "the display name " + named + " is not of the form [host]:number";
  const int n = std::atoi(number.c_str());
  if (!host.empty() && host[0] == '/') {  // a socket path given as the host
    if (UnixConnects(host, false)) return "";
    return Unreachable(named + " (no server at " + host + ")");
  }
  // As the X client library does: the local socket first; a display without host or
  // protocol then tries TCP on this machine.
  std::string unixPath;
  if ((host.empty() || host == "unix") && protocol != "tcp") {
    unixPath = socketDir + "/X" + std::to_string(n);
    if (UnixConnects(unixPath, true) || UnixConnects(unixPath, false)) return "";
    if (protocol == "unix" || host == "unix") return Unreachable(named + " (no X server listens on " + unixPath + ")");
  }
  const std::string tcpHost = host.empty() ? "localhost" : host;
  const int port = 6000 + n;
  if (port <= 65535 && TcpConnects(tcpHost, port, timeoutMs)) return "";
  std::string where = port <= 65535 ? tcpHost + " port " + std::to_string(port) : "";
  if (!unixPath.empty()) where = where.empty() ? unixPath : unixPath + " nor on " + where;
  // Reached when no local socket was tried and the port is too high, as with "host:60000", which
  // would need port 66000.
  if (where.empty()) return "the display name " + named + " is not of the form [host]:number";
  return Unreachable(named + " (no X server listens on " + where + ")");
}

std::string WaylandDisplayProblem(const std::string& name, const std::string& runtimeDir) {
  const std::string display = name.empty() ? "wayland-0" : name;
  std::string path = display;
  // An absolute path is used as it is and needs no runtime directory.
  if (display[0] != '/') {
    if (runtimeDir.empty()) return Unreachable("'" + display + "' (XDG_RUNTIME_DIR is not set)");
    path = runtimeDir + "/" + display;
  }
  if (UnixConnects(path, false)) return "";
  return Unreachable("'" + display + "' (no Wayland compositor listens on " + path + ")");
}

std::string DisplayProblem(int argc, char** argv) {
  std::string first;
  for (const std::string& platform : PlatformCandidates(argc, argv)) {
    std::string problem;
    if (platform == "xcb") {
      std::string display = Env("DISPLAY");
      for (int i = 1; i + 1 < argc; ++i)  // the toolkit's own -display wins over the variable
        if (std::strcmp(argv[i], "-display") == 0 || std::strcmp(argv[i], "--display") == 0) display = argv[i + 1];
      problem = display.empty() ? "no display to open the windows on (DISPLAY is not set)" : XDisplayProblem(display);
    } else if (platform.rfind("wayland", 0) == 0) {
      const std::string name = Env("WAYLAND_DISPLAY");
      // Within a Wayland session an empty name is passed on, and "wayland-0" is tried.
      problem = name.empty() && Env("XDG_SESSION_TYPE") != "wayland"
                    ? "no display to open the windows on (WAYLAND_DISPLAY is not set)"
                    : WaylandDisplayProblem(name, Env("XDG_RUNTIME_DIR"));
    }
    if (problem.empty()) return "";
    // If every candidate fails, the problem of the first, the preferred one, is reported.
    if (first.empty()) first = problem;
  }
  return first;
}
