// The table of disk faults: its invariants, and how a fault's details fill
// its sentence.

#include "disk/DiskFaults.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

std::size_t Blanks(std::string_view sentence) {
  std::size_t count = 0;
  for (std::size_t at = sentence.find("{}"); at != std::string_view::npos; at = sentence.find("{}", at + 2)) ++count;
  return count;
}

TEST(DiskFaults, TableRowsAreInCodeOrderWithUniqueWordsAndSentences) {
  std::set<std::string_view> words;
  for (std::size_t index = 0; index < disk::diskFaultTable.size(); ++index) {
    const disk::DiskFaultRow& row = disk::diskFaultTable[index];
    SCOPED_TRACE(std::string(row.word));
    EXPECT_EQ(static_cast<std::size_t>(row.code), index);
    EXPECT_TRUE(words.insert(row.word).second) << "word used twice";
    ASSERT_FALSE(row.word.empty());
    for (const char c : row.word) EXPECT_TRUE((c >= 'a' && c <= 'z') || c == '-') << "word of lower-case letters and dashes";
    ASSERT_FALSE(row.sentence.empty());
    // The sentence stands in brackets or after "Lint :  word: ", so it begins
    // in lower case (or with a blank) and ends without a full stop.
    EXPECT_TRUE(row.sentence.rfind("{}", 0) == 0 || (row.sentence.front() >= 'a' && row.sentence.front() <= 'z'));
    EXPECT_NE(row.sentence.back(), '.');
    EXPECT_EQ(row.sentence.find_first_of("\n[]"), std::string_view::npos);
    EXPECT_LE(Blanks(row.sentence), 3u);
  }
  EXPECT_EQ(static_cast<std::size_t>(disk::DiskFaultCode::AtrHeader) + 1, disk::diskFaultTable.size());
}

// The file faults come first, then those of the image, widest in effect last.
TEST(DiskFaults, ScopesRunFromFilesToUnreadableImages) {
  for (std::size_t index = 1; index < disk::diskFaultTable.size(); ++index) {
    EXPECT_LE(disk::diskFaultTable[index - 1].scope, disk::diskFaultTable[index].scope) << disk::diskFaultTable[index].word;
  }
}

TEST(DiskFaults, DetailsFillTheBlanksInOrder) {
  EXPECT_EQ(disk::MakeFault(disk::DiskFaultCode::Count, {"10", "9"}).text, "the directory gives 10 sectors, the chain has 9");
  EXPECT_EQ(disk::MakeFault(disk::DiskFaultCode::OpenFile).text, "the directory marks the file open for write");
  // A missing detail leaves its blank empty, a spare one is dropped.
  EXPECT_EQ(disk::MakeFault(disk::DiskFaultCode::CrossLink, {"45"}).text, "sector 45 is also used by ");
  EXPECT_EQ(disk::MakeFault(disk::DiskFaultCode::TooLarge, {"spare"}).text, "the gzip data unpacks to larger than 16 MiB");
  EXPECT_EQ(disk::MakeFault(disk::DiskFaultCode::AtxStructure, {"track 3 has no sector list"}).text,
            "in the ATX image, track 3 has no sector list");
  EXPECT_EQ(disk::FaultWord(disk::DiskFaultCode::FileNumber), "file-number");
}

}  // namespace
