// Connection sets of the monitored sensors: the connection-set panel, its test on the
// scope's connection slot, its assignment to a sensor row, and the connection check.
#pragma once

#include "platform/callback_table.h"

namespace vemo {

// Shows the fields of the interface chosen on the connection-set panel.
void InitConfConnectPanel();
// Tests the panel's set on slot 0: the version request, answer or "TIMEOUT" in the status.
void ConfTryToConnect();
// The version request on slot's link (0: the set being tried, 1 to 8: a monitored sensor);
// leaves the missing-byte counts, `version` and the connection-set panel's status.
void CheckConfComLine(int slot);
// Copies the panel's set into the sensor row its title names ("SENSOR 1" … "SENSOR 8").
void AssignConSetToSensor();

// What the sensor rows' connection buttons and the connection-set panel name, with help.
CallbackTable ConnectionSetCallbackTable();

}  // namespace vemo
