/*
 * Opens, closes and questions the sensor links and copies the outcome into the program-wide
 * variables. Frames are built in the shared szWriteBuf right before Exchange sends them, so a
 * later FillTxBuf replaces an earlier frame. AskVersion first silences the sensor through
 * StopAutoSend, then fetches the text that VersionText converts. The remaining functions turn
 * error codes and port texts into what the panels need.
 */
#include "sensor/link.h"

#include <cstdlib>
#include <cstring>

#include "platform/timeutil.h"
#include "platform/ui_runtime.h"
#include "sensor/frame_codec.h"
#include "sensor/parameter_block.h"

namespace vemo {

std::uint16_t comprotocol;
std::uint16_t comport = 1;
std::string ipBuf;
std::string portNumStr;
int portNum;
unsigned tcp_hconversation;
std::uint16_t tcpcon;
std::int16_t openResult;
std::string szStatus;
unsigned char version[36];
int bytesToRead, dataSize, bytesRead;
std::uint16_t nBytesW, comecho;
double tstart, tdiff;
SensorSlot sens[9];

std::uint16_t scopePolling = 0;
std::uint16_t scopeClosed = 0;

namespace {
LinkStatusHook statusHook = nullptr;
void ShowStatus(const std::string& text) {
  if (statusHook) statusHook(text);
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

// Code -1 maps to index 0 and -20 to index 19, so the order of the texts is the order of the
// codes.
std::string TcpErrorText(int code) {
  // clang-format off
  static const char* const kTexts[] = {
      "UnableToRegisterService", "UnableToEstablishConnection", "ExistingServer",
      "FailedToConnect", "ServerNotRegistered", "TooManyConversations", "ReadFailed",
      "WriteFailed", "InvalidParameter", "OutOfMemory", "TimeOutError ",
      "NoConnectionEstablished ", "GeneralIOErr", "ConnectionClosed", "UnableToLoadWinsockDLL",
      "IncorrectWinsockDLLVersion", "NetworkSubsystemNotReady ", "ConnectionsStillOpen",
      "DisconnectPending", "InfoNotAvailable"};
  // clang-format on
  if (code <= -1 && code >= -20) return kTexts[-code - 1];
  return "Connection to server failed";
}

// Text behind the number is ignored: "8000x" gives 8000.
int PortNumberFromText(const std::string& text) {
  const char* p = text.c_str();
  while (*p == ' ' || *p == '\t') ++p;
  char* end = nullptr;
  const long v = std::strtol(p, &end, 10);
  // strtol leaves end at the start when it finds no digits.
  if (end == p) return 0;
  if (v > 2147483647L || v < -2147483647L) return 0;
  return int(v);
}

LinkSettings SettingsOf(const SensorSlot& sensor) {
  // The values fill LinkSettings by position and must follow the order of its fields.
  return {sensor.comProtocolSens, sensor.compPortSens, sensor.ipBufSens, sensor.portNumSens};
}

int OpenLink(int slot, const LinkSettings& settings) {
  scopePolling = 0;
  SetWaitCursor(1);
  openResult = std::int16_t(links[slot].open(settings));
  SetWaitCursor(0);
  // szStatus is written on failure only; after a success it still holds the previous error, so
  // openResult decides.
  if (openResult < 0) {
    szStatus = links[slot].errorText(openResult);
    if (slot == 0)
      ShowStatus(szStatus);
    else
      sens[slot].enableSensor = 0;
  }
  return openResult;
}

void DisconnectTcpIp() {
  // Slots whose conversation() is 0 are left as they are.
  for (Link& link : links)
    if (link.conversation()) link.close();
}

void SetLinkStatusHook(LinkStatusHook hook) { statusHook = hook; }

void StopAutoSend(int slot) {
  order = ORD_AUTOSEND;
  FillTxBuf(ORD_AUTOSEND, 0);
  // The frame is built before this test, so order and szWriteBuf change even when a sensor that
  // takes no part is skipped.
  if (slot != 0 && sens[slot].enableSensor != 1) return;
  nBytesW = std::uint16_t(Exchange(slot, szWriteBuf, anzframe * 2, Await::Nothing).written);
}

void AskVersion(int slot) {
  StopAutoSend(slot);
  DelayWithEventProcessing(linkTimes.autoSendSettle);
  // StopAutoSend left its own frame in szWriteBuf, so the version order is built anew here, after
  // the pause.
  order = ORD_READ_VERSION;
  FillTxBuf(ORD_READ_VERSION, 0);
  tstart = Timer();
  const ExchangeResult r = Exchange(slot, szWriteBuf, anzframe * 2, Await::Text);
  nBytesW = std::uint16_t(r.written);
  tdiff = Timer() - tstart;
  // The text counts as all or nothing: bytesToRead becomes 0 or 36, with no value between.
  bytesToRead = r.answered ? 0 : kFrameBytes;
  dataSize = kFrameBytes - bytesToRead;
  if (slot != 0) sens[slot].bytesToReadSens = bytesToRead;
  // On failure version and szReadBuf keep what they held before, so callers check bytesToRead
  // first.
  if (!r.answered) return;
  std::memcpy(szReadBuf, r.answer, kFrameBytes);
  std::memcpy(version, r.answer, sizeof version);
  if (slot != 0) std::memcpy(sens[slot].szReadBufTCP, r.answer, kFrameBytes);
}

std::string VersionText() { return VersionTextOf(version); }

std::string VersionTextOf(const unsigned char* answer) {
  // With no zero byte among the 36, all of them are text.
  const void* zero = std::memchr(answer, 0, sizeof version);
  const size_t n = zero ? size_t(static_cast<const unsigned char*>(zero) - answer) : sizeof version;
  // The sensor's text is 8-bit: each byte is one character (Latin-1), passed on as UTF-8.
  std::string text;
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = answer[i];
    if (c < 0x80) {
      text += char(c);
    } else {
      // Characters from 0x80 up take two bytes: 0xE4 becomes C3 A4, so the result can be longer
      // than 36 bytes.
      text += char(0xC0 | (c >> 6));
      text += char(0x80 | (c & 0x3F));
    }
  }
  return text;
}

}  // namespace vemo
