#include "datafile/large_array.h"

#include <sys/mman.h>

#include <cstdint>

namespace vemo::datafile {

void ReserveLarge(std::vector<double>& values, std::size_t count) {
  values.reserve(count);
#ifdef MADV_HUGEPAGE
  constexpr std::uintptr_t kPage = 4096;
  constexpr std::size_t kWorthIt = std::size_t(4) << 20;  // bytes: below this the faults are few
  if (values.capacity() * sizeof(double) < kWorthIt) return;
  // Only the whole pages inside the room; advice the system ignores changes nothing.
  const auto from = (reinterpret_cast<std::uintptr_t>(values.data()) + kPage - 1) & ~(kPage - 1);
  const auto to = reinterpret_cast<std::uintptr_t>(values.data() + values.capacity()) & ~(kPage - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#endif
}

}  // namespace vemo::datafile
