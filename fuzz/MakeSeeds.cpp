// Writes the seed corpus of the fuzz target into the directory given: load files
// of the shapes the tests use, each under a few command lines (the switch
// bytes that RunFuzzer.cpp reads in front of the load file), and disk images
// of each file system under the command lines that read them.
//
//   MakeSeeds DIR

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "support/AtxWriter.h"
#include "support/DcmWriter.h"
#include "support/DiskImageBuilder.h"
#include "support/LoadFileBuilder.h"
#include "support/ProWriter.h"
#include "support/TapeImageBuilder.h"

namespace {

// The parentheses pick the vector constructor that takes a count and a value. With braces the two
// numbers would become a list of two bytes. The count is cast to an unsigned size, so it must not
// be negative.
Bytes Repeat(int count, uint8_t value) { return Bytes(static_cast<std::size_t>(count), value); }

// A little of everything the disassembler meets: code, illegal opcodes,
// operands cut off at the end, symbols in zero page, OS and hardware.
const Bytes code = {0xA9, 0x00, 0x8D, 0x0A, 0xD4, 0x85, 0x12, 0xAD, 0xE0, 0x02, 0x20, 0x5C, 0xE4,
                    0x6C, 0x0A, 0x00, 0x02, 0xFF, 0x4C, 0x00, 0x20, 0xBD, 0x00, 0xD0, 0xB1, 0x80, 0x60, 0xAD};

// A file's content under the name that becomes the first half of the seed's file name. The name is
// only a view, so it has to point at text that outlives the vector, as the string literals here
// do. Names must differ across Shapes and DiskShapes, since main would otherwise write one seed
// over another.
struct Shape {
  std::string_view name;
  Bytes file;
};

std::vector<Shape> Shapes() {
  std::vector<Shape> shapes;
  // Takes the finished bytes while the temporary builder of the call still exists, so a whole
  // chain of builder calls can be passed as the argument.
  const auto add = [&](std::string_view name, const LoadFileBuilder& file) { shapes.push_back({name, file.bytes()}); };
  add("sound", LoadFileBuilder().Segment(0x2000, code).Run(0x2000));
  add("header-only", LoadFileBuilder());
  add("no-header", LoadFileBuilder().Word(0x2000));
  add("repeated-headers", LoadFileBuilder().Filled(0x2000, 0x40, 0xEA).Header().Header().Segment(0x3000, {0x60}));
  add("header-at-end", LoadFileBuilder().Segment(0x2000, {1, 2, 3, 4}).Header());
  add("odd-ff-tail", LoadFileBuilder().Segment(0x2000, {1, 2, 3, 4}).Raw(Repeat(3, 0xFF)));
  // The four bytes land on the two DOS vectors in one segment: 02E0 gets the run address 0x2000
  // and 02E2 the init address 0x3000, both low byte first. The vectors are set before the code
  // they lead to is loaded.
  add("run-and-init", LoadFileBuilder().Segment(0x02E0, {0x00, 0x20, 0x00, 0x30}).Segment(0x2000, code));
  add("init-groups", LoadFileBuilder().Segment(0x3000, code).Init(0x3000).Segment(0x4000, code).Init(0x4000).Run(0x3000));
  add("second-run", LoadFileBuilder().Run(0x2000).Segment(0x2000, code).Run(0x2001));
  // The vectors arrive a byte at a time: 02E1, then 02E3, then 02E0. The run address 0x2000 is
  // complete only after the third segment, and the low byte of the init address, 02E2, never
  // comes.
  add("partial-vectors", LoadFileBuilder().Segment(0x02E1, {0x20}).Segment(0x02E3, {0x30}).Segment(0x02E0, {0x00}));
  // One block over 0200-02FF that covers both vectors in passing, so the run and init addresses
  // each become 0x2020.
  add("across-vectors", LoadFileBuilder().Filled(0x0200, 0x100, 0x20));
  // Starts two bytes ahead of the vectors and ends two bytes after them: 02E0 holds 0x2000 and
  // 02E2 holds 0x3000, with other bytes of the same segment on either side.
  add("vectors-in-segment", LoadFileBuilder().Segment(0x02DE, {0xEA, 0xEA, 0x00, 0x20, 0x00, 0x30, 0x60, 0x60}));
  add("truncated-start", LoadFileBuilder().Segment(0x2000, code).Raw({0x00}));
  add("truncated-end", LoadFileBuilder().Segment(0x2000, code).Word(0x3000).Raw({0x30}));
  // The range 2000-20FF promises 256 bytes and only 128 follow.
  add("truncated-data", LoadFileBuilder().RawSegment(0x2000, 0x20FF, Repeat(0x80, 0xEA)));
  add("invalid-range", LoadFileBuilder().RawSegment(0x2000, 0x1FFF, Repeat(16, 0)));
  add("invalid-length", LoadFileBuilder().RawSegment(0x2000, 0x1000, {1}));
  add("garbage-fill", LoadFileBuilder().Segment(0x2000, code).Raw(Repeat(16, 0x1A)));
  // The first segment's start, its end and its single data byte are all made of 0x1A, so a real
  // segment looks like fill. Only the long segment after it tells the two apart.
  add("fill-far-from-end", LoadFileBuilder().Segment(0x1A1A, {0x1A}).Filled(0x3000, 0x4F7, 0xEA));
  add("zero-zero", LoadFileBuilder().Segment(0x0000, {0x00}).Segment(0x2000, code));
  // Loads a byte into the hardware register D301, then puts a lone RTS over the first byte of the
  // code at 2000. The init call therefore meets the later byte and not the code loaded first.
  add("hardware", LoadFileBuilder().Segment(0x2000, code).Segment(0xD301, {0xFE}).Segment(0x2000, {0x60}).Init(0x2000));
  // Both segments cross an edge of the hardware page range: the first covers CF00-D0FF and so
  // passes D000, the second covers D7FF-D800.
  add("hardware-across", LoadFileBuilder().Filled(0xCF00, 0x200, 0x00).Segment(0xD7FF, {1, 2}));
  // The largest range there is: its length of 0x10000 does not fit in 16 bits, where end - start +
  // 1 would come to 0.
  add("whole-space", LoadFileBuilder().RawSegment(0x0000, 0xFFFF, Repeat(0x10000, 0x60)));
  add("whole-space-short", LoadFileBuilder().RawSegment(0x0000, 0xFFFF, {1, 2, 3, 4}));
  // FFFE-FFFF followed by 0000-0001. The two are neighbours only if an address is allowed to wrap
  // past FFFF.
  add("top-of-memory", LoadFileBuilder().Segment(0xFFFE, {0x00, 0x20}).Segment(0x0000, {0x01, 0x02}));
  // Three blocks that touch without overlapping: 2020-203F goes on the end of 2000-201F, and
  // 1FE0-1FFF goes in front of it.
  add("adjoining", LoadFileBuilder().Filled(0x2000, 0x20, 0xEA).Filled(0x2020, 0x20, 0xEA).Filled(0x1FE0, 0x20, 0xEA));
  // Each way to overlap 2000-203F in turn: 2010-201F lies inside it, 2030-206F runs over its end,
  // and 1FF0-207F covers all that came before.
  add("overlapping",
      LoadFileBuilder().Filled(0x2000, 0x40, 0xEA).Filled(0x2010, 0x10, 0x60).Filled(0x2030, 0x40, 0xA9).Filled(0x1FF0, 0x90, 0x00));
  // Blocks at 1000-100F and 1200-120F, then one of 0x1F0 bytes that fills 1010-11FF exactly and
  // joins the two into one.
  add("grows-once", LoadFileBuilder().Filled(0x1000, 0x10, 1).Filled(0x1200, 0x10, 2).Filled(0x1010, 0x1F0, 3));
  // Gaps of different sizes: 0500-050E is 15 bytes and C010-C014 is 5, while 0300-03FF touches
  // 0400 with none. The 15 lies just under the -gaps value of 0x10 that some of the command lines
  // give.
  add("gap-fill", LoadFileBuilder().Filled(0x0400, 0x100, 1).Filled(0x050F, 0xF1, 2).Filled(0x0300, 0x100, 3).Filled(0xC000, 0x10, 4).Filled(0xC015, 0x10, 5));
  // The first block, 02E4-02FF, begins right behind the init vector at 02E2-02E3, so the vectors
  // written later join its front.
  add("vector-joins-early",
      LoadFileBuilder().Filled(0x02E4, 0x1C, 0).Segment(0x3000, code).Init(0x3000).Run(0x3000));
  LoadFileBuilder everyOther;
  // 256 segments of one byte at 1000, 1002 and so on up to 11FE, each a byte away from the next,
  // so that none can be merged.
  for (uint16_t address = 0x1000; address < 0x1200; address += 2) everyOther.Segment(address, {0xEA});
  // Another 64 segments on the last address used above, each replacing the byte before it.
  for (int repeat = 0; repeat < 64; ++repeat) everyOther.Segment(0x11FE, {0x60});
  add("every-other-address", everyOther);
  LoadFileBuilder alternating;
  // 32 rounds of the same code at the same address, each with its own init call, so every round
  // loads over memory that was already run.
  for (int group = 0; group < 32; ++group) alternating.Segment(0x2000, code).Init(0x2000);
  add("alternating-init", alternating);
  // Init routines that bank the OS ROM out, fill after a complete program, and
  // the executables that are not DOS 2 load files.
  add("portb-init", LoadFileBuilder().Segment(0x2000, {0x78, 0xA9, 0xFE, 0x8D, 0x01, 0xD3, 0x60}).Init(0x2000)
                        .Segment(0xC000, code).Run(0xC000));
  add("padded", LoadFileBuilder().Segment(0x2000, code).Run(0x2000).Raw(Repeat(123, 0)));
  // A loop that copies the code after it to page 6 and jumps there, as an
  // init routine and as the program.
  const Bytes copyLoop = {0xA2, 0x00, 0xBD, 0x10, 0x20, 0x9D, 0x00, 0x06, 0xE8, 0xE0, 0x11, 0xD0, 0xF5, 0x4C, 0x00, 0x06,
                          0xA9, 0x94, 0x8D, 0xC6, 0x02, 0x20, 0x0B, 0x06, 0x4C, 0x08, 0x06, 0xA2, 0x03, 0xCA, 0xD0, 0xFD,
                          0x60};
  // The loop copies 0x11 bytes from 2010 to 0600 and jumps there. In the init call the copied code
  // ends in a jump to itself at 0608. The segment at 2010 then replaces the first byte to be
  // copied with an RTS, so the same loop, started as the program, copies code that returns at
  // once.
  add("copy-loop", LoadFileBuilder().Segment(0x2000, copyLoop).Init(0x2000).Segment(0x2010, {0x60}).Run(0x2000));
  // Built without the usual header, as the file opens with a block word of its own. The length
  // 0x001C is the size of the code bytes, 28, and must change along with them. The second block
  // states a length of 0x0100 but has no data after it.
  add("sdx", LoadFileBuilder(false).Word(0xFFFE).Raw({0x01, 0x00}).Word(0x0000).Word(0x001C).Raw(code)
                 .Word(0xFFFE).Raw({0x02, 0x80}).Word(0x0000).Word(0x0100)
                 .Word(0xFFFD).Raw({0x01}).Word(0x0002).Raw({0xFC, 0x01})
                 .Word(0xFFFB).Raw({'P', 'R', 'I', 'N', 'T', 'F', ' ', ' '}).Word(0x0001).Raw({0x01})
                 .Word(0xFFFC).Raw({0x01}).Word(0x0000).Raw({'S', 'T', 'A', 'R', 'T', ' ', ' ', ' '})
                 .Word(0xFFFA).Word(0x02E0).Word(0x02E1).Word(0x0000));
  add("sdx-cut", LoadFileBuilder(false).Word(0xFFFA).Word(0x2000).Word(0x20FF).Raw(code));
  // Behind the header, the words 0000 and 0005 also read as a plain segment 0000-0005, and exactly
  // six bytes follow them. The file can thus be taken for a DOS load file until the block words
  // further on.
  add("mads", LoadFileBuilder().Word(0x0000).Word(0x0005).Raw({'M', 'R', 0x00, 0x00, 0x06, 0x60})
                  .Word(0xFFEF).Raw({'>'}).Word(0x0001).Word(0x0004).Raw({0x00})
                  .Word(0xFFEE).Raw({'W'}).Word(0x0001).Word(0x0004).Raw({'H', 'E', 'L', 'P'}).Word(0x0001)
                  .Word(0xFFED).Word(0x0001).Raw({'W', 'V'}).Word(0x0004).Raw({'M', 'A', 'I', 'N'}).Word(0x0000));
  return shapes;
}

// The switch bytes of a few command lines, without the length of the hints,
// which follow them.
using Switches = std::array<uint8_t, 11>;
// The first 11 bytes of a fuzz input as RunFuzzer.cpp decodes them. WriteSeed adds the twelfth,
// the hints length, from the size of the hints, so the two files must agree on these counts and on
// the meaning of each bit.
struct CommandLine {
  std::string_view name;
  Switches bytes;
  std::string_view hints;
};
// Every item of the hints file, for addresses the shapes load.
constexpr std::string_view hintItems =
    "code 2000-2003 ; a comment\n"
    "data $2004-$2005\n"
    "text 2006-2009\n"
    "words 200A-200D\n"
    "screen 200E-200F\n"
    "entry 2010\n"
    "inline 2010 zero\n"
    "label 2000 Start\n"
    "comment 2000 the start\n"
    "comment 2006 text ; and its end\n"
    "at init 1: code 2000-2003\n";
// This checks the longest text only. Hints written straight into the table have to stay under 256
// bytes as well, because WriteSeed narrows their size to one byte.
static_assert(hintItems.size() < 256, "the hints length is one byte");
// To read a row, take compare-byte-changed: byte 7 is 0x85, whose bits 0-1 are 1, for -compare
// with the source first, bit 2 is set, for one changed byte, and bits 3-7 are 16, for a place
// 16/32 into the file. The array size is written out, so it has to grow with each new row. With
// too large a size the spare rows would be empty, with no name.
constexpr std::array<CommandLine, 38> commandLines{{
    {"plain", {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, ""},
    {"silent-dest", {0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, ""},
    {"d-gaps", {0x21, 0x01, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, ""},
    {"xa-dumps-split", {0x1A, 0x01, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, ""},
    {"xasm-dumps-aliases", {0x53, 0x20, 0x00, 0x00, 0x05, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00}, ""},
    {"xa-silent-gaps-text", {0xA6, 0x91, 0x02, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00}, ""},
    {"split-into-source", {0x08, 0x0B, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, ""},
    {"d-gaps-ffff", {0x21, 0x40, 0xFF, 0xFF, 0x22, 0x11, 0x00, 0x00, 0x00, 0x00, 0x00}, ""},
    {"silent-dashes-absolute", {0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00}, ""},
    {"compare-byte-changed", {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x85, 0x00, 0x00, 0x00}, ""},
    {"compare-cut-short", {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC2, 0x00, 0x00, 0x00}, ""},
    {"compare-reversed-last-part", {0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFE, 0x00, 0x00, 0x00}, ""},
    {"compare-with-dest", {0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x04, 0x45, 0x00, 0x00, 0x00}, ""},
    {"fingerprint", {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00}, ""},
    {"xa-lint", {0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00}, ""},
    {"batch-lint-dir", {0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x45, 0x00, 0x00}, ""},
    {"batch-json-jobs", {0x00, 0x07, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x4B, 0x03, 0x00}, ""},
    {"json-gaps", {0x20, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00}, ""},
    {"batch-names-by-nul", {0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x31, 0x00, 0x00}, ""},
    {"batch-split-jobs-text", {0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x09, 0x82, 0x00}, ""},
    {"trace", {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}, ""},
    {"trace-xa-info-infoout", {0x12, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07}, hintItems},
    {"trace-xasm-info-errors", {0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03}, "label 2000 lda\ncode 2000-1000\ncomment 2000 a\\\n"},
    {"trace-infoout-over-source", {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x15}, ""},
    {"html", {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20}, ""},
    {"html-d-info-dest", {0x01, 0x01, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x26}, hintItems},
    {"html-over-dest", {0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xA0}, ""},
    {"html-batch", {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x20}, ""},
    // Symbol files of ld65 -Ln, xasm /t and xa -l read by -labels, the names written by -labelsout.
    {"labels-ld65-xa", {0x02, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
     "al 002000 .start\nal 002004 ._data\nal 000080 .zp\nal 000002 .__CODE_SIZE__\n"},
    {"labels-xasm-d", {0x01, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
     "Label table:\n        2000 START\nn       2004 DATA\n"},
    {"labels-xa-html", {0x03, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20},
     "start, 0x2000, 0, 0x0000\nlda, 0x2004, 0, 0x0000\n"},
    {"compare-alldiffs", {0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x00, 0x85, 0x00, 0x00, 0x00}, ""},
    {"batch-names-nul-forced", {0x00, 0x01, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x11, 0x00, 0x00}, ""},
    {"batch-lint-strict", {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x04, 0x00}, ""},
    {"lint-strict", {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x04, 0x00}, ""},
    // Code said to run elsewhere, in the memory at the end and at an init call.
    {"trace-runs-info-infoout", {0x12, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07},
     "runs 2010-201B at 0600\nruns 2004-2009 at $0700\n"},
    {"html-runs-at-init", {0x01, 0x01, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x26},
     "at init 1: runs 2000-2003 at C000\nentry 2000\n"},
    // Two names for one address: the second label's, or the error.
    {"trace-second-label-infoout", {0x12, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07},
     "label 2000 Start\nlabel 2000 Main\nat init 1: label 2004 Stage\nlabel 2004 Other\n"},
}};

// Disk images, small where the file system allows: the DOS 2 family needs
// its directory at sector 361.
std::vector<Shape> DiskShapes() {
  const Bytes program = LoadFileBuilder().Segment(0x2000, code).Init(0x2000).Run(0x2000);
  // A load file that ends early inside the disk image: its range promises 256 bytes and 128 are
  // there.
  const Bytes cut = LoadFileBuilder().RawSegment(0x2000, 0x20FF, Repeat(0x80, 0xEA));
  // 0x9B is the end of line in Atari text.
  const Bytes text = {'1', '0', ' ', 'R', 'E', 'M', 0x9B};
  std::vector<Shape> shapes;
  // Builds the same set of files for each DOS 2 relative. AUTORUN.SYS and SUB/GAME.COM are names
  // that RunFuzzer.cpp asks for by path when bit 7 of byte 6 is set, so renaming them here would
  // leave those lookups without a match.
  const auto dos = [&](Dos2Disk::Kind kind, uint16_t sectorSize, uint32_t sectors, bool subdirectory) {
    Dos2Disk disk(kind, sectorSize, sectors);
    disk.AddFile("AUTORUN.SYS", program);
    disk.AddFile("README.TXT", text);
    if (subdirectory) disk.BeginDirectory("SUB");
    disk.AddFile("GAME.COM", Join({program, program}));
    disk.AddFile("CUT.COM", cut, 0x40);
    return disk.Build();
  };
  shapes.push_back({"dos2s", dos(Dos2Disk::Kind::Dos2, 128, 400, false).Atr()});
  shapes.push_back({"dos2d-physical", dos(Dos2Disk::Kind::Dos2, 256, 400, false).Atr(BootLayout::Physical)});
  shapes.push_back({"dos2d-sio2pc", dos(Dos2Disk::Kind::Dos2, 256, 400, false).Atr(BootLayout::Sio2pc)});
  shapes.push_back({"dos25", dos(Dos2Disk::Kind::Dos25, 128, 1040, false).Atr()});
  shapes.push_back({"mydos", dos(Dos2Disk::Kind::MyDos, 128, 400, true).Atr()});
  DiskBuilder damaged = dos(Dos2Disk::Kind::MyDos, 128, 400, true);
  // Byte 126 is the low byte of the link to the next sector, so sector 5 now leads back to sector
  // 4.
  damaged.Sector(5)[126] = 4;    // a loop
  // Sector 360 holds the map of free sectors, from byte 10 on, one bit for each sector and set
  // when free. This byte covers sectors 0 to 7, which include the first file sectors.
  damaged.Sector(360)[10] = 0xFF;  // used sectors marked free
  shapes.push_back({"mydos-damaged", damaged.Atr()});
  // Damaged disks: cut short, a header of the wrong sector size, a SpartaDOS
  // root directory beyond the disk, and 16-bit links into another file.
  const DiskBuilder full = dos(Dos2Disk::Kind::Dos2, 128, 720, false);
  const Bytes fullAtr = full.Atr();
  // Keeps the 16-byte ATR header and sectors 1 to 380. The directory at 361 to 368 survives, so
  // its entries can still name files whose sectors are gone.
  Bytes shortened(fullAtr.begin(), fullAtr.begin() + 16 + 380 * 128);
  // Sectors count from 1, so sector 4 starts at 16 + 3 * 128 = 400. The link has ten bits: 500
  // becomes 1 here and 0xF4 in the next byte. The upper six bits of this byte are the file number,
  // which becomes 0.
  shortened[16 + 3 * 128 + 125] = 500 >> 8;  // sector 4 links on to sector 500, past the cut
  shortened[16 + 3 * 128 + 126] = 500 & 0xFF;
  shapes.push_back({"dos2s-cut", shortened});
  const Bytes fullData = full.SectorData();
  // The header claims 256-byte sectors over data that was laid out in sectors of 128.
  shapes.push_back({"dos2s-header-256", Join({AtrHeader(static_cast<uint32_t>(fullData.size()), 256), fullData})});
  Dos2Disk wide(Dos2Disk::Kind::MyDos, 128, 1023);
  const std::vector<uint32_t> first = wide.AddFile("A.COM", Join({program, program}), 0x46);
  const std::vector<uint32_t> second = wide.AddFile("B.COM", program, 0x46);
  DiskBuilder crossed = wide.Build();
  // Joins the first sector of A.COM to the first sector of B.COM, high byte first. A 16-bit link
  // fills both bytes and leaves no room for a file number that would show the chain has entered
  // another file.
  crossed.Sector(first[0])[125] = static_cast<uint8_t>(second[0] >> 8);
  crossed.Sector(first[0])[126] = static_cast<uint8_t>(second[0]);
  shapes.push_back({"mydos-crossed", crossed.Atr()});
  SpartaDisk sparta(128, 64);
  sparta.AddFile("AUTORUN.SYS", program);
  sparta.BeginDirectory("SUB");
  sparta.AddFile("GAME.COM", Join({program, program, program}));
  sparta.EndDirectory();
  sparta.AddFile("README.TXT", text, 0x09);
  const DiskBuilder spartaDisk = sparta.Build();
  shapes.push_back({"sparta", spartaDisk.Atr()});
  // A copy, because the sound disk is needed again for the gzip shape below.
  DiskBuilder rootBeyond = spartaDisk;
  // The sector number is stored low byte first: 0x1388 is 5000, on a disk of 64 sectors.
  rootBeyond.Sector(1)[9] = 0x88;  // sector 5000
  rootBeyond.Sector(1)[10] = 0x13;
  rootBeyond.Sector(1)[31] = 0x80;
  shapes.push_back({"sparta-root-beyond", rootBeyond.Atr()});
  SpartaDisk large(512, 24);
  large.AddFile("GAME.COM", program);
  shapes.push_back({"sparta-512", large.Build().Atr()});
  DiskBuilder boot(128, 8);
  // A boot header of six bytes: flags 0, two sectors, load address 0x0700, init address 0x0706.
  // The RTS behind it sits at exactly 0x0706. The 7 and 121 bytes make up one sector of 128.
  boot.Sector(1) = Join({Bytes{0x00, 0x02, 0x00, 0x07, 0x06, 0x07, 0x60}, Repeat(121, 0)});
  shapes.push_back({"boot", boot.Atr()});
  // ImageName looks for the names "xfd" and "gzip" to choose the image's file name, so these two
  // must not be renamed here alone.
  shapes.push_back({"xfd", dos(Dos2Disk::Kind::Dos2, 128, 400, false).Xfd()});
  shapes.push_back({"gzip", Gzip(spartaDisk.Atr())});
  // Tapes, known by their content whatever the name: a boot file and load
  // files, one with a damaged checksum, turbo chunks, and one cut off.
  const Bytes bootFile = Join({BootHeader(2, 0x0700, 0x0706), Repeat(250, 0x60)});
  // Not const, since the next two shapes are made by changing this one step by step. Each
  // push_back stores a copy of the state so far.
  Bytes tape = TapeBuilder().Baud(600).File(bootFile).File(program).Chunk("pwmd", 0x2010, Repeat(20, 0x55)).File(cut);
  shapes.push_back({"tape", tape});
  // The chunks ahead of the records take 8 + 17 + 8 = 33 bytes, and four records of 8 + 132 bytes
  // take 560. Offset 663 is therefore 70 bytes into the fifth record, among its data, and the
  // flipped bit no longer agrees with the stored checksum. Another order of builder calls above
  // would move this place.
  tape.at(8 + 17 + 8 + 4 * (8 + 132) + 70) ^= 0x01;
  shapes.push_back({"tape-checksum", tape});
  // Cuts the tape that already has the flipped bit, so this shape carries both kinds of damage.
  tape.resize(tape.size() - 100);
  shapes.push_back({"tape-cut", tape});
  // DOS 2 lets two files have one name; -extract writes both.
  Dos2Disk twice(Dos2Disk::Kind::Dos2, 128, 400);
  twice.AddFile("GAME.COM", program);
  twice.AddFile("GAME.COM", cut);
  shapes.push_back({"dos2-twice", twice.Build().Atr()});
  // DCM archives in each density, and each of their faults.
  const DiskBuilder single = dos(Dos2Disk::Kind::Dos2, 128, 720, false);
  const DiskBuilder dual = dos(Dos2Disk::Kind::Dos2, 256, 720, false);
  const DiskBuilder enhanced = dos(Dos2Disk::Kind::Dos25, 128, 1040, false);
  DcmWriter singleDcm(single);
  // Gives sectors 5 to 8 a record type each, all different, in place of the writer's own choice.
  singleDcm.Force(5, 0x41).Force(6, 0x44).Force(7, 0x46).Force(8, 0x47);
  const Bytes dcm = singleDcm.Single();
  shapes.push_back({"dcm", dcm});
  shapes.push_back({"dcm-double", DcmWriter(dual).PassSize(1500).Single()});
  shapes.push_back({"dcm-enhanced", DcmWriter(enhanced).Single()});
  // Small passes spread over several files. The shapes below use them joined end to end as one
  // file, and the first alone, with the rest of the disk absent.
  const std::vector<Bytes> parts = DcmWriter(single).PassSize(600).Split();
  Bytes joined;
  for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  shapes.push_back({"dcm-split", joined});
  shapes.push_back({"dcm-split-part", parts.front()});
  shapes.push_back({"dcm-cut", Bytes(dcm.begin(), dcm.begin() + static_cast<std::ptrdiff_t>(dcm.size() / 2))});
  // Takes the bytes by value, so the sound image stays as it was for the next shape. The index is
  // not checked and must lie within the image.
  const auto changed = [](Bytes bytes, std::size_t at, uint8_t value) {
    bytes[at] = value;
    return bytes;
  };
  shapes.push_back({"dcm-record", changed(dcm, 4, 0x4F)});
  shapes.push_back({"dcm-density", changed(dcm, 1, 0xE1)});
  shapes.push_back({"dcm-altirra", changed(DcmWriter(enhanced).PassSize(0xFFFF).Single(), 1, 0xA0)});
  // ATX images with copies, weak bits and missing sectors, and their damage.
  AtxWriter protectedDisk(single);
  // Sector 4 gets a second copy with other data and sector 361 one with the same data, so that
  // copies which differ and copies which agree both occur. Sectors 5, 6 and 7 get one fault each:
  // a bad checksum, weak bytes, and absence.
  protectedDisk.AddCopy(4, Repeat(128, 0x55)).Status(5, AtxWriter::crcError).Weak(6, 20).Remove(7).AddCopy(361, single.Sector(361));
  const Bytes atx = protectedDisk.Build();
  shapes.push_back({"atx", atx});
  shapes.push_back({"atx-double", AtxWriter(dual).Build()});
  shapes.push_back({"atx-enhanced", AtxWriter(enhanced).Reversed(1).Build()});
  shapes.push_back({"atx-cut", Bytes(atx.begin(), atx.begin() + 3000)});
  // 48 bytes of file header and 32 of track header put offset 80 at the size of the first chunk,
  // whose low byte is replaced.
  shapes.push_back({"atx-chunk", changed(atx, 48 + 32, 0xF0)});
  // Past the chunk's header of 8 bytes, byte 6 of the first sector entry belongs to the offset of
  // the sector's data. 0x7F there moves it by about eight million bytes, far beyond the image.
  shapes.push_back({"atx-data", changed(atx, 48 + 32 + 8 + 6, 0x7F)});
  // PRO images with phantoms, and their damage.
  ProWriter phantoms(single);
  // Sector 4 has a phantom equal to itself and sector 5 one that differs. Sectors 6 and 7 carry
  // two different error states.
  phantoms.AddPhantom(4, single.Sector(4)).AddPhantom(5, Repeat(128, 1)).Status(6, ProWriter::crcError).Status(7, ProWriter::notFound);
  const Bytes pro = phantoms.Build();
  shapes.push_back({"pro", pro});
  shapes.push_back({"pro-2", ProWriter(enhanced, '2').Build()});
  // After the 16-byte header each sector takes 140 bytes, 12 of header and 128 of data. Offset 443
  // is byte 7 in the header of sector 4, set to 9 in an image that was given just two phantoms.
  shapes.push_back({"pro-phantom", changed(pro, 16 + 3 * 140 + 7, 9)});
  shapes.push_back({"pro-sectors", changed(pro, 6, 0x30)});
  return shapes;
}

// The command lines a disk image is read under, by the name its shape needs.
struct DiskLine {
  std::string_view name;
  // The same type as Switches, so that main can copy it into a CommandLine. Disk images are read
  // without hints.
  std::array<uint8_t, 11> bytes;
};
// Bit 3 of byte 6 is set in every row and marks the file as a disk image. Bits 4 and 5 stay clear
// here because main adds them for each shape: 0x48 with the 0x20 of the gzip shape becomes 0x68.
constexpr std::array<DiskLine, 5> diskLines{{
    {"disk-batch", {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x01, 0x00, 0x00}},
    {"disk-json-lint-extract", {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x48, 0x00, 0x07, 0x00, 0x00}},
    {"disk-names", {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x88, 0x00, 0x05, 0x00, 0x00}},
    {"disk-jobs-extract", {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x48, 0x00, 0x09, 0x03, 0x00}},
    {"disk-alone", {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00}},
}};

// The name bits of byte 6 for a shape: in.atr, in.xfd or in.atr.gz.
uint8_t ImageName(std::string_view shape) { return shape == "xfd" ? 0x10 : shape == "gzip" ? 0x20 : 0x00; }

// Writes the layout that the fuzz target reads: 11 switch bytes, the hints length, the hints, then
// the file. The first short write stops the chain, and the result is false if opening, a write or
// closing failed.
bool WriteSeed(const std::string& path, const CommandLine& line, const Bytes& file) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  const auto hintsSize = static_cast<uint8_t>(line.hints.size());
  const bool written = std::fwrite(line.bytes.data(), 1, line.bytes.size(), out) == line.bytes.size() &&
                       std::fwrite(&hintsSize, 1, 1, out) == 1 &&
                       std::fwrite(line.hints.data(), 1, hintsSize, out) == hintsSize &&
                       std::fwrite(file.data(), 1, file.size(), out) == file.size();
  // Closing comes first in the condition so that it happens even after a failed write. It can also
  // fail by itself, when buffered bytes do not reach the disk.
  return std::fclose(out) == 0 && written;
}

}  // namespace

// Pairs each disk shape with each disk line, then each load file with each command line, and names
// the seed SHAPE.LINE in the directory given. That directory must exist, as nothing here creates
// it. Returns 2 for a wrong call and 1 at the first seed that cannot be written, leaving the
// earlier ones in place.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: MakeSeeds DIR\n");
    return 2;
  }
  for (const Shape& shape : DiskShapes()) {
    for (const DiskLine& line : diskLines) {
      CommandLine command{line.name, line.bytes, ""};
      // Changes the local copy of the line, so the name bits of one shape do not carry over to the
      // next.
      command.bytes[6] |= ImageName(shape.name);
      const std::string path = std::string(argv[1]) + "/" + std::string(shape.name) + "." + std::string(line.name);
      if (!WriteSeed(path, command, shape.file)) {
        std::perror(path.c_str());
        return 1;
      }
    }
  }
  const std::vector<Shape> shapes = Shapes();
  for (const Shape& shape : shapes) {
    for (const CommandLine& line : commandLines) {
      // The whole address space once is enough: it is the slowest seed.
      if (shape.name == "whole-space" && line.name != "xa-dumps-split") continue;
      const std::string path = std::string(argv[1]) + "/" + std::string(shape.name) + "." + std::string(line.name);
      if (!WriteSeed(path, line, shape.file)) {
        std::perror(path.c_str());
        return 1;
      }
    }
  }
  return 0;
}
