// Real programs from the cc65 toolchain, built in the test: Tolvane must find
// them sound, repair them into files that load the same, and list them as XA
// and XASM source that assembles back to the program.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "RunCase.h"
#include "SameLoad.h"
#include "Assembly.h"

namespace {

const char* const helloC = R"(#include <stdio.h>
#include <string.h>

static unsigned char squares[64];
static const char greeting[] = "Hello from cc65";

int main(void) {
  unsigned char i;
  for (i = 0; i < sizeof squares; ++i) squares[i] = (unsigned char)(i * i);
  printf("%s: %u bytes, 9 squared is %u\n", greeting, (unsigned)strlen(greeting), squares[9]);
  return 0;
}
)";

const char* const fibonacciC = R"(#include <stdio.h>

int main(void) {
  static const int table[] = {1, 1, 2, 3, 5, 8, 13, 21};
  unsigned i;
  for (i = 0; i < sizeof table / sizeof table[0]; ++i) printf("%d ", table[i]);
  return 0;
}
)";

// A module constructor: the startup code calls it before main.
const char* const constructorS = R"(        .constructor    colourinit
        .segment        "ONCE"
colourinit:
        lda     #$94
        sta     $02C6           ; COLOR2
        rts
)";

// Three load chunks from the linker: the colour shadows, an init routine in
// page 6 with its init vector, and the main program with its run vector.
const char* const chunksCfg = R"(MEMORY {
    ZP:      file = "", define = yes, start = $0082, size = $007E;
    COLORS:  file = %O, start = $02C4, size = $0005;
    PAGE6:   file = %O, start = $0600, size = $0100;
    MAIN:    file = %O, define = yes, start = $2000, size = $1000;
}
FILES {
    %O: format = atari;
}
FORMATS {
    atari: runad = start, initad = PAGE6: colours;
}
SEGMENTS {
    COLORS:   load = COLORS, type = ro;
    PAGE6:    load = PAGE6,  type = ro;
    CODE:     load = MAIN,   type = ro;
}
)";

const char* const chunksS = R"(        .export         start, colours
        .segment        "COLORS"
        .byte           $28, $CA, $94, $46, $00
        .segment        "PAGE6"
colours:
        lda     #$0F
        sta     $02C5           ; COLOR1
        rts
        .segment        "CODE"
start:  ldx     #$00
loop:   lda     message,x
        beq     done
        sta     $D01A           ; COLBK
        inx
        bne     loop
done:   jmp     done
message:
        .byte   "PAGE SIX", $9B, 0
)";

// The colour shadows and both load vectors in one chunk: the listing splits it.
const char* const vectorsCfg = R"(MEMORY {
    ZP:      file = "", define = yes, start = $0082, size = $007E;
    PAGE6:   file = %O, start = $0600, size = $0100;
    PAGE2:   file = %O, start = $02C4, size = $0020;
    MAIN:    file = %O, define = yes, start = $2000, size = $1000;
}
FILES {
    %O: format = atari;
}
SEGMENTS {
    PAGE6:    load = PAGE6,  type = ro;
    PAGE2:    load = PAGE2,  type = ro;
    CODE:     load = MAIN,   type = ro;
}
)";

const char* const vectorsS = R"(        .segment        "PAGE6"
colours:
        lda     #$0F
        sta     $02C5           ; COLOR1
        rts
        .segment        "PAGE2"
        .byte           $28, $CA, $94, $46, $00     ; COLOR0-COLOR4
        .res            $02E0 - $02C9
        .word           start                       ; RUNAD
        .word           colours                     ; INITAD
        .segment        "CODE"
start:  lda     $D40B           ; VCOUNT
        sta     $D01A           ; COLBK
        jmp     start
)";

struct Cc65Program {
  const char* title;
  std::map<std::string, std::string> sources;
  std::string build;  // leaves prog.xex
  BackFile listing;
};

