// The links to sensors: serial ports and TCP conversations in nine slots (0 = the scope,
// 1 to 8 = monitored sensors), answer waits and the connection check.
#pragma once

#include <cstdint>
#include <string>

#include "sensor/answer_framer.h"

namespace vemo {

constexpr double kReplyTimeout = 3.0;  // seconds for every answer

// The link being opened or used: set by the caller before InitRS232 / InitTCP_IP.
extern std::uint16_t comprotocol;  // 0 = RS-232, 1 = TCP/IP
extern std::uint16_t comport;      // COM port number
extern int aktSensor;              // slot 0..8
extern std::string ipBuf;          // server name or address (slot 0)
extern std::string portNumStr;     // port number as typed
extern int portNum;

// Slot 0.
extern unsigned tcp_hconversation;
extern std::uint16_t tcpcon;
extern std::int16_t ret;           // result of the last opening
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
  unsigned char szReadBufTCP[1024] = {};
  AnswerQueue rx;  // bytes received and not yet taken as an answer
  bool rawAnswer = false;  // the awaited answer is the version text (no sync word)
};
extern SensorSlot sens[9];

// The scope's live loop runs while 1; opening a link stops it.
extern std::uint16_t poll;
// 1 from closing the scope until its next connection check: the scope's answer waits then
// end at once, incomplete, so that an exchange sequence still running ends at its next wait.
extern std::uint16_t scopeClosed;

// Where opening errors are shown (the scope's status lines); set at start.
using LinkStatusHook = void (*)(const std::string& text);
void SetLinkStatusHook(LinkStatusHook hook);

void InitRS232();
void InitTCP_IP();
void DisconnectTcpIp();
int ClientTCPCB(unsigned handle, int event, int error, void* callbackData);
// Event handler of the monitored sensors' conversations; callbackData is the slot number.
// Every byte that arrives is queued; the first whole answer goes to szReadBufTCP.
int ClientTCPCBSensor(unsigned handle, int event, int error, void* callbackData);
// While an answer is awaited (bytesToReadSens > 0), moves the next whole answer from the
// slot's queue to szReadBufTCP and sets the count to 0; otherwise the count tells how many
// bytes of the answer are still missing. Also called after re-arming the count, so that
// answers that are already queued are found without a new data event.
void PullAnswer(int n);
// Called when a monitored sensor's conversation is closed by the sensor; set at start.
using SensorDisconnectHook = void (*)(int n);
void SetSensorDisconnectHook(SensorDisconnectHook hook);

// Writes the 36 bytes of szWriteBuf to slot 0 (TCP with the given write time-out).
void WriteFrame(int tcpTimeoutMs);
// Empties both serial queues of comport (RS-232 only).
void FlushComQueues();
// Answers are taken from their sync word on: junk before it is skipped.
void AwaitAnswerSerial();
void AwaitAnswerTcp();
// The next answer is text (the version), taken as its 36 bytes come.
void ExpectTextAnswer();
// Order 50 with index 0 to the link selected by comprotocol and aktSensor; no answer.
void StopAutoSend();
// The version answer as text: at most 36 characters, ending at the first zero byte; each
// byte one character (Latin-1), in UTF-8 as the run-time's texts are.
std::string VersionText();

std::string SerialErrorText(int code);
std::string TcpErrorText(int code);
// The integer a port text begins with (leading blanks, optional sign); 0 when none.
int PortNumberFromText(const std::string& text);

}  // namespace vemo
