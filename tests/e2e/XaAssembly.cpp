/*
 * Sends a load file through the disassembler and then the xa assembler, and checks that what comes
 * back matches the original. AssembleListing gathers the results of both programs and the file in
 * an XaRoundTrip, and ExpectRoundTrip judges them from that struct alone. SameBytes makes the
 * exact comparison and words the first mismatch.
 */
#include "XaAssembly.h"

#include <cstdio>

#include "SameLoad.h"

namespace {

// Enough of a failing run to see the cause, not a whole 64 KiB listing.
constexpr std::size_t shownOutput = 2000;

std::string Head(const std::string& text) {
  return text.size() <= shownOutput ? text : text.substr(0, shownOutput) + "\n...";
}

// The digits are a minimum width: 0x1F with 4 digits gives "$001F", and a longer value keeps its
// digits as far as the buffer reaches, six after the dollar sign.
std::string Hex(unsigned value, int digits) {
  char text[8];
  std::snprintf(text, sizeof text, "$%0*X", digits, value);
  return text;
}

}  // namespace

XaRoundTrip AssembleListing(const TempDir& dir, const std::string& fileName, const std::vector<std::string>& switches) {
  std::vector<std::string> args = {"-xa", "-dumps"};
  args.insert(args.end(), switches.begin(), switches.end());
  args.push_back(fileName);
  XaRoundTrip trip;
  trip.listing = RunTolvane(args, dir.path());
  // This has to come before the command below, which reads out.s from the same directory.
  dir.WriteText("out.s", trip.listing.out);
  trip.assembly = RunCommand("xa -M -o back.xex out.s", dir.path());
  trip.back = dir.Read("back.xex");
  return trip;
}

void ExpectRoundTrip(const Bytes& original, const XaRoundTrip& trip, BackFile expected) {
  const std::string& source = trip.listing.out;
  EXPECT_EQ(trip.listing.status, 0);
  EXPECT_EQ(source.find("Error:"), std::string::npos) << Head(source);
  const std::string verdict = ";Ok!\n";
  EXPECT_TRUE(source.size() >= verdict.size() &&
              source.compare(source.size() - verdict.size(), verdict.size(), verdict) == 0)
      << "the listing does not end with " << verdict;
  // This check ends the function, as a comparison with the output of a failed assembly would tell
  // nothing more.
  ASSERT_EQ(trip.assembly.status, 0) << "xa rejects the listing:\n" << Head(trip.assembly.output);
  if (expected == BackFile::SameBytes) {
    EXPECT_TRUE(SameBytes(original, trip.back));
  } else {
    EXPECT_TRUE(SameLoad(original, trip.back));
  }
}

::testing::AssertionResult SameBytes(const Bytes& expected, const Bytes& actual) {
  std::size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  // Reaching both ends together means equal lengths and no difference, which also covers two empty
  // inputs.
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
