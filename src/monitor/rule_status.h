// What a monitored sensor's block and its row of the overview say of its control chart:
// nothing while no watched rule is broken, else which rule and since when ("Rule 2 since
// 14:03:12"; the block adds the rule's short text); and the rules the configuration watches.
#pragma once

#include <cstdint>
#include <string>

namespace vemo {

// "Rule 2 since 14:03:12" in the local time of the value that began the breach; "" for rule 0.
std::string RuleStatusText(int rule, std::int64_t sinceMs);
// The rules ticked on the record mode panel, as a rule set.
unsigned ReadWatchedRules();

}  // namespace vemo
