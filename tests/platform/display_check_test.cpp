// Reaching the display before the toolkit would abort on it.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <QTemporaryDir>

#include <cstring>
#include <string>

#include "platform/display_check.h"

namespace {

// Returns a listening descriptor that the caller must close, or -1. The bind creates the socket
// file at path, so its directory must exist and the name must not be taken.
int ListenUnix(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // The address was zeroed and one byte is held back, so the copied path stays terminated; a path
  // longer than that would be cut and bind under another name.
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 4) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// A loopback listener on a port of 6000 or more; its display number is port - 6000.
int ListenTcp(int* port) {
  // Takes the first port from 6100 to 6399 that can be bound and listened on; a busy one is closed
  // and skipped. Port 6100 would be display number 100. With none free the result is -1 and *port
  // is untouched.
  for (int p = 6100; p < 6400; ++p) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(p));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(fd, 4) == 0) {
      *port = p;
      return fd;
    }
    ::close(fd);
  }
  return -1;
}

TEST(DisplayCheck, XDisplayNames) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string sockets = dir.path().toStdString();
  const int x3 = ListenUnix(sockets + "/X3");
  ASSERT_GE(x3, 0);
  int port = 0;
  const int tcp = ListenTcp(&port);
  ASSERT_GE(tcp, 0);
  const std::string tcpNumber = std::to_string(port - 6000);
  // A port that was free a moment ago: nothing listens there.
  int closedPort = 0;
  // The first listener still holds its port, so this search must end on a different one.
  const int closed = ListenTcp(&closedPort);
  ASSERT_GE(closed, 0);
  ::close(closed);
  const std::string closedNumber = std::to_string(closedPort - 6000);

  // The reachable names lead to the two open listeners, with or without a screen suffix such as
  // .0. The others either point at a socket or port where nobody listens or cannot be parsed, and
  // each of them lists the text its reason must contain.
  const struct {
    std::string display;
    bool reachable;
    std::string named;  // part of the reason when not reachable
  } cases[] = {
      {":3", true, ""},
      {":3.0", true, ""},
      {"unix:3", true, ""},
      {"unix/:3", true, ""},
      {":4", false, "':4' (no X server listens on " + sockets + "/X4"},
      {"unix:4.1", false, "/X4"},
      {"127.0.0.1:" + tcpNumber, true, ""},
      {"tcp/127.0.0.1:" + tcpNumber + ".0", true, ""},
      {"127.0.0.1:" + closedNumber, false, "port " + std::to_string(closedPort)},
      {sockets + "/X3:0", true, ""},
      {sockets + "/X9:0", false, sockets + "/X9"},
      {"nonsense", false, "is not of the form [host]:number"},
      {":x", false, "is not of the form"},
      {"", false, "is not of the form"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.display);
    // The temporary directory is passed as the place of the X sockets, so ':3' means its file X3
    // and a real X server on the machine has no influence.
    const std::string problem = XDisplayProblem(c.display, sockets, 2000);
    EXPECT_EQ(problem.empty(), c.reachable) << problem;
    if (!c.reachable) {
      EXPECT_NE(problem.find(c.named), std::string::npos) << problem;
      // Every reason must also quote the name as it was given; for the empty name that is a pair
      // of quotes with nothing between.
      EXPECT_NE(problem.find("'" + c.display + "'"), std::string::npos) << problem;
    }
  }
  ::close(x3);
  ::close(tcp);
}

// A bare name is looked up in the runtime directory, while an absolute path works without one. A
// bare name with no runtime directory must be answered with a reason that names XDG_RUNTIME_DIR.
TEST(DisplayCheck, WaylandSockets) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string runtime = dir.path().toStdString();
  const int w0 = ListenUnix(runtime + "/wayland-0");
  ASSERT_GE(w0, 0);
  EXPECT_EQ(WaylandDisplayProblem("wayland-0", runtime), "");
  EXPECT_EQ(WaylandDisplayProblem("", runtime), "");  // the compositor's default name
  EXPECT_EQ(WaylandDisplayProblem(runtime + "/wayland-0", ""), "");
  EXPECT_NE(WaylandDisplayProblem("wayland-1", runtime).find("'wayland-1'"), std::string::npos);
  EXPECT_NE(WaylandDisplayProblem("wayland-0", "").find("XDG_RUNTIME_DIR"), std::string::npos);
  ::close(w0);
}

// Which platform is checked: the command line's, then the variable's list; platforms that
// draw into memory need no display.
TEST(DisplayCheck, PlatformChoice) {
  const struct {
    std::vector<std::string> args;
    const char* platformVariable;  // nullptr: unset
    bool ok;
  } cases[] = {
      {{}, "offscreen", true},
      {{}, "minimal", true},
      {{}, "offscreen:fontengine=freetype", true},
      {{}, "xcb", false},
      {{}, "xcb;offscreen", true},  // the toolkit falls back along the list
      {{}, nullptr, false},
      {{"-platform", "offscreen"}, "xcb", true},
      {{"--platform", "xcb"}, "offscreen", false},
  };
  const char* keep = std::getenv("QT_QPA_PLATFORM");
  // Copied into a string because the setenv and unsetenv calls below may invalidate the pointer
  // from getenv.
  const std::string saved = keep ? keep : "";
  // Display 65000 would need port 6000 + 65000 = 71000, above the limit of 65535.
  setenv("DISPLAY", ":65000", 1);  // nothing there, and too high for a port
  // Cleared so that the desktop session the tests run in cannot offer a reachable display or steer
  // the choice of platform.
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("XDG_SESSION_TYPE");
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args) + " " + (c.platformVariable ? c.platformVariable : "(unset)"));
    if (c.platformVariable)
      setenv("QT_QPA_PLATFORM", c.platformVariable, 1);
    else
      unsetenv("QT_QPA_PLATFORM");
    std::vector<std::string> words = c.args;
    // Stands in for the program name at index 0, so the case's own arguments start at index 1 as
    // in main.
    words.insert(words.begin(), "vemo-monitoring");
    std::vector<char*> argv;
    // argv points into the strings of words, so words must be complete before this loop and
    // outlive the call.
    for (std::string& w : words) argv.push_back(w.data());
    const std::string problem = DisplayProblem(int(argv.size()), argv.data());
    EXPECT_EQ(problem.empty(), c.ok) << problem;
    if (!c.ok) {
      EXPECT_NE(problem.find("':65000'"), std::string::npos) << problem;
    }
  }
  unsetenv("DISPLAY");
  setenv("QT_QPA_PLATFORM", saved.c_str(), 1);
}

}  // namespace
