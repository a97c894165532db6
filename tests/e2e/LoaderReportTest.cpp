// What -batch and -lint say of the loaders, of fill after a complete program,
// and of SpartaDOS X and MADS relocatable executables, and what the report of
// one file adds for them.

#include <gtest/gtest.h>

#include <string>

#include "RunCase.h"

namespace {

// Expected on standard error when a single file is reported. The -batch runs below expect only the
// summary line there, so none of them puts this in front of it.
const std::string banner = "Tolvane v2.71\n";
// One RTS opcode, the shortest code a segment can hold: its start and end addresses are then
// equal.
const Bytes rts = {0x60};

// Builds the closing line of a -batch run. The counts for warnings and unreadable files are fixed
// at 0, so a run that expects a warning has to spell out the whole line itself, as the PORTB test
// does.
std::string Summary(int files, int sound, int faulty, int notLoad) {
  return "Files: " + std::to_string(files) + ", sound: " + std::to_string(sound) +
         ", with warnings: 0, faulty: " + std::to_string(faulty) + ", not load files: " + std::to_string(notLoad) +
         ", unreadable: 0\n";
}

// A SpartaDOS X program: a relocatable block, its fix-ups and a fixed block
// that sets the run address.
const Bytes spartaDosX = LoadFileBuilder(false)
                             .Word(0xFFFE).Raw({0x01, 0x00}).Word(0x0000).Word(0x0003).Raw({0x4C, 0x00, 0x00})
                             .Word(0xFFFD).Raw({0x01}).Word(0x0001).Raw({0x01})
                             .Word(0xFFFA).Word(0x02E0).Word(0x02E1).Word(0x0000);
// The end address is inclusive: $0000 to $0004 takes five bytes, the two letters of MR, two zeros
// and an RTS. That range and the $FFEF block after it are the 2 blocks of the report.
const Bytes madsRelocatable = LoadFileBuilder()
                                  .Word(0x0000).Word(0x0004).Raw(TextBytes("MR")).Raw({0x00, 0x00, 0x60})
                                  .Word(0xFFEF).Raw({'W'}).Word(0x0001).Word(0x0001);

// The fill decides how each loader ends. A one-byte segment takes five bytes, four of addresses
// and one of data. Seven zeros thus give one segment at $0000 and two bytes of another header,
// hence the 5 in the lint line and error 136 under dos2. Forty bytes of $1A divide into eight such
// segments with nothing left over, so no loader meets a cut header. Of three $FF bytes, two are
// the $FFFF marker and one is half a start address.
TEST(LoaderReport, FillAfterACompleteProgram) {
  // Kept as a builder rather than as bytes, so that each input below appends its own tail to a
  // fresh copy and the tails do not add up.
  const LoadFileBuilder program = LoadFileBuilder().Segment(0x4000, rts).Run(0x4000);
  // A complete program before the fill changes the wording, not the verdict: all four files count
  // as faulty and the status is 2. In cut.xex the bytes 00 50 make the start address $5000 and 10
  // is half an end address, so its error names the end address and lacks the remark about a
  // complete program.
  CheckRun({.args = {"-batch", "-lint", "zero.xex", "sub.xex", "ff.xex", "cut.xex"},
            .inputs = {{"zero.xex", LoadFileBuilder(program).Raw(Bytes(7, 0))},
                       {"sub.xex", LoadFileBuilder(program).Raw(Bytes(40, 0x1A))},
                       {"ff.xex", LoadFileBuilder(program).Raw(Bytes(3, 0xFF))},
                       {"cut.xex", LoadFileBuilder(program).Raw({0x00, 0x50, 0x10})}},
            .out = "zero.xex: Error:  Unexpected end of file in load range start address (after a complete program)\n"
                   "zero.xex: Lint :  zero-padding: 5 zero bytes after the last segment read as $0000-$0000 "
                   "segments: padding to the end of a disk sector, not part of the program.\n"
                   "zero.xex: Loader:  dos2: fails: end of file inside a header: error 136, the run address is not used (starts nothing)\n"
                   "zero.xex: Loader:  atari800: runs (runs 4000)\n"
                   "zero.xex: Loader:  altirra: runs (runs 4000)\n"
                   "sub.xex: Error:  Apparent garbage fill at end of file (0028 bytes) (after a complete program)\n"
                   "sub.xex: Loader:  dos2: runs-differently: reads the fill after the program as a segment (runs 4000)\n"
                   "sub.xex: Loader:  atari800: runs-differently: reads the fill after the program as a segment (runs 4000)\n"
                   "sub.xex: Loader:  altirra: runs-differently: reads the fill after the program as a segment (runs 4000)\n"
                   "ff.xex: Error:  Unexpected end of file in load range start address (after a complete program)\n"
                   "ff.xex: Loader:  dos2: fails: end of file inside a header: error 136, the run address is not used (starts nothing)\n"
                   "ff.xex: Loader:  atari800: runs (runs 4000)\n"
                   "ff.xex: Loader:  altirra: runs (runs 4000)\n"
                   // Not fill: a segment header cut short.
                   "cut.xex: Error:  Unexpected end of file in load range end address\n"
                   "cut.xex: Loader:  dos2: fails: end of file inside a header: error 136, the run address is not used (starts nothing)\n"
                   "cut.xex: Loader:  atari800: runs (runs 4000)\n"
                   "cut.xex: Loader:  altirra: runs (runs 4000)\n",
            .err = Summary(4, 0, 4, 0),
            .status = 2});
  // The report of one file keeps its verdict.
  CheckRun({.args = {"-s", "in.xex"},
            .inputs = {{"in.xex", LoadFileBuilder(program).Raw(Bytes(7, 0))}},
            .out = "in.xex: Error:  Unexpected end of file in load range start address\n",
            .err = banner});
}

// The init vector has to stand before the $E000 segment: the routine is called as soon as its
// vector is loaded, and only what loads later finds the ROM switched. $E000 lies under the OS ROM,
// where a load reaches RAM only while that ROM is off.
TEST(LoaderReport, PortbStoresInAnInitRoutine) {
  // SEI, LDA #$FE, STA PORTB, RTS: the OS ROM is off for what loads after the call.
  const Bytes romOff = {0x78, 0xA9, 0xFE, 0x8D, 0x01, 0xD3, 0x60};
  // Differs from romOff in the stored value alone. Bit 0 of PORTB stays set in $FF, which leaves
  // the OS ROM on, so the warning depends on this one byte.
  const Bytes romOn = {0x78, 0xA9, 0xFF, 0x8D, 0x01, 0xD3, 0x60};
  // A file with a warning still counts as sound, so on.xex is in both counts: 2 sound, 1 with
  // warnings.
  CheckRun({.args = {"-batch", "off.xex", "on.xex"},
            .inputs = {{"off.xex", LoadFileBuilder().Segment(0x4000, romOff).Init(0x4000).Segment(0xE000, rts).Run(0x4000)},
                       {"on.xex", LoadFileBuilder().Segment(0x4000, romOn).Init(0x4000).Segment(0xE000, rts).Run(0x4000)}},
            .out = "off.xex: Ok!\non.xex: Ok! (1 warning)\n",
            .err = "Files: 2, sound: 2, with warnings: 1, faulty: 0, not load files: 0, unreadable: 0\n"});
}

// Both formats are described and counted as sound when intact, and as faulty when damaged, but
// never as "not load files". The loader lines are the same for intact and damaged files, because
// each of the three loaders lacks what the format needs.
TEST(LoaderReport, SpartaDosXAndMadsRelocatable) {
  const std::string needsSdx = "fails: needs SpartaDOS X";
  const std::string needsMads = "fails: needs the MADS relocating loader";
  // The offsets follow from the block sizes. In sdx.com the relocatable block takes 11 bytes and
  // the fix-ups 6, so the fixed block starts at 17, or $0011; without its last byte it has one of
  // its two data bytes, and only 2 blocks count. In odd.com the first block takes six bytes of
  // header and one of data, which puts the word $1234 at 0007.
  CheckRun({.args = {"-batch", "-lint", "sdx.com", "cut.com", "odd.com", "mads.obx"},
            .inputs = {{"sdx.com", spartaDosX},
                       {"cut.com", Bytes(spartaDosX.begin(), spartaDosX.end() - 1)},
                       {"odd.com", LoadFileBuilder(false).Word(0xFFFA).Word(0x4000).Word(0x4000).Raw(rts).Word(0x1234)},
                       {"mads.obx", madsRelocatable}},
            .out = "sdx.com: SpartaDOS X executable (3 blocks)\n"
                   "sdx.com: Loader:  dos2: " + needsSdx + "\n"
                   "sdx.com: Loader:  atari800: " + needsSdx + "\n"
                   "sdx.com: Loader:  altirra: " + needsSdx + "\n"
                   "cut.com: SpartaDOS X executable (2 blocks): Error:  Block at 0011 runs past the end of the file\n"
                   "cut.com: Loader:  dos2: " + needsSdx + "\n"
                   "cut.com: Loader:  atari800: " + needsSdx + "\n"
                   "cut.com: Loader:  altirra: " + needsSdx + "\n"
                   "odd.com: SpartaDOS X executable (1 block): Error:  Unknown block type 1234 at 0007\n"
                   "odd.com: Loader:  dos2: " + needsSdx + "\n"
                   "odd.com: Loader:  atari800: " + needsSdx + "\n"
                   "odd.com: Loader:  altirra: " + needsSdx + "\n"
                   "mads.obx: MADS relocatable file (2 blocks)\n"
                   "mads.obx: Loader:  dos2: " + needsMads + "\n"
                   "mads.obx: Loader:  atari800: " + needsMads + "\n"
                   "mads.obx: Loader:  altirra: " + needsMads + "\n",
            .err = Summary(4, 2, 2, 0),
            .status = 2});
  // A sound one alone leaves the status at 0.
  CheckRun({.args = {"-batch", "sdx.com"},
            .inputs = {{"sdx.com", spartaDosX}},
            .out = "sdx.com: SpartaDOS X executable (3 blocks)\n",
            .err = Summary(1, 1, 0, 0)});
  // The report of one file keeps its refusal and points to -batch.
  CheckRun({.args = {"sdx.com"},
            .inputs = {{"sdx.com", spartaDosX}},
            .out = "sdx.com: Not an Atari 8-bit binary load format file\n",
            .err = banner + "sdx.com is a SpartaDOS X executable: \"Tolvane -batch sdx.com\" describes it\n",
            .status = 255});
}

}  // namespace
