/*
 * Picks an ORG's prefix from the block's state.
 */
#include "listing/XasmBlock.h"

namespace listing {

std::string_view XasmBlock::OriginPrefix(uint16_t first) const {
  // Tested first: a: would lose the header.
  if (afterHeader) return "f:";
  if (open && first == next) return "a:";
  return "";
}

}  // namespace listing
