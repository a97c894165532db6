/*
 * Builds the wording of disk faults: a code picks its row in the header's table, and the row's
 * sentence has its blanks filled with the caller's details. The functions keep no state; numbers
 * are turned into text before they are passed in.
 */
#include "disk/DiskFaults.h"

namespace disk {

// Indexes by the enum's value, so the table's rows must stay in the enum's order.
const DiskFaultRow& FaultRow(DiskFaultCode code) { return diskFaultTable[static_cast<std::size_t>(code)]; }

std::string_view FaultWord(DiskFaultCode code) { return FaultRow(code).word; }

DiskFault MakeFault(DiskFaultCode code, std::initializer_list<std::string_view> details) {
  const std::string_view sentence = FaultRow(code).sentence;
  DiskFault fault{code, {}};
  const std::string_view* detail = details.begin();
  std::size_t at = 0;
  for (;;) {
    const std::size_t blank = sentence.find("{}", at);
    // On the last round blank is npos, and the count runs on to the sentence's end.
    fault.text.append(sentence.substr(at, blank - at));
    if (blank == std::string_view::npos) break;
    if (detail != details.end()) fault.text.append(*detail++);
    at = blank + 2;
  }
  return fault;
}

std::string Decimal(uint64_t value) { return std::to_string(value); }

std::string SectorNumbers(std::span<const uint32_t> numbers) {
  std::string text = numbers.size() == 1 ? "sector " : "sectors ";
  for (std::size_t at = 0; at < numbers.size();) {
    std::size_t last = at;
    while (last + 1 < numbers.size() && numbers[last + 1] == numbers[last] + 1) ++last;
    if (at != 0) text += ", ";
    text += Decimal(numbers[at]);
    if (last != at) {
      text += '-';
      text += Decimal(numbers[last]);
    }
    at = last + 1;
  }
  return text;
}

}  // namespace disk
