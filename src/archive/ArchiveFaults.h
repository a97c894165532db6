#pragma once
// What can be wrong with an archive or with a member of it, as the reports
// tell it: a stable code word and a sentence, or libarchive's own words where
// it says what is wrong. The table below is the whole list.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "archive/ArchiveReader.h"

namespace archives {

enum class ArchiveFaultCode : uint8_t {
  // A member, which is then not checked.
  Encrypted,
  TooLarge,
  Damaged,
  // The archive: the members after it are not reached.
  EndsEarly,
  EncryptedHeaders,
  NotInBuild,
  // An archive inside archives that is not opened, and so not checked.
  Nested,
};

struct ArchiveFaultRow {
  ArchiveFaultCode code;
  std::string_view word;
  std::string_view sentence;  // empty: libarchive's words
};

// In the order of the codes.
inline constexpr std::array<ArchiveFaultRow, 7> archiveFaultTable{{
    {ArchiveFaultCode::Encrypted, "encrypted", "encrypted, and not read"},
    {ArchiveFaultCode::TooLarge, "too-large", "larger than 64 MiB unpacked, and not read"},
    {ArchiveFaultCode::Damaged, "damaged", ""},
    {ArchiveFaultCode::EndsEarly, "ends-early", ""},
    {ArchiveFaultCode::EncryptedHeaders, "encrypted", "the archive's list of members is encrypted, and not read"},
    {ArchiveFaultCode::NotInBuild, "not-read", missingText},
    {ArchiveFaultCode::Nested, "nested",
     "an archive in 32 archives, or in archives of 256 MiB in all, is not opened nor checked"},
}};

std::string_view ArchiveFaultWord(ArchiveFaultCode code);

// The row's sentence, or, for the codes without one, what libarchive said.
std::string ArchiveFaultText(ArchiveFaultCode code, std::string_view libarchiveText);

// The code of a member's fault (not None).
ArchiveFaultCode MemberFaultCode(MemberFault fault);

// The fault that stopped an archive being read to its end, from its reader.
ArchiveFaultCode ReaderFaultCode(const ArchiveReader& reader);

}  // namespace archives
