// Whether the windowing system the toolkit is going to use can be reached. The toolkit
// aborts the process when it cannot connect; checking first lets the program end with its
// own code and say which display it could not reach.
#pragma once

#include <string>

// The platform names the toolkit will try, in order: the last -platform option, else
// QT_QPA_PLATFORM (a ';'-separated list), else the session's own ("xcb", or "wayland"
// then "xcb" in a Wayland session).
// Returns an empty string when one of them can be reached (or needs no display at all:
// offscreen, minimal, ...), else one line naming the display that could not be reached.
std::string DisplayProblem(int argc, char** argv);

// An X display name ("[protocol/][host]:n[.screen]"): empty when its server accepts a
// connection, else the reason. Local displays are the socket socketDir/X<n> (or its
// abstract twin), remote ones TCP port 6000 + n.
std::string XDisplayProblem(const std::string& display, const std::string& socketDir = "/tmp/.X11-unix",
                            int timeoutMs = 5000);

// A Wayland display: the socket $XDG_RUNTIME_DIR/<name> (name "wayland-0" when empty), or
// the name itself when it is an absolute path.
std::string WaylandDisplayProblem(const std::string& name, const std::string& runtimeDir);
