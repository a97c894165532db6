/*
 * Checks a fixed table of address names, listing::atariSymbols, and the lookup built on it,
 * listing::FindSymbol. The table tests read the rows directly and pin their order, names, groups
 * and counts. The lookup tests then treat those rows as the truth: hand-picked operands first,
 * then each row, then each address without a row. They lean on the order the table tests
 * establish, namely that two rows for one address stand side by side, the read name before the
 * write name.
 */
#include "listing/AtariSymbols.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "xex/AtariFacts.h"

namespace {

// With all 32 bits set no group is filtered out, so a null result under this mask means that the
// address has no row.
constexpr uint32_t everyBit = 0xFFFFFFFF;

// Index of the first row of every address.
std::map<int32_t, std::size_t> FirstRows() {
  std::map<int32_t, std::size_t> first;
  // emplace leaves an existing key alone, so for a pair the lower index stays, which is the row of
  // the read name.
  for (std::size_t i = 0; i < listing::atariSymbols.size(); ++i) first.emplace(listing::atariSymbols[i].address, i);
  return first;
}

// Scans the whole table instead of searching, so the count holds even if the rows were out of
// order.
std::size_t RowsAt(int32_t address) {
  std::size_t count = 0;
  for (const listing::AtariSymbol& symbol : listing::atariSymbols) count += symbol.address == address ? 1 : 0;
  return count;
}

// Compares the characters, not the pointers. The result points into the table itself, or is null
// when no row has the name.
const listing::AtariSymbol* RowNamed(std::string_view name) {
  for (const listing::AtariSymbol& symbol : listing::atariSymbols) {
    if (name == symbol.name) return &symbol;
  }
  return nullptr;
}

// Lets a missing name be compared and printed as text, since building a std::string from a null
// pointer is undefined. No row can be mistaken for it, as parentheses are outside the alphabet the
// names are held to.
std::string Name(const char* name) { return name != nullptr ? name : "(null)"; }

TEST(AtariSymbolTable, IsSortedWithAtMostTwoRowsAnAddressSideBySide) {
  // A new or removed row changes this total and also the row count of its group in
  // GroupsAreUnbrokenRunsInBitOrder, whose six counts add up to 745.
  ASSERT_EQ(listing::atariSymbols.size(), 745u);
  for (std::size_t i = 1; i < listing::atariSymbols.size(); ++i) {
    EXPECT_LE(listing::atariSymbols[i - 1].address, listing::atariSymbols[i].address)
        << "row " << i << " " << listing::atariSymbols[i].name;
  }
  // In sorted rows, equal addresses two places apart mean that the row between them has the same
  // address too.
  for (std::size_t i = 2; i < listing::atariSymbols.size(); ++i) {
    EXPECT_FALSE(listing::atariSymbols[i - 2].address == listing::atariSymbols[i].address)
        << "three rows at " << listing::atariSymbols[i].name;
  }
}

TEST(AtariSymbolTable, HasThirtySixReadWritePairsAllInTheHardwareGroup) {
  int pairs = 0;
  for (std::size_t i = 1; i < listing::atariSymbols.size(); ++i) {
    // As no address has three rows, each pair is met exactly once here.
    if (listing::atariSymbols[i - 1].address != listing::atariSymbols[i].address) continue;
    ++pairs;
    EXPECT_EQ(listing::atariSymbols[i - 1].category, listing::symHardwareChips) << listing::atariSymbols[i - 1].name;
    EXPECT_EQ(listing::atariSymbols[i].category, listing::symHardwareChips) << listing::atariSymbols[i].name;
  }
  EXPECT_EQ(pairs, 36);
}

TEST(AtariSymbolTable, NamesAreUniqueAndOfTheAssemblersAlphabet) {
  std::set<std::string_view> seen;
  for (const listing::AtariSymbol& symbol : listing::atariSymbols) {
    const std::string_view name = symbol.name;
    EXPECT_GE(name.size(), 2u) << name;
    EXPECT_LE(name.size(), 8u) << name;
    EXPECT_EQ(name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_+"), std::string_view::npos) << name;
    // insert reports false in second when the name is already in the set.
    EXPECT_TRUE(seen.insert(name).second) << "twice: " << name;
  }
}

// BASE+d must be d bytes after a real row BASE of the same group, or the
// listing would print an offset from the wrong label.
TEST(AtariSymbolTable, OffsetNamesFollowTheirBaseRow) {
  int offsetRows = 0;
  for (const listing::AtariSymbol& symbol : listing::atariSymbols) {
    const std::string_view name = symbol.name;
    const std::size_t plus = name.find('+');
    if (plus == std::string_view::npos) continue;
    ++offsetRows;
    SCOPED_TRACE(std::string(name));
    // For CASINI+1 the plus is at 6 and the size is 8. Stopping here otherwise matters because the
    // last character alone is read as the offset below.
    ASSERT_EQ(plus + 2, name.size()) << "one digit after the +";
    const std::string_view digits = "0123456789ABCDEF";
    // The position of a digit in the string is its value: E is found at 14, so TABMAP+E at 0x02B1
    // needs TABMAP at 0x02A3. Any other character gives npos, which the range check rejects.
    const std::size_t offset = digits.find(name.back());
    ASSERT_TRUE(offset >= 1 && offset <= 14);
    const listing::AtariSymbol* base = RowNamed(name.substr(0, plus));
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(symbol.address - base->address, static_cast<int32_t>(offset));
    EXPECT_EQ(symbol.category, base->category);
  }
  EXPECT_EQ(offsetRows, 144);
}

TEST(AtariSymbolTable, GroupsAreUnbrokenRunsInBitOrder) {
  struct Group {
    int32_t category;
    int32_t first;
    int32_t last;
    int rows;
  };
  // The row count can differ from the size of the address range: gaps lower it and read/write
  // pairs raise it.
  const Group groups[] = {
      {listing::symZeroPageLow, 0x0001, 0x007F, 127},   {listing::symZeroPageHigh, 0x0080, 0x00FF, 78},
      {listing::symOsVariables, 0x0200, 0x03FD, 396},   {listing::symHardwareChips, 0xD000, 0xD40F, 101},
      {listing::symMathRom, 0xD800, 0xDED1, 22},        {listing::symOsRom, 0xE453, 0xE48F, 21},
  };
  std::size_t row = 0;
  for (const Group& group : groups) {
    SCOPED_TRACE(group.category);
    ASSERT_LT(row, listing::atariSymbols.size());
    EXPECT_EQ(listing::atariSymbols[row].address, group.first);
    int count = 0;
    // Stops at the first row of another group, so a group split in two comes up short in the
    // count.
    while (row < listing::atariSymbols.size() && listing::atariSymbols[row].category == group.category) {
      ++count;
      ++row;
    }
    // Must stop the test on a mismatch: a count of zero in the first group would make row - 1
    // below wrap around.
    ASSERT_EQ(count, group.rows);
    EXPECT_EQ(listing::atariSymbols[row - 1].address, group.last);
  }
  // The message is built only on failure, when row is still a valid index.
  EXPECT_EQ(row, listing::atariSymbols.size()) << "a row of no group at " << listing::atariSymbols[row].name;
}

TEST(AtariSymbolTable, ZeroPageLowNamesEveryAddress) {
  for (int32_t address = 0x0001; address <= 0x007F; ++address) EXPECT_EQ(RowsAt(address), 1u) << address;
}

TEST(AtariSymbolTable, EightIoControlBlocksOfSixteenFields) {
  const char* const fields[] = {"ICHID", "ICDNO", "ICCOM", "ICSTA", "ICBAL", "ICBAH", "ICPTL", "ICPTH",
                                "ICBLL", "ICBLH", "ICAX1", "ICAX2", "ICAX3", "ICAX4", "ICAX5", "ICAX6"};
  for (int32_t block = 0; block < 8; ++block) {
    for (int32_t field = 0; field < 16; ++field) {
      // Block 2, field 3 gives 0x0340 + 32 + 3 = 0x0363, whose name must be B2_ICSTA.
      const int32_t address = 0x0340 + 16 * block + field;
      // Built by appending: gcc 12 warns (-Wrestrict) on the inlined operator+ chain.
      std::string expected = "B";
      expected += static_cast<char>('0' + block);
      expected += '_';
      expected += fields[field];
      EXPECT_EQ(RowsAt(address), 1u) << expected;
      EXPECT_EQ(Name(listing::FindSymbol(address, 0, listing::symOsVariables)), expected);
    }
  }
}

struct Lookup {
  int32_t operand;
  // Nonzero asks for the write name where the address has a pair.
  int32_t isWrite;
  // The group bits from which a name may be taken; 0 allows none.
  uint32_t mask;
  const char* expected;  // null: no name
};

TEST(FindSymbol, NamesOperands) {
  const Lookup cases[] = {
      // A register pair: the read name, or the write name for a store.
      {0xD000, 0, listing::symHardwareChips, "M0PF"},
      {0xD000, 1, listing::symHardwareChips, "HPOSP0"},
      {0xD40F, 0, listing::symHardwareChips, "NMIST"},
      {0xD40F, 1, listing::symHardwareChips, "NMIRES"},
      // One row: isWrite changes nothing.
      {0xD015, 0, listing::symHardwareChips, "COLPM3"},
      {0xD015, 1, listing::symHardwareChips, "COLPM3"},
      // The first and the last row.
      {0x0001, 0, listing::symZeroPageLow, "NGFLAG"},
      {0xE48F, 0, listing::symOsRom, "GPDVV"},
      {0xE48F, 1, listing::symOsRom, "GPDVV"},
      // No row there.
      {0x0000, 0, everyBit, nullptr},
      {0x0093, 0, everyBit, nullptr},
      {0xE490, 0, everyBit, nullptr},
      // No operand.
      {0xFFFF, 0, everyBit, nullptr},
      {-1, 0, everyBit, nullptr},
      {-1, 1, everyBit, nullptr},
      // Only the low 16 bits are the address.
      {0x1D000, 0, listing::symHardwareChips, "M0PF"},
      {0x1FFFF, 0, everyBit, nullptr},
      // An offset from a base label.
      {0x0003, 0, listing::symZeroPageLow, "CASINI+1"},
      {0x02B1, 0, listing::symOsVariables, "TABMAP+E"},
      {0xDD8D, 0, listing::symMathRom, "FLD0P"},
      // Groups left out by the default mask, and allowed one by one.
      {0x0080, 0, listing::symDefaultGroups, nullptr},
      {0xD800, 0, listing::symDefaultGroups, nullptr},
      {0x0080, 0, listing::symDefaultGroups | listing::symZeroPageHigh, "LOMEM"},
      {0xD800, 0, listing::symDefaultGroups | listing::symMathRom, "AFP"},
      // The other name of a pair is no way round a disallowed group.
      {0xD000, 1, listing::symAllGroups & ~listing::symHardwareChips, nullptr},
      {0xD000, 0, listing::symAllGroups & ~listing::symHardwareChips, nullptr},
      {0x0001, 0, 0, nullptr},
  };
  for (const Lookup& lookup : cases) {
    // std::hex stays in force for the rest of the message, so the mask is in hex too and an
    // operand of -1 shows as ffffffff.
    SCOPED_TRACE(testing::Message() << std::hex << lookup.operand << " isWrite " << lookup.isWrite << " mask "
                                    << lookup.mask);
    EXPECT_EQ(Name(listing::FindSymbol(lookup.operand, lookup.isWrite, lookup.mask)), Name(lookup.expected));
  }
}

// Every row can be found, including those at the ends of the binary search;
// its own group suffices and every other group is no help.
TEST(FindSymbol, FindsEveryRowByItsOwnGroupOnly) {
  const std::map<int32_t, std::size_t> first = FirstRows();
  for (std::size_t i = 0; i < listing::atariSymbols.size(); ++i) {
    const listing::AtariSymbol& symbol = listing::atariSymbols[i];
    SCOPED_TRACE(symbol.name);
    // At 0xD000, M0PF is the first row and is checked only as a read, HPOSP0 the second and only
    // as a write. A row alone at its address passes both conditions and must be found either way.
    const bool isWriteName = first.at(symbol.address) != i;
    const bool hasWriteName =
        i + 1 < listing::atariSymbols.size() && listing::atariSymbols[i + 1].address == symbol.address;
    const uint32_t own = static_cast<uint32_t>(symbol.category);
    if (!isWriteName) {
      EXPECT_EQ(Name(listing::FindSymbol(symbol.address, 0, own)), symbol.name);
    }
    if (!hasWriteName) {
      EXPECT_EQ(Name(listing::FindSymbol(symbol.address, 1, own)), symbol.name);
    }
    // The complement allows every bit but the row's own, so a name returned here would have got
    // past the group filter.
    EXPECT_EQ(listing::FindSymbol(symbol.address, 0, ~own), nullptr);
    EXPECT_EQ(listing::FindSymbol(symbol.address, 1, ~own), nullptr);
  }
}

TEST(FindSymbol, AddressesWithoutRowsGiveNull) {
  const std::map<int32_t, std::size_t> first = FirstRows();
  // Walks the whole address space, so the gaps between rows are covered as well as both ends.
  for (int32_t address = 0; address < xex::addressSpaceSize; ++address) {
    if (first.count(address) != 0) continue;
    EXPECT_EQ(listing::FindSymbol(address, 0, everyBit), nullptr) << std::hex << address;
    EXPECT_EQ(listing::FindSymbol(address, 1, everyBit), nullptr) << std::hex << address;
  }
}

}  // namespace
