// Recorded data reaches the disk within a second without the event loop ever waiting for
// the disk: syncs run on one helper thread of their own, in the order they were asked for.
// The thread touches nothing but the descriptors handed to it.
#pragma once

// fdatasync(fd) on the helper thread; the descriptor must stay open until it is done, which
// FileSyncAndClose ensures by coming after it.
void QueueFileSync(int fd);
// A last sync, then the descriptor is closed there: a file is closed only after its last
// sync returned.
void QueueFileSyncAndClose(int fd);
// Waits until every sync and close asked for so far is done (the program's end, tests).
void FinishFileSyncs();
// Syncs that failed since the start (an I/O error of the disk).
long FileSyncFailures();