const Cc65Program ownPrograms[] = {
    {"printf and a static array", {{"hello.c", helloC}}, "cl65 -t atari -O -o prog.xex hello.c", BackFile::SameBytes},
    {"printf and a static array, XL",
     {{"hello.c", helloC}},
     "cl65 -t atarixl -O -o prog.xex hello.c",
     BackFile::SameBytes},
    {"a constructor",
     {{"fib.c", fibonacciC}, {"ctor.s", constructorS}},
     "cl65 -t atari -O -o prog.xex fib.c ctor.s",
     BackFile::SameBytes},
    {"a constructor, XL",
     {{"fib.c", fibonacciC}, {"ctor.s", constructorS}},
     "cl65 -t atarixl -O -o prog.xex fib.c ctor.s",
     BackFile::SameBytes},
    {"the atari-xex linker configuration",
     {{"hello.c", helloC}},
     "cl65 -t atari -C atari-xex.cfg -O -o prog.xex hello.c",
     BackFile::SameBytes},
    {"three load chunks with init and run vectors",
     {{"chunks.cfg", chunksCfg}, {"chunks.s", chunksS}},
     "cl65 -t atari -C chunks.cfg -o prog.xex chunks.s",
     BackFile::SameBytes},
};

// The linker puts both vectors in one chunk with other bytes: the listing
// splits the chunk, and the repaired file moves the run vector to its end.
const Cc65Program vectorsInAChunk = {"vectors in a chunk with the colours",
                                     {{"vectors.cfg", vectorsCfg}, {"vectors.s", vectorsS}},
                                     "cl65 -t atari -C vectors.cfg -o prog.xex vectors.s",
                                     BackFile::SameLoad};

// What Debian ships of cc65's sample programs that build for the Atari, with
// the linker switches of the samples' own makefile, as cl65 takes them.
struct Sample {
  const char* name;
  const char* target;
  const char* linkerSwitches;
};

const Sample samples[] = {
    {"hello", "atari", ""},
    {"ascii", "atari", ""},
    {"sieve", "atari", ""},
    {"gunzip65", "atari", ""},
    {"mousedemo", "atari", ""},
    {"mandelbrot", "atari", "-Wl -D,__RESERVED_MEMORY__=0x2000"},
    {"tgidemo", "atari", "-Wl -D,__RESERVED_MEMORY__=0x2000"},
    {"hello", "atarixl", ""},
    {"sieve", "atarixl", ""},
    {"mandelbrot", "atarixl", "--start-addr 0x4000"},
};

const std::string samplesDir = "/usr/share/cc65/samples";

// Builds the program in dir, leaving prog.xex there; false when it fails.
::testing::AssertionResult Build(const TempDir& dir, const Cc65Program& program) {
  for (const auto& [name, text] : program.sources) dir.WriteText(name, text);
  const CommandResult build = RunCommand(program.build, dir.path());
  if (build.status != 0) return ::testing::AssertionFailure() << build.output;
  return ::testing::AssertionSuccess();
}

// Tolvane finds the program sound and repairs it into a file that loads the same.
void ExpectRepair(const TempDir& dir) {
  const ProgramResult repair = RunTolvane({"prog.xex", "out.xex"}, dir.path());
  EXPECT_EQ(repair.status, 0);
  EXPECT_EQ(repair.out.find("Error:"), std::string::npos) << repair.out;
  const std::string verdict = "Ok!\n";
  EXPECT_TRUE(repair.out.size() >= verdict.size() &&
              repair.out.compare(repair.out.size() - verdict.size(), verdict.size(), verdict) == 0)
      << repair.out;
  // The repaired file proves itself; the test makes sure.
  EXPECT_EQ(repair.err, banner);
  EXPECT_TRUE(SameLoad(dir.Read("prog.xex"), dir.Read("out.xex")));
}

// DOS 2 and atari800 run it: a program at $2000 loads over DUP, as most DOS 2
// programs do, which is no reason to run differently.
void ExpectLoadersRun(const TempDir& dir) {
  const ProgramResult lint = RunTolvane({"-s", "-lint", "prog.xex"}, dir.path());
  EXPECT_EQ(lint.status, 0);
  for (const char* loader : {"dos2", "atari800"}) {
    const std::string line = std::string("\nLoader:  ") + loader + ": runs";
    const std::size_t at = lint.out.find(line);
    ASSERT_NE(at, std::string::npos) << lint.out;
    EXPECT_NE(lint.out[at + line.size()], '-') << lint.out;
  }
}

