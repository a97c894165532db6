/*
 * Drives Tolvane over files put in a TempDir and compares what comes back with the expected text,
 * status and files. CheckListing goes through RunOnFile, which fixes the name in.xex, while
 * CheckRun compares the whole directory as well. ListedBytes and DataBytes reach a load file's
 * data from two sides: the printed listing and the file itself.
 */
#include "RunCase.h"

#include <gtest/gtest.h>

#include <cctype>

#include "support/TempDir.h"

Bytes ExampleBytes(const std::string& name) {
  return ReadFileBytes(std::string(TOLVANE_SOURCE_DIR) + "/examples/" + name);
}

void CheckRun(const RunCase& expected) {
  TempDir dir;
  for (const auto& [name, bytes] : expected.inputs) dir.Write(name, bytes);
  const ProgramResult result = RunTolvane(expected.args, dir.path());
  EXPECT_EQ(result.out, expected.out);
  EXPECT_EQ(result.err, expected.err);
  EXPECT_EQ(result.status, expected.status);
  // Whole maps are compared, so a file the case does not list fails it as much as a missing one. A
  // name in both inputs and created expects the created bytes.
  std::map<std::string, Bytes> files = expected.inputs;
  for (const auto& [name, bytes] : expected.created) files[name] = bytes;
  EXPECT_EQ(dir.Files(), files);
}

void CheckListing(const ListingCase& expected) {
  SCOPED_TRACE(expected.title);
  const ProgramResult result = RunOnFile(expected.file, expected.switches);
  bool source = false;
  for (const std::string& option : expected.switches) source = source || option == "-xa" || option == "-xasm";
  EXPECT_EQ(result.out, std::string(source ? ";" : "") + "Binary file:  in.xex\n" + expected.out);
  EXPECT_EQ(result.err, banner);
  EXPECT_EQ(result.status, 0);
}

ProgramResult RunOnFile(const Bytes& file, const std::vector<std::string>& switches) {
  TempDir dir;
  dir.Write("in.xex", file);
  std::vector<std::string> args = switches;
  args.push_back("in.xex");
  return RunTolvane(args, dir.path());
}

void ExpectHintsReadBack(const TempDir& dir, const std::string& fileName) {
  for (const char* syntax : {"-d", "-xa", "-xasm"}) {
    SCOPED_TRACE(syntax);
    const ProgramResult first = RunTolvane({syntax, "-trace", "-infoout", "found.txt", fileName}, dir.path());
    // -trace is left out here, so an equal listing has to come from the hints the first run wrote.
    const ProgramResult second = RunTolvane({syntax, "-info", "found.txt", fileName}, dir.path());
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(second.out, first.out);
    EXPECT_EQ(second.err, first.err);
  }
}

namespace {

int HexValue(char c) { return std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : c - 'A' + 10; }

}  // namespace

Bytes ListedBytes(const std::string& listing) {
  Bytes bytes;
  std::size_t at = 0;
  while (at < listing.size()) {
    const std::size_t end = listing.find('\n', at);
    const std::string line = listing.substr(at, end - at);
    at = end + 1;
    // The shortest line with a byte is like "2000  AD", 8 characters. "Binary file:" also starts
    // with a hex digit but has "ry" where the two blanks belong.
    if (line.size() < 8 || !std::isxdigit(static_cast<unsigned char>(line[0])) || line.compare(4, 2, "  ") != 0) continue;
    for (std::size_t column = 6; column + 1 < line.size() && line[column] != ' '; column += 3)
      bytes.push_back(static_cast<uint8_t>(HexValue(line[column]) << 4 | HexValue(line[column + 1])));
  }
  return bytes;
}

Bytes DataBytes(const Bytes& file) {
  Bytes bytes;
  std::size_t at = 2;
  while (at + 4 <= file.size()) {
    const unsigned first = file[at] | file[at + 1] << 8;
    const unsigned last = file[at + 2] | file[at + 3] << 8;
    at += 4;
    // last is inclusive, and unsigned is wider than 16 bits, so a segment up to $FFFF still ends
    // the loop.
    for (unsigned address = first; address <= last; ++address, ++at) {
      if (address < 0x02E0 || address > 0x02E3) bytes.push_back(file[at]);
    }
  }
  return bytes;
}
