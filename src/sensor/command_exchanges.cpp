/*
 * Runs the exchanges of slot 0 over shared buffers: FillTxBuf builds the frame in szWriteBuf,
 * ExchangeOnScopeLink sends it and copies the result into the global counters, and the callers
 * judge success by bytesToRead or comecho. A failed echo or live-value fetch ends in
 * ExchangeTimedOut.
 */
#include "sensor/command_exchanges.h"

#include <cstring>

#include "platform/timeutil.h"

#include "sensor/frame_codec.h"
#include "sensor/link.h"
#include "sensor/parameter_block.h"

namespace vemo {

namespace {
ExchangeTimeoutHook timeoutHook = nullptr;
LiveValuesHook liveValuesHook = nullptr;
ExchangeButtonsHook buttonsHook = nullptr;

// The frame in szWriteBuf to slot 0 and what `kind` asks for awaited; ends at once while
// the scope is closed. The program-wide counters and szReadBuf follow the result.
ExchangeResult ExchangeOnScopeLink(Await kind, int echoWords = 0) {
  tstart = Timer();
  const ExchangeResult r = Exchange(0, szWriteBuf, anzframe * 2, kind, echoWords, &scopeClosed);
  nBytesW = std::uint16_t(r.written);
  bytesToRead = r.missing;
  dataSize = kFrameBytes - r.missing;
  tdiff = Timer() - tstart;
  // Without an answer szReadBuf keeps its former content, so bytesToRead has to be tested before
  // unpacking.
  if (r.answered) std::memcpy(szReadBuf, r.answer, kFrameBytes);
  return r;
}
}  // namespace

void SetExchangeTimeoutHook(ExchangeTimeoutHook hook) { timeoutHook = hook; }
void SetLiveValuesHook(LiveValuesHook hook) { liveValuesHook = hook; }
void SetExchangeButtonsHook(ExchangeButtonsHook hook) { buttonsHook = hook; }

void NotifyExchangeButtons(int dimmed) {
  if (buttonsHook) buttonsHook(dimmed);
}

void ExchangeTimedOut() {
  scopePolling = 0;
  comecho = 0;
  if (timeoutHook) timeoutHook();
}

void GetDataFrame() { ExchangeOnScopeLink(Await::Answer); }

void WriteFrameAndCheckEcho(std::uint16_t ord, std::uint16_t index, int words) {
  order = ord;
  FillTxBuf(ord, index);
  comecho = ExchangeOnScopeLink(Await::Echo, words).echoed ? 1 : 0;
  if (comecho == 0) ExchangeTimedOut();
}

bool FetchLiveValues() {
  order = ORD_READ_DATA;
  FillTxBuf(ORD_READ_DATA, 0);
  GetDataFrame();
  if (bytesToRead != 0) {
    ExchangeTimedOut();
    return false;
  }
  // The steps build on each other: szReadBuf to databuf, databuf to the live variables, then the
  // hook, which finds the new values.
  GetRxBufData();
  CopyDatatoVars();
  if (liveValuesHook) liveValuesHook();
  return true;
}

void SendCalibPara() {
  // FillTxBuf takes the sixteen values from pp, so they are copied there first; 18 words cover the
  // whole frame.
  CopyParamsToPP();
  WriteFrameAndCheckEcho(ORD_WRITE_PARA, 0, 18);
}

}  // namespace vemo
