/*
 * Chooses an endpoint without opening it; any nonzero protocol counts as TCP, not just 1.
 */
#include "sensor/link_device.h"

namespace vemo {

std::unique_ptr<DeviceEndpoint> EndpointFor(const LinkSettings& settings, int connectTimeoutMs) {
  if (settings.protocol == 0) return SerialEndpoint(settings.comPort);
  return TcpEndpoint(settings.host, settings.port, connectTimeoutMs);
}

}  // namespace vemo
