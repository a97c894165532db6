#pragma once
// The lines of one loaded range as the trace planned them: instructions with
// labels for the addresses they name, and data as bytes, text and words.

#include <cstddef>
#include <cstdint>
#include <string>

#include "listing/LineWriter.h"
#include "listing/Syntax.h"
#include "trace/ListingPlan.h"

// Lists first..last (inclusive) of the plan's segment, appended to out; bytes
// points at the byte of first in the image, where a line of the plan begins.
// Names of the Atari groups in symbolMask stand for addresses that have no
// label. Stops early at the end of the line that brings out to sizeLimit
// characters; returns the address of the next line, last + 1 when the range
// is done, from which a next call goes on.
uint32_t ListTraced(std::string& out, SyntaxMode syntax, uint32_t symbolMask, const trace::ListingPlan& plan,
                    std::size_t segment, const uint8_t* bytes, uint16_t first, uint16_t last,
                    std::size_t sizeLimit = listing::noSizeLimit);
