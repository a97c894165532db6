#pragma once
// The lines of one loaded range as the trace planned them: instructions with
// labels for the addresses they name, and data as bytes, text and words.

#include <cstddef>
#include <cstdint>

#include "listing/Syntax.h"
#include "trace/ListingPlan.h"

// Lists first..last (inclusive) of the plan's segment; bytes points at the
// byte of first in the image. Names of the Atari groups in symbolMask stand
// for addresses that have no label.
void ListTraced(SyntaxMode syntax, uint32_t symbolMask, const trace::ListingPlan& plan, std::size_t segment,
                const uint8_t* bytes, uint16_t first, uint16_t last);
