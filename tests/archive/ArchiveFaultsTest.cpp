// The table of archive faults: its invariants, and how a fault's sentence is
// found.

#include "archive/ArchiveFaults.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Checks each row by itself and the sentences against one another, then compares the limits
// written in the sentences with the constants.
TEST(ArchiveFaults, TableRowsAreInCodeOrderWithWordsAndSentences) {
  // Lives outside the loop so that a sentence is compared with those of all earlier rows.
  std::set<std::string_view> sentences;
  for (std::size_t index = 0; index < archives::archiveFaultTable.size(); ++index) {
    const archives::ArchiveFaultRow& row = archives::archiveFaultTable[index];
    SCOPED_TRACE(std::string(row.word));
    EXPECT_EQ(static_cast<std::size_t>(row.code), index);
    ASSERT_FALSE(row.word.empty());
    for (const char c : row.word) EXPECT_TRUE((c >= 'a' && c <= 'z') || c == '-') << "word of lower-case letters and dashes";
    // Each sentence stands in brackets after its word.
    if (!row.sentence.empty()) {
      // insert reports false in second when the sentence is already in the set. Rows without a
      // sentence are skipped, so several of them may be empty.
      EXPECT_TRUE(sentences.insert(row.sentence).second) << "sentence used twice";
      EXPECT_NE(row.sentence.back(), '.');
      // A bracket or line end inside the sentence would break up the bracketed text it is printed
      // in.
      EXPECT_EQ(row.sentence.find_first_of("\n[]"), std::string_view::npos);
    }
  }
  // Nested has to stay the last enumerator for this to count them all.
  EXPECT_EQ(static_cast<std::size_t>(archives::ArchiveFaultCode::Nested) + 1, archives::archiveFaultTable.size());
  // The sentences name the limits as they are.
  const auto sentence = [](archives::ArchiveFaultCode code) {
    return std::string(archives::archiveFaultTable[static_cast<std::size_t>(code)].sentence);
  };
  // Shifting by 20 turns bytes into whole MiB and drops a remainder: a limit of 16777216 bytes
  // would be looked for as "16 MiB".
  EXPECT_NE(sentence(archives::ArchiveFaultCode::TooLarge).find(std::to_string(archives::memberLimit >> 20) + " MiB"),
            std::string::npos);
  // This limit is a count of archives, so it is compared unshifted.
  EXPECT_NE(sentence(archives::ArchiveFaultCode::Nested).find(std::to_string(archives::nestingLimit) + " archives"),
            std::string::npos);
  EXPECT_NE(sentence(archives::ArchiveFaultCode::Nested).find(std::to_string(archives::nestedBytesLimit >> 20) + " MiB"),
            std::string::npos);
}

// The row's own sentence wins when it has one. Damaged and EndsEarly have none, so the message
// passed in comes back unchanged, while Encrypted ignores "Passphrase required".
TEST(ArchiveFaults, LibarchivesWordsWhereTheRowHasNone) {
  EXPECT_EQ(archives::ArchiveFaultText(archives::ArchiveFaultCode::Damaged, "ZIP bad CRC"), "ZIP bad CRC");
  EXPECT_EQ(archives::ArchiveFaultText(archives::ArchiveFaultCode::EndsEarly, "Truncated tar archive"),
            "Truncated tar archive");
  EXPECT_EQ(archives::ArchiveFaultText(archives::ArchiveFaultCode::Encrypted, "Passphrase required"),
            "encrypted, and not read");
  // A member's fault is a separate enum, so it is mapped to an archive fault code before its word
  // is looked up.
  EXPECT_EQ(archives::ArchiveFaultWord(archives::MemberFaultCode(archives::MemberFault::TooLarge)), "too-large");
  EXPECT_EQ(archives::ArchiveFaultWord(archives::MemberFaultCode(archives::MemberFault::Damaged)), "damaged");
}

}  // namespace
