/*
 * Runs a private Xvfb and acts on the windows shown there. The constructor learns the display's
 * number through a pipe and keeps it in name_, which stays empty when the start fails. Searching
 * and closing each open their own X connection to that name, while typing is left to xdotool.
 */
#include "process/x_display.h"

#include <unistd.h>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>
#include <cstring>

// After the toolkit's headers: Xlib defines names as macros.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {
// Closes the display when it goes.
struct Connection {
  // d is null when the display cannot be opened, so users check it before any Xlib call.
  explicit Connection(const std::string& name) : d(XOpenDisplay(name.c_str())) {}
  ~Connection() {
    if (d) XCloseDisplay(d);
  }
  Display* d;
};

// Searches only the root's direct children, where top-level windows stay unless a window manager
// reparents them. Windows not yet viewable are passed over, as they could not take focus.
unsigned long FindTopLevel(Display* d, const std::string& title) {
  Window root = DefaultRootWindow(d), parent = 0, *kids = nullptr;
  unsigned n = 0;
  if (!XQueryTree(d, root, &root, &parent, &kids, &n)) return 0;
  unsigned long found = 0;
  for (unsigned i = 0; i < n && !found; ++i) {
    char* name = nullptr;
    XWindowAttributes a{};
    if (XFetchName(d, kids[i], &name) && name) {
      if (std::strstr(name, title.c_str()) && XGetWindowAttributes(d, kids[i], &a) && a.map_state == IsViewable)
        found = kids[i];
      XFree(name);
    }
  }
  if (kids) XFree(kids);
  return found;
}
}  // namespace

XDisplay::XDisplay() {
  const QString xvfb = QStandardPaths::findExecutable("Xvfb");
  if (xvfb.isEmpty()) return;
  int fds[2];
  if (::pipe(fds) != 0) return;
  // -displayfd: the server picks a free display and writes its number to the descriptor.
  server_.setChildProcessModifier([fds] { ::close(fds[0]); });
  // The server inherits the write end under the same number. The test closes its own copy right
  // after, so that read() returns 0 if the server ends without an answer instead of blocking.
  server_.start(xvfb, {"-displayfd", QString::number(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
  ::close(fds[1]);
  // Zero-filled and never filled to the last byte, so atoi finds a terminator.
  char buf[16] = {};
  std::size_t got = 0;
  QElapsedTimer clock;
  clock.start();
  while (got < sizeof buf - 1 && clock.elapsed() < 10000) {
    const ssize_t n = ::read(fds[0], buf + got, sizeof buf - 1 - got);
    if (n <= 0) break;
    got += std::size_t(n);
    if (std::memchr(buf, '\n', got)) break;
  }
  ::close(fds[0]);
  const int number = std::atoi(buf);
  // "12\n" gives ":12". Without the check of got, an empty answer would become ":0", since atoi
  // gives 0 for it.
  if (got > 0 && number >= 0) name_ = ":" + std::to_string(number);
}

XDisplay::~XDisplay() {
  if (server_.state() == QProcess::NotRunning) return;
  server_.terminate();
  server_.waitForFinished(5000);
}

unsigned long XDisplay::AwaitWindow(const std::string& title, double seconds) const {
  Connection c(name_);
  if (!c.d) return 0;
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    if (const unsigned long w = FindTopLevel(c.d, title)) return w;
    if (clock.elapsed() > seconds * 1000) return 0;
    QThread::msleep(50);
  }
}

bool XDisplay::Close(unsigned long window) const {
  Connection c(name_);
  if (!c.d) return false;
  XEvent e{};
  // A client message asks the program to close the window itself, so it can still put a question
  // first; destroying the window would bypass that.
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(c.d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = long(XInternAtom(c.d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  // True means only that the event was sent, not that the window closed.
  const bool sent = XSendEvent(c.d, window, False, NoEventMask, &e) != 0;
  XFlush(c.d);
  return sent;
}

bool XDisplay::Keys(unsigned long window, const std::string& keys) const {
  QProcess xdotool;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", QString::fromStdString(name_));
  xdotool.setProcessEnvironment(env);
  QStringList args = {"windowfocus", "--sync", QString::number(window), "key", "--delay", "100"};
  // Each word becomes a key press of its own: "shift+Tab space" moves the focus back, then presses
  // the space bar.
  args += QString::fromStdString(keys).split(' ', Qt::SkipEmptyParts);
  xdotool.start("xdotool", args);
  return xdotool.waitForFinished(10000) && xdotool.exitCode() == 0;
}
