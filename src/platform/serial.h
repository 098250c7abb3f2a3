// Serial ports by COM number. COM n is /dev/ttyS<n-1> unless ComPorts.ini in the
// program's directory maps it ("COM3 = /dev/ttyUSB0").
#pragma once

#include <string>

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
int OpenComConfig(int port, const std::string& deviceName, long baud, int parity, int dataBits,
                  int stopBits, int inputQueueSize, int outputQueueSize);
int CloseCom(int port);
int ComWrt(int port, const void* data, int count);  // bytes written or a negative code
int ComRd(int port, void* data, int count);         // bytes read or a negative code
int GetInQLen(int port);                            // bytes waiting or a negative code
int FlushInQ(int port);
int FlushOutQ(int port);
int SetComTime(int port, double seconds);
int SetCTSMode(int port, int mode);
// The device a COM number stands for (after ComPorts.ini).
std::string ComPortDevice(int port);
