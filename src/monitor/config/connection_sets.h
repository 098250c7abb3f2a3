// Connection sets of the monitored sensors and the connection check.
#pragma once

namespace vemo {

// The version request on the link selected by comprotocol, comport and aktSensor; leaves
// the missing-byte counts, `version` and the connection-set panel's status.
void CheckConfComLine();

}  // namespace vemo
