#include "sensor/command_exchanges.h"

#include "sensor/frame_codec.h"
#include "sensor/link.h"
#include "sensor/parameter_block.h"

namespace vemo {

namespace {
ExchangeTimeoutHook timeoutHook = nullptr;
LiveValuesHook liveValuesHook = nullptr;
ExchangeButtonsHook buttonsHook = nullptr;

int WriteTimeoutMs() { return int(linkTimes.writeTcp * 1000); }
}  // namespace

void SetExchangeTimeoutHook(ExchangeTimeoutHook hook) { timeoutHook = hook; }
void SetLiveValuesHook(LiveValuesHook hook) { liveValuesHook = hook; }
void SetExchangeButtonsHook(ExchangeButtonsHook hook) { buttonsHook = hook; }

void NotifyExchangeButtons(int dimmed) {
  if (buttonsHook) buttonsHook(dimmed);
}

void ExchangeTimedOut() {
  poll = 0;
  comecho = 0;
  if (timeoutHook) timeoutHook();
}

void GetDataFrame() {
  bytesToRead = dataSize = kFrameBytes;
  WriteFrame(WriteTimeoutMs());
  AwaitAnswer();
}

void CheckEcho(int n) {
  AwaitAnswer();
  if (bytesToRead == 0) {
    comecho = 1;
    if (szReadBuf[0] != 0x00 || szReadBuf[1] != 0xAA) comecho = 0;
    for (int i = 2; i <= 2 * n - 1 && comecho; ++i)
      if (szReadBuf[i] != szWriteBuf[i]) comecho = 0;
    if (comecho == 1) return;
  }
  ExchangeTimedOut();
}

void WriteFrameAndCheckEcho(std::uint16_t ord, std::uint16_t index, int words) {
  WriteCalibFrame(ord, index);
  CheckEcho(words);
}

bool FetchLiveValues() {
  order = ORD_READ_DATA;
  FillTxBuf(ORD_READ_DATA, 0);
  GetDataFrame();
  if (bytesToRead != 0) {
    ExchangeTimedOut();
    return false;
  }
  GetRxBufData();
  CopyDatatoVars();
  if (liveValuesHook) liveValuesHook();
  return true;
}

void WriteCalibFrame(std::uint16_t ord, std::uint16_t index) {
  order = ord;
  FillTxBuf(ord, index);
  bytesToRead = dataSize = kFrameBytes;
  WriteFrame(WriteTimeoutMs());
}

void SendCalibPara() {
  CopyParamsToPP();
  WriteCalibFrame(ORD_WRITE_PARA, 0);
}

}  // namespace vemo
