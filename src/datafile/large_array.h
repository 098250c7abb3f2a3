// Arrays of millions of values (a recording's columns, their moving ranges).
#pragma once

#include <cstddef>
#include <vector>

namespace vemo::datafile {

// Reserves room for `count` values and asks the system to back it with huge pages where it
// offers them. The first writing of a 40 MB column then faults a few dozen times instead of
// ten thousand times, which on a virtual machine cost more than reading the file.
void ReserveLarge(std::vector<double>& values, std::size_t count);

}  // namespace vemo::datafile
