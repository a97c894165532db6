/*
 * Maps the faults of members and readers to codes, and each code to its word and sentence by using
 * its value as the row index, so table and enum must keep one order.
 */
#include "archive/ArchiveFaults.h"

namespace archives {

std::string_view ArchiveFaultWord(ArchiveFaultCode code) { return archiveFaultTable[static_cast<std::size_t>(code)].word; }

std::string ArchiveFaultText(ArchiveFaultCode code, std::string_view libarchiveText) {
  const std::string_view sentence = archiveFaultTable[static_cast<std::size_t>(code)].sentence;
  return std::string(sentence.empty() ? libarchiveText : sentence);
}

ArchiveFaultCode MemberFaultCode(MemberFault fault) {
  switch (fault) {
    case MemberFault::Encrypted:
      return ArchiveFaultCode::Encrypted;
    case MemberFault::TooLarge:
      return ArchiveFaultCode::TooLarge;
    // None has no code of its own and would come out as Damaged, so callers must rule it out
    // first.
    case MemberFault::None:
    case MemberFault::Damaged:
      break;
  }
  return ArchiveFaultCode::Damaged;
}

// Ask only of a reader with a fault, after Next has returned false, since anything not told apart
// here counts as EndsEarly.
ArchiveFaultCode ReaderFaultCode(const ArchiveReader& reader) {
  if (reader.What() == Container::Unreadable) return ArchiveFaultCode::NotInBuild;
  if (reader.DataDamaged()) return ArchiveFaultCode::Damaged;
  return reader.HeadersEncrypted() ? ArchiveFaultCode::EncryptedHeaders : ArchiveFaultCode::EndsEarly;
}

}  // namespace archives
