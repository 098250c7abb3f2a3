#include "monitor/config/connection_sets.h"

#include <cstring>

#include "platform/serial.h"
#include "platform/tcp.h"
#include "platform/timeutil.h"
#include "platform/ui_runtime.h"
#include "sensor/frame_codec.h"
#include "sensor/link.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

namespace vemo {

void CheckConfComLine() {
  StopAutoSend();
  DelayWithEventProcessing(0.1);
  order = ORD_READ_VERSION;
  FillTxBuf(ORD_READ_VERSION, 0);
  const bool monitored = aktSensor >= 1 && aktSensor <= 8;
  if (comprotocol == 0) {
    FlushInQ(comport);
    FlushOutQ(comport);
    dataSize = 0;
    const int n = ComWrt(comport, szWriteBuf, anzframe * 2);
    nBytesW = std::uint16_t(n < 0 ? 0 : n);
    AwaitAnswerSerial();
    if (monitored) sens[aktSensor].bytesToReadSens = bytesToRead;
  } else {
    bytesToRead = kFrameBytes;
    for (int k = 1; k <= 8; ++k) sens[k].bytesToReadSens = kFrameBytes;
    tstart = Timer();
    if (aktSensor == 0) {
      WriteFrame(3000);
      AwaitAnswerTcp();
    } else if (monitored && sens[aktSensor].enableSensor == 1) {
      SensorSlot& s = sens[aktSensor];
      s.rx.clear();
      s.rawAnswer = true;
      if (s.tcpconSens == 1) {
        ClientTCPDiscardInput(s.tcp_hconversationSens);
        ClientTCPWrite(s.tcp_hconversationSens, szWriteBuf, std::size_t(anzframe * 2), 3000);
      }
      while (s.bytesToReadSens > 0 && Timer() - tstart <= kReplyTimeout) ProcessSystemEventsWaiting();
      s.rawAnswer = false;
    }
  }
  if (bytesToRead != 0) {
    SetCtrlVal(comconfpanel, COMCONFPANEL_STATUS, "TIMEOUT");
    return;
  }
  std::memcpy(version, szReadBuf, sizeof version);
  SetCtrlVal(comconfpanel, COMCONFPANEL_STATUS, VersionText());
}

}  // namespace vemo
