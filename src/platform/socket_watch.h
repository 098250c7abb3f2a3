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
// While corked, a watched TCP socket holds small writes back and sends them together when
// uncorked: a burst of messages leaves in a few segments instead of one each.
void SetSocketWatchCorked(int watch, bool corked);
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
