// TCP client conversations with event handlers, as a sensor's TCP server expects them.
#pragma once

#include <cstddef>

enum { TCP_DISCONNECT = 2, TCP_DATAREADY = 3 };
// Events of a connection started with ConnectToTCPServerAsync.
enum { TCP_CONNECTED = 10, TCP_CONNECT_FAILED = 11 };
enum { TCP_AUTO_DISCONNECT = 0, TCP_DISCONNECT_MANUAL = 1 };

// Result codes; the texts shown for them belong to the sensor link.
enum {
  kTcpUnableToEstablishConnection = -2,
  kTcpFailedToConnect = -4,
  kTcpReadFailed = -7,
  kTcpWriteFailed = -8,
  kTcpInvalidParameter = -9,
  kTcpTimeOutErr = -11,
  kTcpNotConnected = -12,
  kTcpGeneralIOErr = -13,
  kTcpConnectionClosed = -14,
};

using TcpCallbackPtr = int (*)(unsigned handle, int event, int error, void* callbackData);

// Connects within timeoutMs while handling events; 0 and *handle on success.
int ConnectToTCPServer(unsigned* handle, int port, const char* server, TcpCallbackPtr callback, void* callbackData,
                       int timeoutMs);
// Starts connecting and returns at once with *handle: the callback gets TCP_CONNECTED, or
// TCP_CONNECT_FAILED with the error code when the conversation could not be opened within
// timeoutMs (the handle is then gone). Nothing waits: a run goes on meanwhile.
int ConnectToTCPServerAsync(unsigned* handle, int port, const char* server, TcpCallbackPtr callback, void* callbackData,
                            int timeoutMs);
int DisconnectFromTCPServer(unsigned handle);
int SetTCPDisconnectMode(unsigned handle, int mode);
// With seconds > 0 the conversation's data is handed over at most that often: what arrives
// meanwhile waits in the system, and one wake-up takes all of it (for all conversations
// that read in batches). 0 hands each arrival over at once.
int SetTCPReadBatching(unsigned handle, double seconds);
// With timeoutMs > 0 waits (handling events) until the bytes have left; with 0 hands them
// to the system and returns at once.
int ClientTCPWrite(unsigned handle, const void* data, std::size_t count, int timeoutMs);
// Reads what has arrived, at most count bytes; negative on error.
int ClientTCPRead(unsigned handle, void* data, std::size_t count, int timeoutMs);
// Drops bytes that arrived and were not read.
int ClientTCPDiscardInput(unsigned handle);
