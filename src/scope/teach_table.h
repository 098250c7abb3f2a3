// Teaching live values into the table, resetting it.
#pragma once

namespace vemo {

void TeachDataTo();
void ResetTable();

}  // namespace vemo
