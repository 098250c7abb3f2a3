// The historian listening to the broker: every station's values through a shared
// subscription, each value stored once.
//
// A value is acknowledged to the broker (PUBACK) only once it is in the spool and synced;
// values that come within batch_ms (or batch_values of them) go to the spool with one write
// and one fdatasync, are acknowledged, and then go to the database in one COPY; once the
// database has committed them the spool is emptied. When the database is away, the spool
// grows (bounded by the disk) and is stored in order when the database is back, as it is on
// start. A value the broker sends again is known by its run and seq and stored once.
//
// A value's run: the station's last run message (<root>/<station>/run, retained by the
// station) gives the run's start, "started" its time; a station whose runs are not known
// yet (no run message, or only one of a later state) gets a run that starts at the time of
// that message, or failing one at the time of the first value the historian meets. The
// runs are kept beside the spool, so that a historian started again files the values the
// broker sends again under the same run.
#pragma once

#include <csignal>

#include "historian/historian_settings.h"

namespace vemo::historian {

// Runs until *stop is set (by a signal); 0 then, 1 when the spool cannot be used.
int Listen(const HistorianSettings& settings, const volatile std::sig_atomic_t* stop);

}  // namespace vemo::historian
