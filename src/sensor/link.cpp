#include "sensor/link.h"

#include <cstdlib>
#include <algorithm>
#include <cstring>

#include "platform/serial.h"
#include "platform/tcp.h"
#include "platform/timeutil.h"
#include "platform/ui_runtime.h"
#include "sensor/answer_framer.h"
#include "sensor/frame_codec.h"
#include "sensor/parameter_block.h"

namespace vemo {

std::uint16_t comprotocol;
std::uint16_t comport = 1;
int aktSensor;
std::string ipBuf;
std::string portNumStr;
int portNum;
unsigned tcp_hconversation;
std::uint16_t tcpcon;
std::int16_t ret;
std::string szStatus;
unsigned char version[36];
int bytesToRead, dataSize, bytesRead;
std::uint16_t nBytesW, comecho;
double tstart, tdiff;
SensorSlot sens[9];

std::uint16_t poll = 0;
std::uint16_t scopeClosed = 0;

namespace {
LinkStatusHook statusHook = nullptr;
void ShowStatus(const std::string& text) {
  if (statusHook) statusHook(text);
}

// Appends what arrived to a slot's buffer at the offset its missing-byte count gives.
// A read that fails is not counted as received bytes.
int TakeBytes(unsigned handle, unsigned char* buffer, int* missing) {
  if (*missing <= 0) return 0;
  const int n = ClientTCPRead(handle, buffer + (kFrameBytes - *missing), std::size_t(*missing), 3000);
  if (n > 0) *missing -= n;
  return n;
}

// Slot 0's received bytes. An answer is taken from its sync word on, on both links: junk
// before it is skipped, and an answer whose sync word has not come yet is incomplete.
AnswerQueue scopeAnswers;
// The version answer is text without a sync word: its 36 bytes are taken as they come.
bool textAnswerAwaited = false;

// A whole answer into szReadBuf when one is queued (bytesToRead = 0); otherwise
// bytesToRead = what is still missing of the answer begun, 36 when none has begun.
void TakeScopeAnswer() {
  if (scopeAnswers.take(szReadBuf)) {
    bytesToRead = 0;
    return;
  }
  bytesToRead = kFrameBytes - int(std::min<std::size_t>(scopeAnswers.size(), kFrameBytes - 1));
}

// Everything the serial port holds, into the queue.
void ReadSerialIntoQueue() {
  unsigned char chunk[kBufferBytes];
  for (int queued = GetInQLen(comport); queued > 0; queued = GetInQLen(comport)) {
    const int n = ComRd(comport, chunk, std::min(queued, kBufferBytes));
    if (n <= 0) return;
    scopeAnswers.append(chunk, std::size_t(n));
  }
}

// The serial wait for a text answer: the first 36 bytes, whatever they are; more than 36
// count as incomplete.
void AwaitTextAnswerSerial() {
  do {
    ProcessSystemEventsWaiting();
    dataSize = GetInQLen(comport);
    tdiff = Timer() - tstart;
  } while (tdiff <= kReplyTimeout && dataSize < kFrameBytes && !scopeClosed);
  if (dataSize > 0) {
    const int n = ComRd(comport, szReadBuf, std::min(dataSize, kBufferBytes));
    if (n < 0) dataSize = 0;
  } else {
    dataSize = 0;
  }
  bytesToRead = kFrameBytes - dataSize;
  textAnswerAwaited = false;
}

void CloseSlot(int slot) {
  if (slot == 0) {
    if (tcpcon) DisconnectFromTCPServer(tcp_hconversation);
    tcpcon = 0;
  } else {
    if (sens[slot].tcpconSens) DisconnectFromTCPServer(sens[slot].tcp_hconversationSens);
    sens[slot].tcpconSens = 0;
  }
}
}  // namespace

std::string SerialErrorText(int code) {
  switch (code) {
    case -1: return "Unknown system error";
    case -2: return "Invalid port number";
    case -3: return "Port is not open";
    case -4: return "Unknown I/0 error";
    case -6: return "No serial port found";
    case -7: return "Cannot open port";
    case -99: return "Timeout";
    default: return "RS-232 error!";
  }
}

std::string TcpErrorText(int code) {
  static const char* const kTexts[] = {
      "UnableToRegisterService", "UnableToEstablishConnection", "ExistingServer",
      "FailedToConnect", "ServerNotRegistered", "TooManyConversations", "ReadFailed",
      "WriteFailed", "InvalidParameter", "OutOfMemory", "TimeOutError ",
      "NoConnectionEstablished ", "GeneralIOErr", "ConnectionClosed", "UnableToLoadWinsockDLL",
      "IncorrectWinsockDLLVersion", "NetworkSubsystemNotReady ", "ConnectionsStillOpen",
      "DisconnectPending", "InfoNotAvailable"};
  if (code <= -1 && code >= -20) return kTexts[-code - 1];
  return "Connection to server failed";
}

int PortNumberFromText(const std::string& text) {
  const char* p = text.c_str();
  while (*p == ' ' || *p == '\t') ++p;
  char* end = nullptr;
  const long v = std::strtol(p, &end, 10);
  if (end == p) return 0;
  if (v > 2147483647L || v < -2147483647L) return 0;
  return int(v);
}

void InitRS232() {
  poll = 0;
  CloseCom(comport);
  ret = std::int16_t(OpenComConfig(comport, "", 19200, COM_NO_PARITY, 8, 1, 1024, 1024));
  if (ret < 0) {
    szStatus = SerialErrorText(ret);
    ShowStatus(szStatus);
    return;
  }
  SetComTime(comport, 2.0);
  FlushInQ(comport);
  FlushOutQ(comport);
  SetCTSMode(comport, 0);
}

void InitTCP_IP() {
  if (aktSensor == 0)
    for (int slot = 0; slot <= 8; ++slot) CloseSlot(slot);
  else if (aktSensor >= 1 && aktSensor <= 8)
    CloseSlot(aktSensor);
  else
    return;

  SetWaitCursor(1);
  if (aktSensor == 0) {
    ret = std::int16_t(ConnectToTCPServer(&tcp_hconversation, portNum, ipBuf.c_str(), ClientTCPCB,
                                          nullptr, 3000));
    if (ret == 0) SetTCPDisconnectMode(tcp_hconversation, TCP_AUTO_DISCONNECT);
  } else {
    SensorSlot& s = sens[aktSensor];
    ret = std::int16_t(ConnectToTCPServer(&s.tcp_hconversationSens, s.portNumSens, s.ipBufSens.c_str(),
                                          ClientTCPCBSensor,
                                          reinterpret_cast<void*>(std::intptr_t(aktSensor)), 3000));
    if (ret == 0) SetTCPDisconnectMode(s.tcp_hconversationSens, TCP_AUTO_DISCONNECT);
  }
  SetWaitCursor(0);

  if (ret < 0) {
    szStatus = TcpErrorText(ret);
    if (aktSensor == 0) {
      ShowStatus(szStatus);
    } else {
      sens[aktSensor].tcpconSens = 0;
      sens[aktSensor].enableSensor = 0;
    }
    return;
  }
  if (aktSensor == 0) tcpcon = 1;
  else sens[aktSensor].tcpconSens = 1;
}

void DisconnectTcpIp() {
  for (int slot = 0; slot <= 8; ++slot) CloseSlot(slot);
}

int ClientTCPCB(unsigned handle, int event, int, void*) {
  if (event == TCP_DISCONNECT) {
    if (handle == tcp_hconversation) tcpcon = 0;
  } else if (event == TCP_DATAREADY && tcpcon == 1) {
    // Everything that arrived is taken off the conversation, so that a sensor sending
    // unasked fills only the bounded queue; an answer is taken while one is awaited.
    if (textAnswerAwaited && bytesToRead > 0) {
      const int n = TakeBytes(handle, szReadBuf, &bytesToRead);
      if (n >= 0) bytesRead = n;
      return 0;
    }
    unsigned char chunk[kBufferBytes];
    int n;
    while ((n = ClientTCPRead(handle, chunk, sizeof chunk, 3000)) > 0) {
      scopeAnswers.append(chunk, std::size_t(n));
      bytesRead = n;
    }
    if (bytesToRead > 0) TakeScopeAnswer();
  }
  return 0;
}

namespace {
SensorDisconnectHook disconnectHook = nullptr;
}

void SetSensorDisconnectHook(SensorDisconnectHook hook) { disconnectHook = hook; }

namespace {
// Reads what the socket holds into the slot's queue, as far as the queue has room; the
// rest stays in the socket for later pulls.
bool FillFromSocket(SensorSlot& s) {
  const std::size_t room = AnswerQueue::kCapacity - s.rx.size();
  if (s.tcpconSens != 1 || room == 0) return false;
  unsigned char chunk[kBufferBytes];
  const int got = ClientTCPRead(s.tcp_hconversationSens, chunk, std::min(room, sizeof chunk), 3000);
  if (got <= 0) return false;
  bytesRead = got;
  s.rx.append(chunk, std::size_t(got));
  return true;
}
}  // namespace

void PullAnswer(int n) {
  SensorSlot& s = sens[n];
  if (s.bytesToReadSens <= 0) return;
  do {
    if (s.rawAnswer ? s.rx.takeRaw(s.szReadBufTCP) : s.rx.take(s.szReadBufTCP)) {
      s.bytesToReadSens = 0;
      return;
    }
  } while (FillFromSocket(s));
  s.bytesToReadSens = kFrameBytes - int(std::min<std::size_t>(s.rx.size(), kFrameBytes - 1));
}

int ClientTCPCBSensor(unsigned handle, int event, int, void* callbackData) {
  const int n = int(reinterpret_cast<std::intptr_t>(callbackData));
  if (n < 1 || n > 8) return 0;
  SensorSlot& s = sens[n];
  if (event == TCP_DISCONNECT) {
    if (handle != s.tcp_hconversationSens) return 0;
    s.tcpconSens = 0;
    if (disconnectHook) disconnectHook(n);
  } else if (event == TCP_DATAREADY && s.tcpconSens == 1) {
    PullAnswer(n);  // bytes beyond the awaited answer wait in the socket
  }
  return 0;
}

void FlushComQueues() {
  FlushInQ(comport);
  FlushOutQ(comport);
  scopeAnswers.clear();
}

void WriteFrame(int tcpTimeoutMs) {
  int n;
  if (comprotocol == 0) {
    n = ComWrt(comport, szWriteBuf, anzframe * 2);
  } else {
    // Bytes left over from an answer that came too late would be taken for this one.
    if (tcpcon) ClientTCPDiscardInput(tcp_hconversation);
    scopeAnswers.clear();
    n = tcpcon ? ClientTCPWrite(tcp_hconversation, szWriteBuf, std::size_t(anzframe * 2), tcpTimeoutMs)
               : kTcpNotConnected;
  }
  nBytesW = std::uint16_t(n < 0 ? 0 : n);
}

void AwaitAnswerSerial() {
  tstart = Timer();
  if (textAnswerAwaited) {
    AwaitTextAnswerSerial();
    return;
  }
  do {
    ProcessSystemEventsWaiting();
    ReadSerialIntoQueue();
    TakeScopeAnswer();
    dataSize = kFrameBytes - bytesToRead;
    tdiff = Timer() - tstart;
  } while (tdiff <= kReplyTimeout && bytesToRead > 0 && !scopeClosed);
}

void AwaitAnswerTcp() {
  tstart = Timer();
  // Arrived while the frame was being written.
  if (bytesToRead > 0 && !textAnswerAwaited) TakeScopeAnswer();
  while (bytesToRead > 0 && !scopeClosed) {
    ProcessSystemEventsWaiting();
    tdiff = Timer() - tstart;
    if (tdiff > kReplyTimeout) break;
  }
  textAnswerAwaited = false;
}

void ExpectTextAnswer() { textAnswerAwaited = true; }

void SetLinkStatusHook(LinkStatusHook hook) { statusHook = hook; }

void StopAutoSend() {
  order = ORD_AUTOSEND;
  FillTxBuf(ORD_AUTOSEND, 0);
  const int frameBytes = anzframe * 2;
  if (comprotocol == 0) {
    FlushComQueues();
    const int written = ComWrt(comport, szWriteBuf, frameBytes);
    nBytesW = written > 0 ? std::uint16_t(written) : 0;
  } else if (comprotocol == 1) {
    if (aktSensor == 0) {
      ClientTCPWrite(tcp_hconversation, szWriteBuf, frameBytes, 2000);
    } else if (aktSensor >= 1 && aktSensor <= 8 && sens[aktSensor].enableSensor == 1) {
      ClientTCPWrite(sens[aktSensor].tcp_hconversationSens, szWriteBuf, frameBytes, 2000);
    }
  }
}

std::string VersionText() {
  const void* zero = std::memchr(version, 0, sizeof version);
  const size_t n = zero ? size_t(static_cast<const unsigned char*>(zero) - version) : sizeof version;
  // The sensor's text is 8-bit: each byte is one character (Latin-1), passed on as UTF-8.
  std::string text;
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = version[i];
    if (c < 0x80) {
      text += char(c);
    } else {
      text += char(0xC0 | (c >> 6));
      text += char(0x80 | (c & 0x3F));
    }
  }
  return text;
}


}  // namespace vemo
