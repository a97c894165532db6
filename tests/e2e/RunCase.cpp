/*
 * Runs the program in a new temporary directory and compares its streams, exit status and, in
 * CheckRun, the files left behind. The checks are non-fatal, so a single run can report several
 * mismatches. CheckListing gets its result through RunOnFile, while CheckRun and
 * ExpectHintsReadBack start the program themselves.
 */
#include "RunCase.h"

#include <gtest/gtest.h>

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
  // Files in created are laid over the inputs, so a created name equal to an input replaces its
  // bytes. The whole maps are compared, so a stray extra file fails as well as a missing one.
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
    // This run must come first: it writes the found.txt that the second run reads.
    const ProgramResult first = RunTolvane({syntax, "-trace", "-infoout", "found.txt", fileName}, dir.path());
    const ProgramResult second = RunTolvane({syntax, "-info", "found.txt", fileName}, dir.path());
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(second.out, first.out);
    EXPECT_EQ(second.err, first.err);
  }
}
