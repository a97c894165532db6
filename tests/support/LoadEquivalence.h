#pragma once
// A model of the Atari DOS loader, to compare load files by what loading them
// does instead of by their bytes: the init calls with the memory each one finds,
// the final memory, the addresses loaded at all and the run address.
//
//   EXPECT_TRUE(LoadEquivalent(original, copy));

#include <gtest/gtest.h>

#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/LoadFileBuilder.h"

inline constexpr std::size_t atariMemorySize = 0x10000;

using AtariMemory = std::vector<uint8_t>;  // atariMemorySize bytes, by address

// The loader calls the word at INITAD after every segment that stored a byte
// of it, before it reads the next segment.
struct InitCall {
  uint16_t address = 0;
  AtariMemory memory;  // as the init routine finds it
};

struct LoadTrace {
  std::string fault;  // empty when the file loaded to its end
  std::vector<InitCall> initCalls;
  AtariMemory memory = AtariMemory(atariMemorySize, 0);  // after the last segment
  std::bitset<atariMemorySize> loaded;                   // stored by some segment
  std::optional<uint16_t> runAddress;                    // the word at RUNAD, if a segment stored a byte of it
};

// Loads a file into zeroed memory, segment by segment in file order; repeated
// $FFFF headers are skipped. A file that does not begin with $FFFF, or ends
// inside a segment's words or data, or gives a last address below the first,
// stops loading there with a fault.
LoadTrace LoadInModel(const Bytes& file);

// Empty when the files are load-equivalent, else the first difference in
// words: the init calls in order (address, then memory), the run address,
// the final memory, the loaded addresses. A file that stops with a fault is
// never equivalent to anything.
std::string LoadDifference(const Bytes& expected, const Bytes& actual);

// For EXPECT_TRUE, with the difference as the failure message.
::testing::AssertionResult LoadEquivalent(const Bytes& expected, const Bytes& actual);
