// Serial ports by COM number. COM n is /dev/ttyS<n-1> unless ComPorts.ini in the
// program's directory maps it ("COM3 = /dev/ttyUSB0").
#pragma once

#include <string>

// The file in the station folder that maps COM port numbers to serial devices.
constexpr const char* kPortMapFileName = "ComPorts.ini";

// Result codes of the serial operations.
enum {
  kComUnknownSystemError = -1,
  kComInvalidPortNumber = -2,
  kComPortNotOpen = -3,
  kComIoError = -4,
  kComNoPortFound = -6,
  kComCannotOpen = -7,
  kComTimeout = -99,
};
enum { COM_NO_PARITY = 0 };

// deviceName empty = the device of the port number. Returns 0 or a negative code.
int OpenComConfig(int port, const std::string& deviceName, long baud, int parity, int dataBits, int stopBits,
                  int inputQueueSize, int outputQueueSize);
int CloseCom(int port);
// Closes every port (the program's end); not from inside one of a port's callbacks.
void CloseAllComPorts();
int ComWrt(int port, const void* data, int count);  // bytes written or a negative code
int ComRd(int port, void* data, int count);         // bytes read or a negative code
int GetInQLen(int port);                            // bytes waiting or a negative code
// Moves the bytes the system still holds for the port into its input queue, without an
// event: a reader that must have everything now (the end of a run) then reads them too.
int ComTakePending(int port);
int FlushInQ(int port);
int FlushOutQ(int port);
int SetComTime(int port, double seconds);
int SetCTSMode(int port, int mode);
// Events of a port's callback: bytes arrived, or the device went away (the port is closed).
enum { COM_EVENT_DATA = 1, COM_EVENT_LOST = 2 };
using ComCallbackPtr = void (*)(int port, int event, void* callbackData);
// A reader that takes every byte as it comes; nothing is skipped on a port that has one.
// nullptr removes it. The callback may read, write or close the port.
int InstallComCallback(int port, ComCallbackPtr callback, void* callbackData);
// The device a COM number stands for (after ComPorts.ini).
std::string ComPortDevice(int port);
