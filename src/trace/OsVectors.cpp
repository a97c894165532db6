/*
 * Answers by binary search whether an address is the low byte of an OS code vector, so
 * osCodeVectors must stay sorted by address.
 */
#include "trace/OsVectors.h"

#include <algorithm>

namespace trace {

bool IsOsCodeVector(uint16_t address) {
  return std::binary_search(osCodeVectors.begin(), osCodeVectors.end(), OsVector{address, {}},
                            [](const OsVector& a, const OsVector& b) { return a.address < b.address; });
}

}  // namespace trace
