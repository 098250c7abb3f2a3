/*
 * Turns the payloads of broker messages into values and run changes, and their topics into a
 * station and a sensor number. The topic functions share StationOf(), which splits off the
 * station's level; the payload functions share ParseIsoTime(), so a message without a valid time
 * is refused. Nothing is kept between calls.
 */
#include "historian/station_messages.h"

#include <charconv>
#include <chrono>
#include <cmath>

#include "historian/json_fields.h"

namespace vemo::historian {

namespace {
// Reads exactly n digits from `at`, without sign or space; a text that ends sooner gives false, so
// callers need no length check for their digits.
bool Digits(std::string_view s, std::size_t at, std::size_t n, int* out) {
  if (at + n > s.size()) return false;
  int v = 0;
  for (std::size_t k = at; k < at + n; ++k) {
    if (s[k] < '0' || s[k] > '9') return false;
    v = v * 10 + (s[k] - '0');
  }
  *out = v;
  return true;
}

// The station's level of root/<station>/<rest>: "" when the topic is not under root.
std::string_view StationOf(std::string_view topic, std::string_view root, std::string_view* rest) {
  // The slash is checked as well so that root "plant" does not take "plant2/a/run"; the length
  // comes first, so that this character exists.
  if (topic.size() <= root.size() + 1 || topic.substr(0, root.size()) != root || topic[root.size()] != '/') return {};
  topic.remove_prefix(root.size() + 1);
  const std::size_t slash = topic.find('/');
  if (slash == std::string_view::npos) return {};
  *rest = topic.substr(slash);
  return topic.substr(0, slash);
}
}  // namespace

std::optional<std::int64_t> ParseIsoTime(std::string_view s) {
  int y, mo, d, h, mi, sec;
  // The length is checked before the separators are indexed, since Digits() guards only its own
  // digits.
  if (!Digits(s, 0, 4, &y) || s.size() < 19 || s[4] != '-' || !Digits(s, 5, 2, &mo) || s[7] != '-' ||
      !Digits(s, 8, 2, &d) || (s[10] != 'T' && s[10] != ' ') || !Digits(s, 11, 2, &h) || s[13] != ':' ||
      !Digits(s, 14, 2, &mi) || s[16] != ':' || !Digits(s, 17, 2, &sec))
    return std::nullopt;
  using namespace std::chrono;
  const year_month_day date{year(y), month(unsigned(mo)), day(unsigned(d))};
  // date.ok() knows the months' lengths, so 30 February is refused. A second of 60, a leap second,
  // passes and counts as the next minute's first.
  if (!date.ok() || h > 23 || mi > 59 || sec > 60) return std::nullopt;
  std::size_t at = 19;
  std::int64_t micros = 0;
  if (at < s.size() && s[at] == '.') {
    ++at;
    int places = 0;
    // Digits past the sixth are read but dropped, fewer are filled up with zeros: .1234567 gives
    // 123456 and .5 gives 500000.
    for (; at < s.size() && s[at] >= '0' && s[at] <= '9'; ++at, ++places)
      if (places < 6) micros = micros * 10 + (s[at] - '0');
    if (places == 0) return std::nullopt;
    for (; places < 6; ++places) micros *= 10;
  }
  int offsetMinutes = 0;
  if (at < s.size() && s[at] == 'Z') {
    ++at;
  } else if (at < s.size() && (s[at] == '+' || s[at] == '-')) {
    int oh, om;
    if (!Digits(s, at + 1, 2, &oh) || at + 3 >= s.size() || s[at + 3] != ':' || !Digits(s, at + 4, 2, &om))
      return std::nullopt;
    offsetMinutes = (s[at] == '-' ? -1 : 1) * (oh * 60 + om);
    at += 6;
  } else {
    return std::nullopt;  // a time without its offset is no point in time
  }
  if (at != s.size()) return std::nullopt;
  // The offset is taken off to reach UTC. In the header's example 14:03:07 less 7200 s is 12:03:07
  // on day 19860, so 1715947387 seconds, and 1715947387123000 with the fraction.
  const std::int64_t seconds =
      std::int64_t(sys_days(date).time_since_epoch().count()) * 86400 + h * 3600 + mi * 60 + sec - offsetMinutes * 60;
  return seconds * 1000000 + micros;
}

std::string ReadValueMessage(std::string_view payload, ValueMessage* out) {
  JsonFields json;
  if (std::string why = json.Read(payload); !why.empty()) return "no JSON object: " + why;
  *out = {};
  const std::optional<double> seq = json.Number("seq");
  // The number arrives as a double: up to 9e15, which is below 2^53, each whole number is held
  // exactly and the cast to int64 changes nothing.
  if (!seq || *seq < 1 || *seq != std::floor(*seq) || *seq > 9e15) return "no seq (a whole number from 1)";
  const std::optional<std::string> time = json.Text("time");
  const std::optional<std::int64_t> us = time ? ParseIsoTime(*time) : std::nullopt;
  if (!us) return "no time (2024-05-17T14:03:07.123+02:00)";
  StoredValue& v = out->value;
  v.seq = std::int64_t(*seq);
  v.timeUs = *us;
  for (int k = 0; k < kChannels; ++k) v.channel[k] = json.Number(datafile::ColumnName(datafile::Column(k)));
  v.lowerLimit = json.Number("lowerLimit");
  v.upperLimit = json.Number("upperLimit");
  v.inTolerance = json.Bool("inTolerance");
  // The column is a smallint: a rule beyond its range is left out and the message still accepted.
  // A fraction is cut, 2.7 to 2.
  if (const std::optional<double> rule = json.Number("rule"); rule && std::fabs(*rule) < 32768) v.rule = int(*rule);
  out->sensorName = json.Text("name").value_or("");
  return "";
}

std::string ReadRunMessage(std::string_view payload, RunMessage* out) {
  JsonFields json;
  if (std::string why = json.Read(payload); !why.empty()) return "no JSON object: " + why;
  const std::optional<std::string> state = json.Text("state");
  const std::optional<std::string> time = json.Text("time");
  const std::optional<std::int64_t> us = time ? ParseIsoTime(*time) : std::nullopt;
  // *out is written only when both are there; any text passes as the state.
  if (!state || !us) return "no state or no time";
  out->state = *state;
  out->timeUs = *us;
  return "";
}

bool ValueTopicParts(std::string_view topic, std::string_view root, std::string* station, int* sensor) {
  std::string_view rest;
  const std::string_view s = StationOf(topic, root, &rest);
  constexpr std::string_view kSensor = "/sensor/", kValue = "/value";
  // The exact length, 8 + 1 + 6 = 15, leaves one character for the sensor's number, so
  // /sensor/12/value with 16 is refused; it also keeps the substr calls within the text.
  if (s.empty() || rest.size() != kSensor.size() + 1 + kValue.size() || rest.substr(0, kSensor.size()) != kSensor ||
      rest.substr(kSensor.size() + 1) != kValue)
    return false;
  const char n = rest[kSensor.size()];
  if (n < '1' || n > '8') return false;
  *station = std::string(s);
  *sensor = n - '0';
  return true;
}

bool RunTopicStation(std::string_view topic, std::string_view root, std::string* station) {
  std::string_view rest;
  const std::string_view s = StationOf(topic, root, &rest);
  // The rest must match whole: /run/x is no run topic. An empty station level, as in root//run, is
  // refused too.
  if (s.empty() || rest != "/run") return false;
  *station = std::string(s);
  return true;
}

}  // namespace vemo::historian
