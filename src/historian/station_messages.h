// What the historian reads from the stations' messages: a value (topic
// <prefix>/sensor/<n>/value) and a run's change (<prefix>/run).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "historian/value_store.h"

namespace vemo::historian {

// Microseconds since 1970 (UTC) of 2024-05-17T14:03:07.123+02:00 (fractions of any length,
// offset or Z); nullopt when the text is no such time.
std::optional<std::int64_t> ParseIsoTime(std::string_view text);

struct ValueMessage {
  StoredValue value;  // runId and sensorId not yet known
  std::string sensorName;
};
// "" and *out filled from a value's payload, or why it cannot be stored (seq or time
// missing or wrong).
std::string ReadValueMessage(std::string_view payload, ValueMessage* out);

struct RunMessage {
  std::string state;  // started, paused, continued, stopped
  std::int64_t timeUs = 0;
};
std::string ReadRunMessage(std::string_view payload, RunMessage* out);

// The station and the sensor of a topic under `root` (root/<station>/sensor/<n>/value), or
// the station of root/<station>/run; false for any other topic.
bool ValueTopicParts(std::string_view topic, std::string_view root, std::string* station, int* sensor);
bool RunTopicStation(std::string_view topic, std::string_view root, std::string* station);

}  // namespace vemo::historian
