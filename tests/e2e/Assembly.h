#pragma once
// Tolvane's assembler source put through the real assemblers: the source of
// -xa must assemble with xa -M, the source of -xasm with XASM, and each must
// give back the load file it was made from.
//
//   using Listing = AssemblerTest;
//   TEST_P(Listing, AssemblesBack) { ... AssembleListing(assembler(), dir, "in.xex", {}) ... }
//   INSTANTIATE_TEST_SUITE_P(BothAssemblers, Listing, ::testing::ValuesIn(bothAssemblers), AssemblerName);

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "support/ExternalTool.h"
#include "support/LoadFileBuilder.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

struct Assembler {
  const char* tool;           // on PATH; also the name of the test
  const char* listingSwitch;  // the switch that makes Tolvane write its source
  const char* sourceFile;
  const char* command;        // assembles sourceFile into back.xex
};

inline constexpr Assembler xa = {"xa", "-xa", "out.s", "xa -M -o back.xex out.s"};
inline constexpr Assembler xasm = {"xasm", "-xasm", "out.asx", "xasm out.asx /q /o:back.xex"};

inline constexpr Assembler bothAssemblers[] = {xa, xasm};
// The name of a test's instance, and the parameter in messages: the tool.
std::string AssemblerName(const ::testing::TestParamInfo<Assembler>& info);
void PrintTo(const Assembler& assembler, std::ostream* out);

// A test over both assemblers: it skips when the assembler is not on PATH,
// and fails under CI.
class AssemblerTest : public ::testing::TestWithParam<Assembler> {
 protected:
  void SetUp() override;
  static const Assembler& assembler() { return GetParam(); }
  static bool IsXasm() { return std::string_view(GetParam().tool) == xasm.tool; }
};

struct RoundTrip {
  Assembler assembler;
  ProgramResult listing;   // Tolvane -xa -dumps or -xasm -dumps; its standard output is the source
  CommandResult assembly;  // the assembler run on it
  Bytes back;              // the file the assembler wrote
};

// In dir, which holds the load file fileName: writes Tolvane's source of it
// (with the extra switches), the include file beside it, and assembles it.
RoundTrip AssembleListing(const Assembler& assembler, const TempDir& dir, const std::string& fileName,
                          const std::vector<std::string>& switches);

// A segment that holds a vector and other bytes is split in the listing, and
// XASM leaves out some repeated headers: such a file comes back only as the
// same load.
enum class BackFile { SameBytes, SameLoad };

// The listing reports a sound file, the assembler takes it, and the file
// comes back: byte for byte, or the same load with other bytes. XASM may warn
// of JMP ($xxFF), and only of that.
void ExpectRoundTrip(const Bytes& original, const RoundTrip& trip, BackFile expected);

// Byte for byte, naming the first difference rather than printing both files.
::testing::AssertionResult SameBytes(const Bytes& expected, const Bytes& actual);
