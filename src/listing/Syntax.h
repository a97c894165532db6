#pragma once
// The three forms of the listing; listing/Dialect.h says what each writes.

#include <cstdint>

namespace listing {

enum class SyntaxMode : int32_t {
  Plain = 0,  // plain listing with addresses and bytes in front
  Xa = 1,     // source for the XA cross-assembler
  Xasm = 2,   // source for the XASM cross-assembler
};

}  // namespace listing
