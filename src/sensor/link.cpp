#include "sensor/link.h"

#include <cstdlib>
#include <algorithm>
#include <cstring>

#include "platform/serial.h"
#include "platform/tcp.h"
#include "platform/timeutil.h"
#include "platform/ui_runtime.h"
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

// The next answer of slot 0 is the version text.
bool textAnswerAwaited = false;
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

int ActiveSlot() { return aktSensor >= 1 && aktSensor <= 8 ? aktSensor : 0; }

void InitRS232() {
  poll = 0;
  ret = std::int16_t(links[ActiveSlot()].openSerial(comport));
  if (ret < 0) {
    szStatus = SerialErrorText(ret);
    ShowStatus(szStatus);
  }
}

void InitTCP_IP() {
  if (aktSensor == 0)
    for (Link& link : links)
      if (link.kind() == Link::Kind::Tcp) link.close();
  if (aktSensor < 0 || aktSensor > 8) return;

  SetWaitCursor(1);
  const int timeoutMs = int(linkTimes.connectTcp * 1000);
  if (aktSensor == 0) {
    ret = std::int16_t(links[0].openTcp(ipBuf, portNum, timeoutMs));
  } else {
    const SensorSlot& s = sens[aktSensor];
    ret = std::int16_t(links[aktSensor].openTcp(s.ipBufSens, s.portNumSens, timeoutMs));
  }
  SetWaitCursor(0);

  if (ret < 0) {
    szStatus = TcpErrorText(ret);
    if (aktSensor == 0) ShowStatus(szStatus);
    else sens[aktSensor].enableSensor = 0;
  }
}

void InitLink() {
  if (comprotocol == 0) InitRS232();
  else InitTCP_IP();
}

void DisconnectTcpIp() {
  for (Link& link : links)
    if (link.kind() == Link::Kind::Tcp) link.close();
}

void FlushComQueues() {
  links[0].discardInput();
  if (links[0].kind() == Link::Kind::Serial) FlushOutQ(links[0].comPort());
}

void WriteFrame(int tcpTimeoutMs) {
  links[0].discardInput();
  links[0].answers().expectText(textAnswerAwaited);
  const int n = links[0].write(szWriteBuf, anzframe * 2, tcpTimeoutMs);
  nBytesW = std::uint16_t(n < 0 ? 0 : n);
}

void AwaitAnswer() {
  tstart = Timer();
  const bool got = AwaitOn(0, szReadBuf, textAnswerAwaited, &scopeClosed);
  const std::size_t held = links[0].answers().pendingBytes();
  bytesToRead = got ? 0 : kFrameBytes - int(std::min<std::size_t>(held, kFrameBytes - 1));
  dataSize = kFrameBytes - bytesToRead;
  tdiff = Timer() - tstart;
  textAnswerAwaited = false;
  links[0].answers().expectText(false);
}

void ExpectTextAnswer() { textAnswerAwaited = true; }

void SetLinkStatusHook(LinkStatusHook hook) { statusHook = hook; }

void StopAutoSend() {
  order = ORD_AUTOSEND;
  FillTxBuf(ORD_AUTOSEND, 0);
  const int slot = ActiveSlot();
  Link& link = links[slot];
  // A monitored TCP sensor is only told when it takes part.
  if (slot != 0 && link.kind() == Link::Kind::Tcp && sens[slot].enableSensor != 1) return;
  link.discardInput();
  const int written = link.write(szWriteBuf, anzframe * 2, int(linkTimes.writeTcp * 1000));
  nBytesW = written > 0 ? std::uint16_t(written) : 0;
}

void AskVersion() {
  StopAutoSend();
  DelayWithEventProcessing(linkTimes.autoSendSettle);
  order = ORD_READ_VERSION;
  FillTxBuf(ORD_READ_VERSION, 0);
  tstart = Timer();
  const int slot = ActiveSlot();
  const ExchangeResult r = Exchange(slot, szWriteBuf, anzframe * 2, Await::Text);
  nBytesW = std::uint16_t(r.written);
  tdiff = Timer() - tstart;
  bytesToRead = r.answered ? 0 : kFrameBytes;
  dataSize = kFrameBytes - bytesToRead;
  if (slot != 0) sens[slot].bytesToReadSens = bytesToRead;
  if (!r.answered) return;
  std::memcpy(szReadBuf, r.answer, kFrameBytes);
  std::memcpy(version, r.answer, sizeof version);
  if (slot != 0) std::memcpy(sens[slot].szReadBufTCP, r.answer, kFrameBytes);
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