// The listing, with the default groups and with all of them, untraced and
// traced, assembles back.
void ExpectListing(const Assembler& assembler, const TempDir& dir, BackFile listing) {
  const Bytes program = dir.Read("prog.xex");
  const std::vector<std::vector<std::string>> switchSets = {
      {}, {"-azh", "-amr"}, {"-trace"}, {"-trace", "-azh", "-amr"}};
  for (const std::vector<std::string>& switches : switchSets) {
    SCOPED_TRACE(testing::PrintToString(switches));
    ExpectRoundTrip(program, AssembleListing(assembler, dir, "prog.xex", switches), listing);
  }
  ExpectHintsReadBack(dir, "prog.xex");
}

// The assembler comes from the fixture; cl65 is checked the same way.
class Cc65Programs : public AssemblerTest {
 protected:
  void SetUp() override {
    AssemblerTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (auto missing = MissingTool("cl65")) {
      if (UnderCi()) FAIL() << *missing;
      GTEST_SKIP() << *missing;
    }
  }
};

TEST_P(Cc65Programs, OwnPrograms) {
  for (const Cc65Program& program : ownPrograms) {
    SCOPED_TRACE(program.title);
    TempDir dir;
    ASSERT_TRUE(Build(dir, program));
    ExpectRepair(dir);
    ExpectLoadersRun(dir);
    ExpectListing(assembler(), dir, program.listing);
  }
}

TEST_P(Cc65Programs, VectorsInAChunkListAsTheSameLoad) {
  TempDir dir;
  ASSERT_TRUE(Build(dir, vectorsInAChunk));
  ExpectListing(assembler(), dir, vectorsInAChunk.listing);
}

TEST_P(Cc65Programs, DebianSamples) {
  if (!std::filesystem::is_directory(samplesDir)) GTEST_SKIP() << "no cc65 samples in " << samplesDir;
  int built = 0;
  for (const Sample& sample : samples) {
    const std::string source = samplesDir + "/" + sample.name + ".c";
    if (!std::filesystem::exists(source)) continue;
    SCOPED_TRACE(std::string(sample.name) + " for " + sample.target);
    TempDir dir;
    // Built from a copy: cl65 leaves its object file beside the source.
    std::filesystem::copy_file(source, dir.File("sample.c"));
    const std::string linker = *sample.linkerSwitches != '\0' ? std::string(" ") + sample.linkerSwitches : "";
    const CommandResult build =
        RunCommand("cl65 -t " + std::string(sample.target) + " -O" + linker + " -o prog.xex sample.c", dir.path());
    ASSERT_EQ(build.status, 0) << build.output;
    ExpectRepair(dir);
    ExpectLoadersRun(dir);
    ExpectListing(assembler(), dir, BackFile::SameBytes);
    ++built;
  }
  if (built == 0) GTEST_SKIP() << "none of the Atari samples is in " << samplesDir;
}

// The assembly programs of bench/programs, with the idioms of hand-written
// games that the trace must see through: inline data after a JSR, split
// tables, RTS dispatch, BIT skips, pushed return addresses, text among
// numeric tables.
TEST_P(Cc65Programs, HandWrittenIdioms) {
  const std::filesystem::path programs = std::filesystem::path(TOLVANE_SOURCE_DIR) / "bench" / "programs";
  int built = 0;
  for (const auto& entry : std::filesystem::directory_iterator(programs)) {
    if (entry.path().extension() != ".s") continue;
    SCOPED_TRACE(entry.path().filename().string());
    TempDir dir;
    std::filesystem::copy_file(entry.path(), dir.File("prog.s"));
    const CommandResult build = RunCommand("cl65 -t atari -C atari-asm-xex.cfg -o prog.xex prog.s", dir.path());
    ASSERT_EQ(build.status, 0) << build.output;
    ExpectRepair(dir);
    ExpectLoadersRun(dir);
    ExpectListing(assembler(), dir, BackFile::SameBytes);
    ++built;
  }
  EXPECT_GT(built, 0) << "no assembly programs in " << programs;
}

INSTANTIATE_TEST_SUITE_P(BothAssemblers, Cc65Programs, ::testing::ValuesIn(bothAssemblers), AssemblerName);

}  // namespace
