// The classic routines and program-wide variables of the links to sensors in nine slots (0 = the
// scope and calibration, 1 to 8 = monitored sensors). Each slot's device and answers are
// owned by its Link (sensor/sensor_link.h); the variables here follow it.
#pragma once

#include <cstdint>
#include <string>

#include "sensor/sensor_link.h"

namespace vemo {

// The scope's link as its connection panel selects it (the connection-set panel tries a set
// with them too); passed to OpenLink as LinkSettings.
extern std::uint16_t comprotocol;  // 0 = RS-232, 1 = TCP/IP
extern std::uint16_t comport;      // COM port number
extern std::string ipBuf;          // server name or address
extern std::string portNumStr;     // port number as typed
extern int portNum;

// Slot 0.
extern unsigned tcp_hconversation;
extern std::uint16_t tcpcon;
extern std::int16_t openResult;    // result of the last opening
extern std::string szStatus;       // text of the last opening error
extern unsigned char version[36];  // the last version answer

// Counters of the exchange in progress (slot 0).
extern int bytesToRead;  // bytes of the answer still missing; 0 = complete
extern int dataSize;
extern int bytesRead;
extern std::uint16_t nBytesW;
extern std::uint16_t comecho;  // 1 while the exchanges of an operation succeed
extern double tstart, tdiff;

// Slots 1 to 8, indexed by sensor number (index 0 unused).
struct SensorSlot {
  int enableSensor = 0;
  std::uint16_t comProtocolSens = 0;
  std::uint16_t compPortSens = 0;
  std::string ipBufSens;
  int portNumSens = 0;
  unsigned tcp_hconversationSens = 0;
  std::uint16_t tcpconSens = 0;
  int bytesToReadSens = 0;
  unsigned char szReadBufTCP[1024] = {};  // the last answer of the connection check
};
extern SensorSlot sens[9];

// The scope's live loop runs while 1; opening a link stops it.
extern std::uint16_t scopePolling;
// 1 from closing the scope until its next connection check: the scope's answer waits then
// end at once, incomplete, so that an exchange sequence still running ends at its next wait.
extern std::uint16_t scopeClosed;

// Where opening errors are shown (the scope's status lines); set at start.
using LinkStatusHook = void (*)(const std::string& text);
void SetLinkStatusHook(LinkStatusHook hook);

// The settings of monitored sensor n's link.
LinkSettings SettingsOf(const SensorSlot& sensor);

// Opens slot's link (0 = the scope's, 1 to 8 = a monitored sensor's) to where `settings`
// say; stops the scope's live loop. openResult and szStatus tell the result; a failure is shown on
// the scope's status lines (slot 0) or drops the sensor from monitoring (enableSensor = 0).
// Returns openResult.
int OpenLink(int slot, const LinkSettings& settings);
// Closes the TCP conversations of every slot.
void DisconnectTcpIp();

// Order 50 with index 0 to slot's link; no answer. A monitored sensor is only told when it
// takes part.
void StopAutoSend(int slot);
// The connection check's exchange on slot: automatic sending off, then the version asked
// for and awaited as text. bytesToRead = 0 (and bytesToReadSens of a monitored sensor)
// when it came; version and szReadBuf then hold it.
void AskVersion(int slot);
// The version answer as text: at most 36 characters, ending at the first zero byte; each
// byte one character (Latin-1), in UTF-8 as the run-time's texts are.
std::string VersionText();
// The same for a version answer's 36 bytes.
std::string VersionTextOf(const unsigned char* answer);

std::string SerialErrorText(int code);
std::string TcpErrorText(int code);
// The integer a port text begins with (leading blanks, optional sign); 0 when none.
int PortNumberFromText(const std::string& text);

}  // namespace vemo
