/*
 * Finds a fault's row by using its code as an index, so the table must stay in the enum's order,
 * and fills the row's sentence.
 */
#include "disk/DiskFaults.h"

namespace disk {

const DiskFaultRow& FaultRow(DiskFaultCode code) { return diskFaultTable[static_cast<std::size_t>(code)]; }

std::string_view FaultWord(DiskFaultCode code) { return FaultRow(code).word; }

DiskFault MakeFault(DiskFaultCode code, std::initializer_list<std::string_view> details) {
  const std::string_view sentence = FaultRow(code).sentence;
  DiskFault fault{code, {}};
  const std::string_view* detail = details.begin();
  std::size_t at = 0;
  for (;;) {
    const std::size_t blank = sentence.find("{}", at);
    // After the last blank the count is huge, and substr cuts it to the rest of the sentence.
    fault.text.append(sentence.substr(at, blank - at));
    if (blank == std::string_view::npos) break;
    if (detail != details.end()) fault.text.append(*detail++);
    at = blank + 2;
  }
  return fault;
}

std::string Decimal(uint64_t value) { return std::to_string(value); }

}  // namespace disk
