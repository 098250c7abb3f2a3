// An X server of the test's own (Xvfb) and what a window manager or an operator would do to
// the program's windows on it: the close box, keys typed into a window.
#pragma once

#include <QProcess>
#include <string>

class XDisplay {
 public:
  // Starts Xvfb on a free display; empty() when it cannot be started.
  XDisplay();
  ~XDisplay();
  bool empty() const { return name_.empty(); }
  const std::string& name() const { return name_; }  // ":12"

  // The first top-level window whose title holds `title` (0 when none after `seconds`).
  unsigned long AwaitWindow(const std::string& title, double seconds) const;
  // What the close box does: WM_DELETE_WINDOW to the window.
  bool Close(unsigned long window) const;
  // Focuses the window and types the keys (xdotool's names: "ctrl+q", "shift+Tab").
  bool Keys(unsigned long window, const std::string& keys) const;

 private:
  QProcess server_;
  std::string name_;
};
