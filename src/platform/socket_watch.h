// Event-loop hooks for libraries that bring their own socket: a watched file descriptor,
// a repeating timer and a host-name lookup that never blocks. Every callback runs on the
// GUI thread from the event loop, like any other event.
#pragma once

#include <functional>
#include <string>

// Calls onReadable whenever fd has data (or is closed by the peer) and, while enabled with
// SetSocketWatchWritable, onWritable whenever fd can take more bytes. Returns a handle > 0.
int NewSocketWatch(int fd, std::function<void()> onReadable, std::function<void()> onWritable);
void SetSocketWatchWritable(int watch, bool wanted);
// Holds the readable calls back while not wanted (they are wanted from the start).
void SetSocketWatchReadable(int watch, bool wanted);
// Stops the watch; safe from inside one of its own callbacks.
void DiscardSocketWatch(int watch);

// Calls onTick every `seconds` until discarded. Returns a handle > 0.
int NewRepeatingTimer(double seconds, std::function<void()> onTick);
void DiscardRepeatingTimer(int timer);

// True for a literal IPv4 or IPv6 address, which needs no lookup.
bool IsNumericAddress(const std::string& host);
// Looks the name up in the background and calls done from the event loop with the first
// address found, or with an empty address and the reason.
void ResolveHostName(const std::string& name,
                     std::function<void(const std::string& address, const std::string& error)> done);
