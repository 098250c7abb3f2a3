// A run whose files would hold date and time only is started only on the operator's word.
#pragma once

#include "monitor/run_config.h"

namespace vemo {

extern const char* const kNoValueChosenText;

// The values ticked for the data files on Configure → Record mode.
ValueColumns ReadValueColumns();
// Whether a value is ticked for the data files on Configure → Record mode.
bool AnyValueColumnChosen();
// True when a value is chosen, or when the operator, asked, records anyway.
bool ValueColumnsChosenOrAccepted();

}  // namespace vemo
