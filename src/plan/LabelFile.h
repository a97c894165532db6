#pragma once
// The listing's names as a debugger's label file (-labelsout): "2000 start",
// one a line, by address. atari800's monitor loads it with LABELS LOAD (or
// LABELS ADD, beside its own Atari names): it takes the first run of four or
// more hexadecimal digits on a line as the value and the rest as the name.

#include <string>

#include "plan/ListingPlan.h"

namespace plan {

// The labels the listing defines, made up or named, and the equates of the
// names of addresses no line lists.
std::string FormatLabelFile(const ListingPlan& plan);

}  // namespace plan
