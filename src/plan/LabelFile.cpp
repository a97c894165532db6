/*
 * Walks the address space upwards and writes a line for each name, a label taking precedence over
 * an equate and a second name following the first.
 */
#include "plan/LabelFile.h"

#include "text/Hex.h"

namespace plan {

std::string FormatLabelFile(const ListingPlan& plan) {
  std::string text;
  GeneratedName buffer;
  // Counted in 32 bits: a uint16_t would wrap after FFFF and never end the loop.
  for (uint32_t address = 0; address < 0x10000; ++address) {
    const auto at = static_cast<uint16_t>(address);
    std::string_view name;
    if (plan.HasLabel(at)) {
      name = plan.LabelName(at, buffer);
    } else if (const char* equate = plan.EquateName(at)) {
      name = equate;
    } else {
      continue;
    }
    for (const std::string_view each : {name, plan.SecondName(at)}) {
      if (each.empty()) continue;
      text += text::Hex(at, 4);
      text += ' ';
      text += each;
      text += '\n';
    }
  }
  return text;
}

}  // namespace plan
