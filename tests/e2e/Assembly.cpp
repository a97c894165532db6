/*
 * Puts a Tolvane listing through a real assembler and judges the file that comes back.
 * AssembleListing writes the listing and its include file into the test's directory, runs the
 * assembler there and gathers both results and back.xex in a RoundTrip. ExpectRoundTrip then
 * checks that record in the order of the work: the listing, the assembler's status, and last the
 * bytes. SameBytes is the strict comparison and, negated, keeps the looser SameLoad from being
 * expected of a file that comes back exactly.
 */
#include "Assembly.h"

#include <cstdio>
#include <filesystem>
#include <string_view>

#include "SameLoad.h"

namespace {

// Enough of a failing run to see the cause, not a whole 64 KiB listing.
constexpr std::size_t shownOutput = 2000;

std::string Head(const std::string& text) {
  return text.size() <= shownOutput ? text : text.substr(0, shownOutput) + "\n...";
}

std::string Hex(unsigned value, int digits) {
  // Room for the dollar sign, six hex digits and the terminator. The digits argument is a minimum
  // width: 10 with 4 digits gives $000A.
  char text[8];
  std::snprintf(text, sizeof text, "$%0*X", digits, value);
  return text;
}

// XASM warns of JMP ($xxFF), whose high byte the 6502 takes from $xx00, and
// then ends with status 1; the file it writes holds the instruction as listed.
bool OnlyWarnsOfIndirectJumps(const RoundTrip& trip) {
  if (std::string_view(trip.assembler.tool) != xasm.tool || trip.assembly.status != 1) return false;
  const std::string_view warning = ") WARNING: ";
  const std::string_view indirect = ") WARNING: Buggy indirect jump";
  std::string_view output = trip.assembly.output;
  while (!output.empty()) {
    const std::size_t end = output.find('\n');
    const std::string_view line = output.substr(0, end);
    if (line.find(warning) != std::string_view::npos && !line.ends_with(indirect)) return false;
    // The last line may lack a line end. Then end is npos, and end + 1 would be 0: nothing would
    // be removed and the loop would not finish.
    output.remove_prefix(end == std::string_view::npos ? output.size() : end + 1);
  }
  return true;
}

}  // namespace

std::string AssemblerName(const ::testing::TestParamInfo<Assembler>& info) { return info.param.tool; }

void PrintTo(const Assembler& assembler, std::ostream* out) { *out << assembler.tool; }

void AssemblerTest::SetUp() {
  if (auto missing = MissingTool(assembler().tool)) {
    // FAIL returns from SetUp, so the skip below is reached only outside CI.
    if (UnderCi()) FAIL() << *missing;
    GTEST_SKIP() << *missing;
  }
}

RoundTrip AssembleListing(const Assembler& assembler, const TempDir& dir, const std::string& fileName,
                          const std::vector<std::string>& switches) {
  std::vector<std::string> args = {assembler.listingSwitch, "-dumps"};
  args.insert(args.end(), switches.begin(), switches.end());
  args.push_back(fileName);
  RoundTrip trip;
  trip.assembler = assembler;
  trip.listing = RunTolvane(args, dir.path());
  dir.WriteText(assembler.sourceFile, trip.listing.out);
  // If the assembler fails and writes nothing, an old back.xex would otherwise be read as its
  // result.
  std::filesystem::remove(dir.File("back.xex"));  // from an earlier round trip in dir
  trip.assembly = RunCommand(assembler.command, dir.path());
  trip.back = dir.Read("back.xex");
  return trip;
}

void ExpectRoundTrip(const Bytes& original, const RoundTrip& trip, BackFile expected) {
  const std::string& source = trip.listing.out;
  EXPECT_EQ(trip.listing.status, 0);
  EXPECT_EQ(source.find("Error:"), std::string::npos) << Head(source);
  const std::string verdict = ";Ok!\n";
  EXPECT_TRUE(source.size() >= verdict.size() &&
              source.compare(source.size() - verdict.size(), verdict.size(), verdict) == 0)
      << "the listing does not end with " << verdict;
  if (!OnlyWarnsOfIndirectJumps(trip)) {
    // Fatal, unlike the checks above: without an assembled file the comparison below would only
    // add noise.
    ASSERT_EQ(trip.assembly.status, 0) << trip.assembler.tool << " rejects the listing:\n"
                                       << Head(trip.assembly.output) << "\nof:\n"
                                       << Head(source);
  }
  if (expected == BackFile::SameBytes) {
    EXPECT_TRUE(SameBytes(original, trip.back));
  } else {
    // Keeps the weaker expectation honest: a case marked SameLoad that comes back exactly has to
    // be changed to SameBytes.
    EXPECT_FALSE(SameBytes(original, trip.back)) << "the file comes back byte for byte: expect that";
    EXPECT_TRUE(SameLoad(original, trip.back));
  }
}

::testing::AssertionResult SameBytes(const Bytes& expected, const Bytes& actual) {
  std::size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  if (at == expected.size() && at == actual.size()) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure();
  failure << "expected " << expected.size() << " bytes, got " << actual.size() << "; ";
  if (at < expected.size() && at < actual.size()) {
    failure << "first difference at offset " << Hex(static_cast<unsigned>(at), 4) << ": " << Hex(expected[at], 2)
            << " expected, " << Hex(actual[at], 2) << " got";
  } else {
    failure << "the shorter is a prefix of the longer";
  }
  return failure;
}
