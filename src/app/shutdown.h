// The program's end, in one order: the run stops, the links close, the files close (their
// last syncs done), the ports go. Called once the event loop has ended, however it ended.
#pragma once

namespace vemo {

void ShutDownStation();

}  // namespace vemo
