// Where assembler source has to differ from the plain listing so that it
// assembles back to the same program.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "RunCase.h"
#include "support/TempDir.h"

namespace {

struct SourceCase {
  const char* title;
  Bytes file;
  std::vector<std::string> switches;
  std::string out;  // after the name line
};

const SourceCase cases[] = {
    {"init routine right after INITAD is loaded before the init call",
     LoadFileBuilder().Segment(0x02E2, {0x00, 0x30, 0xEA, 0xEA}), {"-xa", "-dall"},
     "\t\t.WORD\t$FFFF\n"
     ";[0002] ;Init :  3000\n"
     ";Block:  02E4-02E5 (0002)\n"
     "\t\t*=\t$02E0\n\t\t.WORD\t$02E4\n\t\t.WORD\t$02E5\n"
     "\t\tNOP\t\t;02E4  EA          \n"
     "\t\tNOP\t\t;02E5  EA          \n"
     "\n"
     "\t\t.WORD\t$02E2\n\t\t.WORD\t$02E3\n\t\t.WORD\t$3000\n"
     ";\t\tBlock merges with a previous block (unexpected ordering)\n"
     "\n"
     ";Ok!\n"},
    {"the same in XASM", LoadFileBuilder().Segment(0x02E2, {0x00, 0x30, 0xEA}), {"-xasm", "-dall"},
     ";[0002] ;Init :  3000\n"
     ";Block:  02E4-02E4 (0001)\n"
     "\t\tORG\t$02E4\n"
     "\t\tNOP\t\t;02E4  EA          \n"
     "\n"
     "\t\tINI\t$3000\n"
     ";\t\tBlock merges with a previous block (unexpected ordering)\n"
     "\n"
     ";Ok!\n"},
    {"the plain listing keeps the order of the report", LoadFileBuilder().Segment(0x02E2, {0x00, 0x30, 0xEA}), {"-d"},
     "[0002] Init :  3000\n"
     "Block:  02E4-02E4 (0001)\n"
     "02E4  EA          NOP\t\n"
     "\n"
     "\t\tBlock merges with a previous block (unexpected ordering)\n"
     "\n"
     "Ok!\n"},
    {"$0000-$0000 keeps its byte in source", LoadFileBuilder().Segment(0x0000, {0xEA}), {"-xa", "-dall"},
     "\t\t.WORD\t$FFFF\n"
     ";[0002] Block:  0000-0000 (0001)\n"
     "\t\t*=\t$FFFC\n\t\t.WORD\t$0000\n\t\t.WORD\t$0000\n"
     "\t\tNOP\t\t;0000  EA          \n"
     "\n"
     ";Ok!\n"},
    {"$0000-$0000 in the plain listing", LoadFileBuilder().Segment(0x0000, {0xEA}), {"-d"},
     "[0002] Block:  0000-0000 (0001)\nOk!\n"},
    {"hardware registers as data", LoadFileBuilder().Segment(0xD000, {0x01, 0x02}), {"-xasm", "-dall"},
     ";[0002] Block:  D000-D001 (0002)\n"
     "\t\tORG\t$D000\n"
     "\t\tDTA\t$01\t;D000  01          \n"
     "\t\tDTA\t$02\t;D001  02          \n"
     "\n"
     ";Ok!\n"},
    {"hardware registers in the plain listing", LoadFileBuilder().Segment(0xD000, {0x01, 0x02}), {"-d"},
     "[0002] Block:  D000-D001 (0002)\n\nOk!\n"},
    {"origin just above zero wraps", LoadFileBuilder().Segment(0x0002, {0xD0, 0xFC}), {"-xa", "-dall"},
     "\t\t.WORD\t$FFFF\n"
     ";[0002] Block:  0002-0003 (0002)\n"
     "\t\t*=\t$FFFE\n\t\t.WORD\t$0002\n\t\t.WORD\t$0003\n"
     "\t\tBNE\t$0000\t;0002  D0 FC       \n"
     "\n"
     ";Ok!\n"},
};

TEST(AssemblerSource, RestructuredForTheAssembler) {
  for (const SourceCase& c : cases) {
    SCOPED_TRACE(c.title);
    const ProgramResult result = RunOnFile(c.file, c.switches);
    const std::string nameLine = c.switches[0] == "-d" ? "Binary file:  in.xex\n" : ";Binary file:  in.xex\n";
    EXPECT_EQ(result.out, nameLine + c.out);
  }
}

TEST(AssemblerSource, IncludeFileNeverReplacesTheSource) {
  const Bytes source = LoadFileBuilder().Segment(0x2000, {0x60});
  TempDir dir;
  dir.Write("system.inc", source);
  const ProgramResult result = RunTolvane({"-xa", "-dumps", "-s", "system.inc"}, dir.path());
  EXPECT_EQ(result.err, banner + "Refusing to overwrite the source file system.inc\n");
  EXPECT_EQ(result.status, 255);
  EXPECT_EQ(dir.Read("system.inc"), source);
  // The listing is still made.
  EXPECT_EQ(result.out, "system.inc: #include \"system.inc\"\n\t\t.WORD\t$FFFF\n\t\tRTS\t\t;2000  60          \n\n\n;Ok!\n");
}

TEST(AssemblerSource, IncludeFileWithNoNamesIsNotWrittenSoNotRefused) {
  // With every group disallowed, -dumps writes nothing, so a source of that
  // name is no reason to refuse.
  const Bytes source = LoadFileBuilder().Segment(0x2000, {0x60});
  CheckRun({.args = {"-xa", "-dumps", "-disallow_all", "system.inc"},
            .inputs = {{"system.inc", source}},
            .out = ";Binary file:  system.inc\n"
                   "\t\t.WORD\t$FFFF\n"
                   ";[0002] Block:  2000-2000 (0001)\n"
                   "\t\t*=\t$1FFC\n\t\t.WORD\t$2000\n\t\t.WORD\t$2000\n"
                   "\t\tRTS\t\t;2000  60          \n"
                   "\n\n"
                   ";Ok!\n",
            .err = banner});
  CheckRun({.args = {"-xasm", "-dumps", "-dall", "-s", "symbols.asx"},
            .inputs = {{"symbols.asx", source}},
            .out = "symbols.asx: \t\tRTS\t\t;2000  60          \n\n\n;Ok!\n",
            .err = banner});
}

TEST(AssemblerSource, IncludeFileThatCannotBeWritten) {
  TempDir dir;
  dir.Write("in.xex", LoadFileBuilder().Segment(0x2000, {0x60}));
  ASSERT_EQ(::mkdir(dir.File("symbols.asx").c_str(), 0700), 0);
  const ProgramResult result = RunTolvane({"-xasm", "-dumps", "-s", "in.xex"}, dir.path());
  EXPECT_EQ(result.err, banner + "Unable to write file symbols.asx\n");
  EXPECT_EQ(result.status, 255);
}

}  // namespace

namespace {

TEST(AssemblerSource, SourceNameStaysInsideItsComment) {
  // A line end would end the comment; in XA "/*" would open a C comment.
  const Bytes file = LoadFileBuilder().Segment(0x2000, {0x60});
  TempDir dir;
  ASSERT_EQ(::mkdir(dir.File("d").c_str(), 0700), 0);
  dir.Write("d/*x\n.xex", file);
  EXPECT_EQ(RunTolvane({"-xa", "d/*x\n.xex"}, dir.path()).out.substr(0, 25), ";Binary file:  d/?x?.xex\n");
  EXPECT_EQ(RunTolvane({"-xasm", "d/*x\n.xex"}, dir.path()).out.substr(0, 25), ";Binary file:  d/*x?.xex\n");
  EXPECT_EQ(RunTolvane({"-d", "d/*x\n.xex"}, dir.path()).out.substr(0, 24), "Binary file:  d/*x\n.xex\n");
}

}  // namespace
