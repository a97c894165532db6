#pragma once
// The 64 KiB address space as the trace works on it: the memory and sets of
// addresses, the same types the load model hands out.

#include "xex/AddressSet.h"
#include "xex/LoadModel.h"

namespace trace {

using Memory = xex::Memory;
using AddressSet = xex::AddressSet;

inline constexpr uint32_t addressCount = 0x10000;

}  // namespace trace
