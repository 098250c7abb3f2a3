#include "app/shutdown.h"

#include "monitor/data_files.h"
#include "monitor/recording_run.h"
#include "platform/file_sync.h"
#include "platform/serial.h"
#include "publish/publisher.h"
#include "sensor/link.h"

namespace vemo {

void ShutDownStation() {
  // The loop may have ended without the window's handler (the last window closed another
  // way): a run still going is stopped as Stop does.
  StopRecording();
  scopePolling = 0;
  CloseAllLinks();
  StopPublishing();
  CloseDataFiles();
  FinishFileSyncs();
  CloseAllComPorts();
}

}  // namespace vemo
