// -trace on small files, one rule each: the exact listing in the syntaxes
// where the rule shows, every byte of the file listed once, and the source
// assembling back through xa and XASM.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunCase.h"
#include "Assembly.h"

namespace {

// These six bytes, five letters and the $9B that ends an ATASCII line, are as long as the init
// routine at $0600 in laterSegments. The segment that loads them therefore covers $0600-$0605
// exactly, and a different length would change that block's end address and every file offset
// after it. $9B is not listed as part of the string: the text line stops at $0604 and $0605 gets a
// line of its own. The constant has to stay above laterSegments, because constants of one source
// file that are built at run time are initialised in the order of their definitions.
const Bytes helloText = Join({TextBytes("HELLO"), {0x9B}});

// LDA RANDOM, BEQ to the second LDA: both ways are code.
const Bytes branchBothWays =
    LoadFileBuilder().Segment(0x2000, {0xAD, 0x0A, 0xD2, 0xF0, 0x03, 0xA9, 0x01, 0x60, 0xA9, 0x02, 0x60}).Run(0x2000);

// The main program calls $3000, which the last segment loads; an init routine
// at $0600 is overwritten by text after its call.
const Bytes laterSegments = LoadFileBuilder()
                                .Segment(0x2000, {0x20, 0x00, 0x30, 0x60})
                                .Segment(0x0600, {0xA9, 0x94, 0x8D, 0xC6, 0x02, 0x60})
                                .Init(0x0600)
                                .Segment(0x0600, helloText)
                                .Segment(0x3000, {0xA9, 0x01, 0x60})
                                .Run(0x2000);

// Two calls, the table of the routines they call, text, bytes, and text with
// the characters the assemblers' strings cannot hold.
const Bytes codeAndData =
    LoadFileBuilder()
        .Segment(0x2000, Join({{0x20, 0x07, 0x20, 0x20, 0x08, 0x20, 0x60, 0x60, 0x60},
                               {0x07, 0x20, 0x08, 0x20},
                               {'H', 'E', 'Y', 0x00},
                               {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09},
                               {'\'', 'A', ';', '"', '^', '\\', 'B', 0x9B}}))
        .Run(0x2000);

// LDA $02A9 holds LDA #$02 at $2003, where the JMP after the routine goes.
const Bytes intoAnInstruction =
    LoadFileBuilder()
        .Segment(0x2000, {0xA9, 0x01, 0xAD, 0xA9, 0x02, 0x8D, 0xC6, 0x02, 0x60, 0x4C, 0x03, 0x20})
        .Run(0x2000);

// BIT $02A9 hides LDA #$02 at $2003, and BIT $38 hides SEC at $200F: the JMPs
// after the routines go there.
const Bytes bitSkips = LoadFileBuilder()
                           .Segment(0x2000, {0xA9, 0x01, 0x2C, 0xA9, 0x02, 0x8D, 0xC6, 0x02, 0x60, 0x4C, 0x03, 0x20,
                                             0xA9, 0x03, 0x24, 0x38, 0x60, 0x4C, 0x0F, 0x20})
                           .Run(0x2000);

// $2000 loaded twice, code each time: its label is defined once.
const Bytes loadedTwice = LoadFileBuilder()
                              .Segment(0x2000, {0xA9, 0x00, 0x60})
                              .Init(0x2000)
                              .Segment(0x2000, {0x4C, 0x00, 0x20})
                              .Run(0x2000);

// BNE from $FFF0 to $0071, and from $0071 back to $FFF3: the trace follows
// both, and no label stands for a target across $FFFF.
const Bytes wrappingBranches = LoadFileBuilder()
                                   .Segment(0xFFF0, {0xD0, 0x7F, 0x60, 0x60})
                                   .Segment(0x0071, {0xD0, 0x80, 0x60})
                                   .Run(0xFFF0);
// Ten calls of the routine at $2021 and a read of it: its comments name the
// first eight calls and count the rest.
const Bytes manyCallers = [] {
  // The bytes are gathered by a lambda that is called on the spot, so that a loop can build them
  // while the result stays const. The layout follows from the lengths: ten JSRs of three bytes
  // fill $2000-$201D, the LDA takes $201E-$2020, and the RTS lands on $2021, the address that the
  // JSRs and the LDA name.
  Bytes code;
  // Each turn appends JSR $2021, with the low byte of the address first. The count is tied to that
  // address: n calls and the three-byte LDA put the RTS at $2000+3n+3, which is $2021 for n = 10.
  // With another count the operand here, the one in the LDA and the expected listings all have to
  // change. It must also stay above eight, or the comment on the label would have no rest to
  // count; ten calls give eight names "and 2 more".
  for (int call = 0; call < 10; ++call) code.insert(code.end(), {0x20, 0x21, 0x20});
  // AD 21 20 is LDA $2021, which reads the opcode of the RTS as if it were data. That gives the
  // label a second kind of user, listed as "read by $201E" on a line apart from the callers. The
  // $60 is at once the called routine and the end of the main program, which runs into it after
  // the LDA; this is why no blank line stands before L2021 in the listing.
  code.insert(code.end(), {0xAD, 0x21, 0x20, 0x60});
  // The lambda has no declared return type, so .bytes() makes it return the bytes themselves. The
  // other files need no such call, since the type Bytes on their left side converts the builder.
  // The load file comes to 2 bytes of $FFFF, 4 of segment header and 34 of code, so the run vector
  // starts at offset 40, the [0028] in the expected output.
  return LoadFileBuilder().Segment(0x2000, code).Run(0x2000).bytes();
}();

// LDA $2010,X / STA $80 / LDA $2011,X / STA $81: a table of pointers read
// a byte at a time, which stays one line.
const Bytes tableReadFromTheSide =
    LoadFileBuilder()
        .Segment(0x2000, {0xA2, 0x00, 0xBD, 0x10, 0x20, 0x85, 0x80, 0xBD, 0x11, 0x20, 0x85, 0x81, 0x60, 0x00, 0x00,
                          0x00, 0x34, 0x12, 0x78, 0x56})
        .Run(0x2000);

// A message of 70 characters after RTS: one line of 64, then the rest.
const Bytes longText = LoadFileBuilder()
                           .Segment(0x2000, Join({{0x60}, TextBytes(std::string(26, 'A') + std::string(26, 'B') +
                                                                    std::string(18, 'C')),
                                                  {0x9B}}))
                           .Run(0x2000);

// The program is a lone RTS, and the second segment is the point of the file: loading it puts $94
// into $D01A, the register that another listing here names COLBK, and $00 into $D01B. No
// instruction refers to either address. The plain listing must therefore show the two bytes as an
// ordinary data line under their address, with no label and no register name.
const Bytes hardwareStore = LoadFileBuilder().Segment(0x2000, {0x60}).Segment(0xD01A, {0x94, 0x00}).Run(0x2000);

// LDA #>($200A-1), PHA, LDA #<($200A-1), PHA, JMP to an RTS: the RTS goes to
// $200A, behind an undefined opcode that nothing else passes.
const Bytes pushedReturn = LoadFileBuilder()
                               .Segment(0x2000, {0xA9, 0x20, 0x48, 0xA9, 0x09, 0x48, 0x4C, 0x0D, 0x20, 0x02, 0xA9,
                                                 0x01, 0x60, 0x60})
                               .Run(0x2000);

// JSR print / "HELLO",0 twice, then JSR setpos / 5,7 and RTS. print pulls its
// return address into $80, prints up to the $00 and pushes the address of the
// $00 back; setpos adds 2 to its return address on the stack.
const Bytes inlineData =
    LoadFileBuilder()
        .Segment(0x2000,
                 {0x20, 0x18, 0x20, 0x48, 0x45, 0x4C, 0x4C, 0x4F, 0x00, 0x20, 0x18, 0x20, 0x57, 0x4F, 0x52, 0x4C, 0x44,
                  0x00, 0x20, 0x39, 0x20, 0x05, 0x07, 0x60, 0x68, 0x85, 0x80, 0x68, 0x85, 0x81, 0xA0, 0x01, 0xB1, 0x80,
                  0xF0, 0x06, 0x20, 0x38, 0x20, 0xC8, 0xD0, 0xF6, 0x98, 0x18, 0x65, 0x80, 0x85, 0x80, 0xA5, 0x81, 0x69,
                  0x00, 0x48, 0xA5, 0x80, 0x48, 0x60, 0xBA, 0xBD, 0x01, 0x01, 0x18, 0x69, 0x02, 0x9D, 0x01, 0x01, 0x90,
                  0x03, 0xFE, 0x02, 0x01, 0x60})
        .Run(0x2000);

// RTS dispatch: LDX #0 / JSR $2010 and LDX #1 / JSR $2010; at $2010 LDA hi,X /
// PHA / LDA lo,X / PHA / RTS, with the low bytes at $201A and the high bytes
// at $201C of the routines at $201E and $2021, less one.
const Bytes rtsDispatch = LoadFileBuilder()
                              .Segment(0x2000, {0xA2, 0x00, 0x20, 0x10, 0x20, 0xA2, 0x01, 0x20, 0x10, 0x20, 0x60, 0x00,
                                                0x00, 0x00, 0x00, 0x00, 0xBD, 0x1C, 0x20, 0x48, 0xBD, 0x1A, 0x20, 0x48,
                                                0x60, 0x00, 0x1D, 0x20, 0x20, 0x20, 0xA9, 0x01, 0x60, 0xA9, 0x02, 0x60})
                              .Run(0x2000);

// LDA lo,X / STA $80 / LDA hi,X / STA $81 / JMP ($0080): the three routines
// after the tables are entries of the pairs.
const Bytes jumpThroughSplitTable =
    LoadFileBuilder()
        .Segment(0x2000, {0xA2, 0x01, 0xBD, 0x11, 0x20, 0x85, 0x80, 0xBD, 0x14, 0x20, 0x85, 0x81, 0x6C, 0x80, 0x00, 0x00,
                          0x00, 0x17, 0x1A, 0x1D, 0x20, 0x20, 0x20, 0xA9, 0x01, 0x60, 0xA9, 0x02, 0x60, 0xA9, 0x03, 0x60})
        .Run(0x2000);

// A loop reads the three colours after its RTS with LDA $200C,X; they would
// read as LDA #$00 / RTS, a routine after a routine.
const Bytes tableAfterCode =
    LoadFileBuilder()
        .Segment(0x2000, {0xA2, 0x02, 0xBD, 0x0C, 0x20, 0x8D, 0x1A, 0xD0, 0xCA, 0x10, 0xF7, 0x60, 0xA9, 0x00, 0x60})
        .Run(0x2000);

// JMP ($201D), then a sine table, the hexadecimal digits, the vector ($2024,
// printable as "$ ") and "Load" before the RTS at $2024.
const Bytes textAndTables = LoadFileBuilder()
                                .Segment(0x2000, Join({{0x6C, 0x1D, 0x20}, TextBytes("sgZOC9/%"), {0x01},
                                                       TextBytes("0123456789ABCDEF"), {0x00, 0x24, 0x20},
                                                       TextBytes("Load"), {0x00, 0x60}}))
                                .Run(0x2000);

// LDX #0 and the opcode of LDA $2009 end a segment; the next one, loaded right
// after it, holds the LDA's operand, then STA COLOR2, RTS and the byte read.
const Bytes acrossSegments = LoadFileBuilder()
                                 .Segment(0x2000, {0xA2, 0x00, 0xAD})
                                 .Segment(0x2003, {0x09, 0x20, 0x8D, 0xC6, 0x02, 0x60, 0x94})
                                 .Run(0x2000);

// JMP $3000 with its opcode and low byte in one segment, its high byte alone
// in the next.
const Bytes jumpAcrossSegments = LoadFileBuilder()
                                     .Segment(0x2000, {0xA9, 0x01, 0x4C, 0x00})
                                     .Segment(0x2004, {0x30})
                                     .Segment(0x3000, {0x8D, 0xC6, 0x02, 0x60})
                                     .Run(0x2000);

// A row holds a title, a file, the arguments and the expected output down to "Ok!". The number in
// square brackets is a hexadecimal file offset, the one in round brackets the length of the block.
// For branchBothWays the first segment starts at 2, behind $FFFF, and 4 header bytes and 11 data
// bytes put the run vector at 17, or [0011]. Titles such as "the same in XA" lean on the rows
// above them, so the rows of one file stay together. The table must stand below the files, from
// which it is initialised.
const ListingCase traceCases[] = {
    {"a branch both ways", branchBothWays, {"-trace"},
     "[0002] Block:  2000-200A (000B)\n"
     "L2000:\n"
     "2000  AD 0A D2    LDA\tRANDOM\n"
     "2003  F0 03       BEQ\tL2008\n"
     "2005  A9 01       LDA\t#$01\n"
     "2007  60          RTS\t\n"
     "\n"
     "; branched to from $2003\n"
     "L2008:\n"
     "2008  A9 02       LDA\t#$02\n"
     "200A  60          RTS\t\n"
     "\n"
     "\n"
     "[0011] Run  :  2000\n"
     "Ok!\n"},
    {"a call into a later segment, an init routine overwritten", laterSegments, {"-trace"},
     "[0002] Block:  2000-2003 (0004)\n"
     "L2000:\n"
     "2000  20 00 30    JSR\tL3000\n"
     "2003  60          RTS\t\n"
     "\n"
     "\n"
     "[000A] Block:  0600-0605 (0006)\n"
     "L0600:\n"
     "0600  A9 94       LDA\t#$94\n"
     "0602  8D C6 02    STA\tCOLOR2\n"
     "0605  60          RTS\t\n"
     "\n"
     "\n"
     "[0014] Init :  0600\n"
     "\n"
     "[001A] Block:  0600-0605 (0006)\n"
     "0600  48 45 4C 4C 4F           \"HELLO\"\n"
     "0605  9B\n"
     "\n"
     "[0024] Block:  3000-3002 (0003)\n"
     "; called from L2000\n"
     "L3000:\n"
     "3000  A9 01       LDA\t#$01\n"
     "3002  60          RTS\t\n"
     "\n"
     "\n"
     "[002B] Run  :  2000\n"
     "Ok!\n"},
    {"the same in XA", laterSegments, {"-trace", "-xa", "-dall"},
     "\t\t.WORD\t$FFFF\n"
     ";[0002] Block:  2000-2003 (0004)\n"
     "\t\t*=\t$1FFC\n"
     "\t\t.WORD\t$2000\n"
     "\t\t.WORD\t$2003\n"
     "L2000\t\tJSR\tL3000\t;2000  20 00 30    \n"
     "\t\tRTS\t\t;2003  60          \n"
     "\n"
     "\n"
     ";[000A] Block:  0600-0605 (0006)\n"
     "\t\t*=\t$05FC\n"
     "\t\t.WORD\t$0600\n"
     "\t\t.WORD\t$0605\n"
     "L0600\t\tLDA\t#$94\t;0600  A9 94       \n"
     "\t\tSTA\t$02C6\t;0602  8D C6 02    \n"
     "\t\tRTS\t\t;0605  60          \n"
     "\n"
     "\n"
     ";[0014] ;Init :  0600\n"
     "\t\t.WORD\t$02E2\n"
     "\t\t.WORD\t$02E3\n"
     "\t\t.WORD\tL0600\n"
     "\n"
     ";[001A] Block:  0600-0605 (0006)\n"
     "\t\t*=\t$05FC\n"
     "\t\t.WORD\t$0600\n"
     "\t\t.WORD\t$0605\n"
     "\t\t.BYT\t\"HELLO\"\t;0600  48 45 4C 4C 4F \n"
     "\t\t.BYT\t$9B\t;0605  9B          \n"
     "\n"
     ";[0024] Block:  3000-3002 (0003)\n"
     "\t\t*=\t$2FFC\n"
     "\t\t.WORD\t$3000\n"
     "\t\t.WORD\t$3002\n"
     "; called from L2000\n"
     "L3000\t\tLDA\t#$01\t;3000  A9 01       \n"
     "\t\tRTS\t\t;3002  60          \n"
     "\n"
     "\n"
     ";[002B] ;Run  :  2000\n"
     "\t\t.WORD\t$02E0\n"
     "\t\t.WORD\t$02E1\n"
     "\t\t.WORD\tL2000\n"
     ";Ok!\n"},
    {"a word table, text and bytes", codeAndData, {"-trace"},
     "[0002] Block:  2000-2021 (0022)\n"
     "L2000:\n"
     "2000  20 07 20    JSR\tL2007\n"
     "2003  20 08 20    JSR\tL2008\n"
     "2006  60          RTS\t\n"
     "\n"
     "; called from L2000\n"
     "; pointer in $2009\n"
     "L2007:\n"
     "2007  60          RTS\t\n"
     "\n"
     "; called from $2003\n"
     "; pointer in $200B\n"
     "L2008:\n"
     "2008  60          RTS\t\n"
     "\n"
     "2009  07 20 08 20              L2007, L2008\n"
     "200D  48 45 59                 \"HEY\"\n"
     "2010  00 01 02 03 04 05 06 07\n"
     "2018  08 09\n"
     "201A  27 41 3B 22 5E 5C 42     \"'A;\"^\\B\"\n"
     "2021  9B\n"
     "\n"
     "[0028] Run  :  2000\n"
     "Ok!\n"},
    {"the same in XA: '\"', '^' and '\\' as numbers", codeAndData, {"-trace", "-xa", "-dall"},
     "\t\t.WORD\t$FFFF\n"
     ";[0002] Block:  2000-2021 (0022)\n"
     "\t\t*=\t$1FFC\n"
     "\t\t.WORD\t$2000\n"
     "\t\t.WORD\t$2021\n"
     "L2000\t\tJSR\tL2007\t;2000  20 07 20    \n"
     "\t\tJSR\tL2008\t;2003  20 08 20    \n"
     "\t\tRTS\t\t;2006  60          \n"
     "\n"
     "; called from L2000\n"
     "; pointer in $2009\n"
     "L2007\t\tRTS\t\t;2007  60          \n"
     "\n"
     "; called from $2003\n"
     "; pointer in $200B\n"
     "L2008\t\tRTS\t\t;2008  60          \n"
     "\n"
     "\t\t.WORD\tL2007, L2008\t;2009  07 20 08 20 \n"
     "\t\t.BYT\t\"HEY\"\t;200D  48 45 59    \n"
     "\t\t.BYT\t$00, $01, $02, $03, $04, $05, $06, $07\t;2010  00 01 02 03 04 05 06 07 \n"
     "\t\t.BYT\t$08, $09\t;2018  08 09       \n"
     "\t\t.BYT\t\"'A;\", $22, $5E, $5C, \"B\"\t;201A  27 41 3B 22 5E 5C 42 \n"
     "\t\t.BYT\t$9B\t;2021  9B          \n"
     "\n"
     ";[0028] ;Run  :  2000\n"
     "\t\t.WORD\t$02E0\n"
     "\t\t.WORD\t$02E1\n"
     "\t\t.WORD\tL2000\n"
     ";Ok!\n"},
    {"the same in XASM: also \"'\" and ';' as numbers", codeAndData, {"-trace", "-xasm", "-dall"},
     ";[0002] Block:  2000-2021 (0022)\n"
     "\t\tORG\t$2000\n"
     "L2000\t\tJSR\tL2007\t;2000  20 07 20    \n"
     "\t\tJSR\tL2008\t;2003  20 08 20    \n"
     "\t\tRTS\t\t;2006  60          \n"
     "\n"
     "; called from L2000\n"
     "; pointer in $2009\n"
     "L2007\t\tRTS\t\t;2007  60          \n"
     "\n"
     "; called from $2003\n"
     "; pointer in $200B\n"
     "L2008\t\tRTS\t\t;2008  60          \n"
     "\n"
     "\t\tDTA\ta(L2007),a(L2008)\t;2009  07 20 08 20 \n"
     "\t\tDTA\tc'HEY'\t;200D  48 45 59    \n"
     "\t\tDTA\t$00,$01,$02,$03,$04,$05,$06,$07\t;2010  00 01 02 03 04 05 06 07 \n"
     "\t\tDTA\t$08,$09\t;2018  08 09       \n"
     "\t\tDTA\t$27,c'A',$3B,$22,$5E,$5C,c'B'\t;201A  27 41 3B 22 5E 5C 42 \n"
     "\t\tDTA\t$9B\t;2021  9B          \n"
     "\n"
     ";[0028] ;Run  :  2000\n"
     "\t\tRUN\tL2000\n"
     ";Ok!\n"},
    {"a jump into the middle of an instruction: its label is defined after the line; a routine nothing calls has a label", intoAnInstruction, {"-trace"},
     "[0002] Block:  2000-200B (000C)\n"
     "L2000:\n"
     "2000  A9 01       LDA\t#$01\n"
     "L2002:\n"
     "2002  AD A9 02    LDA\tTABMAP+6\n"
     "; jumped to from L2009\n"
     "L2003 = L2002+1\n"
     "2005  8D C6 02    STA\tCOLOR2\n"
     "2008  60          RTS\t\n"
     "\n"
     "L2009:\n"
     "2009  4C 03 20    JMP\tL2003\n"
     "\n"
     "[0012] Run  :  2000\n"
     "Ok!\n"},
    {"the same in XA", intoAnInstruction, {"-trace", "-xa", "-dall"},
     "\t\t.WORD\t$FFFF\n"
     ";[0002] Block:  2000-200B (000C)\n"
     "\t\t*=\t$1FFC\n"
     "\t\t.WORD\t$2000\n"
     "\t\t.WORD\t$200B\n"
     "L2000\t\tLDA\t#$01\t;2000  A9 01       \n"
     "L2002\t\tLDA\t$02A9\t;2002  AD A9 02    \n"
     "; jumped to from L2009\n"
     "L2003\t=\tL2002+1\n"
     "\t\tSTA\t$02C6\t;2005  8D C6 02    \n"
     "\t\tRTS\t\t;2008  60          \n"
     "\n"
     "L2009\t\tJMP\tL2003\t;2009  4C 03 20    \n"
     "\n"
     ";[0012] ;Run  :  2000\n"
     "\t\t.WORD\t$02E0\n"
     "\t\t.WORD\t$02E1\n"
     "\t\t.WORD\tL2000\n"
     ";Ok!\n"},
    {"the same in XASM", intoAnInstruction, {"-trace", "-xasm", "-dall"},
     ";[0002] Block:  2000-200B (000C)\n"
     "\t\tORG\t$2000\n"
     "L2000\t\tLDA\t#$01\t;2000  A9 01       \n"
     "L2002\t\tLDA\t$02A9\t;2002  AD A9 02    \n"
     "; jumped to from L2009\n"
     "L2003\tEQU\tL2002+1\n"
     "\t\tSTA\t$02C6\t;2005  8D C6 02    \n"
     "\t\tRTS\t\t;2008  60          \n"
     "\n"
     "L2009\t\tJMP\tL2003\t;2009  4C 03 20    \n"
     "\n"
     ";[0012] ;Run  :  2000\n"
     "\t\tRUN\tL2000\n"
     ";Ok!\n"},
    {"a BIT that skips an instruction is a byte, and the instruction a line with its label", bitSkips, {"-trace"},
     "[0002] Block:  2000-2013 (0014)\n"
     "L2000:\n"
     "2000  A9 01       LDA\t#$01\n"
     "2002  2C\n"
     "; jumped to from L2009\n"
     "L2003:\n"
     "2003  A9 02       LDA\t#$02\n"
     "2005  8D C6 02    STA\tCOLOR2\n"
     "2008  60          RTS\t\n"
     "\n"
     "L2009:\n"
     "2009  4C 03 20    JMP\tL2003\n"
     "L200C:\n"
     "200C  A9 03       LDA\t#$03\n"
     "200E  24\n"
     "; jumped to from L2011\n"
     "L200F:\n"
     "200F  38          SEC\t\n"
     "2010  60          RTS\t\n"
     "\n"
     "L2011:\n"
     "2011  4C 0F 20    JMP\tL200F\n"
     "\n"
     "[001A] Run  :  2000\n"
     "Ok!\n"},
    {"the same in XASM", bitSkips, {"-trace", "-xasm", "-dall"},
     ";[0002] Block:  2000-2013 (0014)\n"
     "\t\tORG\t$2000\n"
     "L2000\t\tLDA\t#$01\t;2000  A9 01       \n"
     "\t\tDTA\t$2C\t;2002  2C          \n"
     "; jumped to from L2009\n"
     "L2003\t\tLDA\t#$02\t;2003  A9 02       \n"
     "\t\tSTA\t$02C6\t;2005  8D C6 02    \n"
     "\t\tRTS\t\t;2008  60          \n"
     "\n"
     "L2009\t\tJMP\tL2003\t;2009  4C 03 20    \n"
     "L200C\t\tLDA\t#$03\t;200C  A9 03       \n"
     "\t\tDTA\t$24\t;200E  24          \n"
     "; jumped to from L2011\n"
     "L200F\t\tSEC\t\t;200F  38          \n"
     "\t\tRTS\t\t;2010  60          \n"
     "\n"
     "L2011\t\tJMP\tL200F\t;2011  4C 0F 20    \n"
     "\n"
     ";[001A] ;Run  :  2000\n"
     "\t\tRUN\tL2000\n"
     ";Ok!\n"},
    {"an address that two moments' code sees in two segments has a label in each", loadedTwice, {"-trace"},
     "[0002] Block:  2000-2002 (0003)\n"
     "L2000:\n"
     "2000  A9 00       LDA\t#$00\n"
     "2002  60          RTS\t\n"
     "\n"
     "\n"
     "[0009] Init :  2000\n"
     "\n"
     "[000F] Block:  2000-2002 (0003)\n"
     "; jumped to from L2000_2\n"
     "L2000_2:\n"
     "2000  4C 00 20    JMP\tL2000_2\n"
     "\n"
     "[0016] Run  :  2000\n"
     "Ok!\n"},
    {"the same in XASM: the vectors name the label of their moment", loadedTwice, {"-trace", "-xasm", "-dall"},
     ";[0002] Block:  2000-2002 (0003)\n"
     "\t\tORG\t$2000\n"
     "L2000\t\tLDA\t#$00\t;2000  A9 00       \n"
     "\t\tRTS\t\t;2002  60          \n"
     "\n"
     "\n"
     ";[0009] ;Init :  2000\n"
     "\t\tINI\tL2000\n"
     "\n"
     ";[000F] Block:  2000-2002 (0003)\n"
     "\t\tORG\t$2000\n"
     "; jumped to from L2000_2\n"
     "L2000_2\t\tJMP\tL2000_2\t;2000  4C 00 20    \n"
     "\n"
     ";[0016] ;Run  :  2000\n"
     "\t\tRUN\tL2000_2\n"
     ";Ok!\n"},
    {"branches across $FFFF", wrappingBranches, {"-trace"},
     "[0002] Block:  FFF0-FFF3 (0004)\n"
     "LFFF0:\n"
     "FFF0  D0 7F       BNE\t$0071\n"
     "FFF2  60          RTS\t\n"
     "\n"
     "FFF3  60          RTS\t\n"
     "\n"
     "\n"
     "[000A] Block:  0071-0073 (0003)\n"
     "0071  D0 80       BNE\t$FFF3\n"
     "0073  60          RTS\t\n"
     "\n"
     "\n"
     "[0011] Run  :  FFF0\n"
     "Ok!\n"},
    {"the same in XASM, which refuses such a branch: its bytes as data", wrappingBranches,
     {"-trace", "-xasm", "-dall"},
     ";[0002] Block:  FFF0-FFF3 (0004)\n"
     "\t\tORG\t$FFF0\n"
     "LFFF0\t\tDTA\t$D0,$7F\t;FFF0  D0 7F       \n"
     "\t\tRTS\t\t;FFF2  60          \n"
     "\n"
     "\t\tRTS\t\t;FFF3  60          \n"
     "\n"
     "\n"
     ";[000A] Block:  0071-0073 (0003)\n"
     "\t\tORG\t$0071\n"
     "\t\tDTA\t$D0,$80\t;0071  D0 80       \n"
     "\t\tRTS\t\t;0073  60          \n"
     "\n"
     "\n"
     ";[0011] ;Run  :  FFF0\n"
     "\t\tRUN\tLFFF0\n"
     ";Ok!\n"},
    {"the same in XA, which takes it", wrappingBranches, {"-trace", "-xa", "-dall"},
     "\t\t.WORD\t$FFFF\n"
     ";[0002] Block:  FFF0-FFF3 (0004)\n"
     "\t\t*=\t$FFEC\n"
     "\t\t.WORD\t$FFF0\n"
     "\t\t.WORD\t$FFF3\n"
     "LFFF0\t\tBNE\t$0071\t;FFF0  D0 7F       \n"
     "\t\tRTS\t\t;FFF2  60          \n"
     "\n"
     "\t\tRTS\t\t;FFF3  60          \n"
     "\n"
     "\n"
     ";[000A] Block:  0071-0073 (0003)\n"
     "\t\t*=\t$006D\n"
     "\t\t.WORD\t$0071\n"
     "\t\t.WORD\t$0073\n"
     "\t\tBNE\t$FFF3\t;0071  D0 80       \n"
     "\t\tRTS\t\t;0073  60          \n"
     "\n"
     "\n"
     ";[0011] ;Run  :  FFF0\n"
     "\t\t.WORD\t$02E0\n"
     "\t\t.WORD\t$02E1\n"
     "\t\t.WORD\tLFFF0\n"
     ";Ok!\n"},
    {"a comment before a label names who uses it, eight of a kind", manyCallers, {"-trace"},
     "[0002] Block:  2000-2021 (0022)\n"
     "L2000:\n"
     "2000  20 21 20    JSR\tL2021\n"
     "2003  20 21 20    JSR\tL2021\n"
     "2006  20 21 20    JSR\tL2021\n"
     "2009  20 21 20    JSR\tL2021\n"
     "200C  20 21 20    JSR\tL2021\n"
     "200F  20 21 20    JSR\tL2021\n"
     "2012  20 21 20    JSR\tL2021\n"
     "2015  20 21 20    JSR\tL2021\n"
     "2018  20 21 20    JSR\tL2021\n"
     "201B  20 21 20    JSR\tL2021\n"
     "201E  AD 21 20    LDA\tL2021\n"
     "; called from L2000, $2003, $2006, $2009, $200C, $200F, $2012, $2015 and 2 more\n"
     "; read by $201E\n"
     "L2021:\n"
     "2021  60          RTS\t\n"
     "\n"
     "\n"
     "[0028] Run  :  2000\n"
     "Ok!\n"},
    {"the same in XASM", manyCallers, {"-trace", "-xasm", "-dall"},
     ";[0002] Block:  2000-2021 (0022)\n"
     "\t\tORG\t$2000\n"
     "L2000\t\tJSR\tL2021\t;2000  20 21 20    \n"
     "\t\tJSR\tL2021\t;2003  20 21 20    \n"
     "\t\tJSR\tL2021\t;2006  20 21 20    \n"
     "\t\tJSR\tL2021\t;2009  20 21 20    \n"
     "\t\tJSR\tL2021\t;200C  20 21 20    \n"
     "\t\tJSR\tL2021\t;200F  20 21 20    \n"
     "\t\tJSR\tL2021\t;2012  20 21 20    \n"
     "\t\tJSR\tL2021\t;2015  20 21 20    \n"
     "\t\tJSR\tL2021\t;2018  20 21 20    \n"
     "\t\tJSR\tL2021\t;201B  20 21 20    \n"
     "\t\tLDA\tL2021\t;201E  AD 21 20    \n"
     "; called from L2000, $2003, $2006, $2009, $200C, $200F, $2012, $2015 and 2 more\n"
     "; read by $201E\n"
     "L2021\t\tRTS\t\t;2021  60          \n"
     "\n"
     "\n"
     ";[0028] ;Run  :  2000\n"
     "\t\tRUN\tL2000\n"
     ";Ok!\n"},
    {"a label that an indexed operand reads next to another is defined from the table", tableReadFromTheSide,
     {"-trace"},
     "[0002] Block:  2000-2013 (0014)\n"
     "L2000:\n"
     "2000  A2 00       LDX\t#$00\n"
     "2002  BD 10 20    LDA\tL2010,X\n"
     "2005  85 80       STA\t$80\n"
     "2007  BD 11 20    LDA\tL2011,X\n"
     "200A  85 81       STA\t$81\n"
     "200C  60          RTS\t\n"
     "\n"
     "200D  00 00 00\n"
     "; read by $2002\n"
     "L2010:\n"
     "2010  34 12 78 56\n"
     "; read by $2007\n"
     "L2011 = L2010+1\n"
     "\n"
     "[001A] Run  :  2000\n"
     "Ok!\n"},
    {"the same in XASM", tableReadFromTheSide, {"-trace", "-xasm", "-dall"},
     ";[0002] Block:  2000-2013 (0014)\n"
     "\t\tORG\t$2000\n"
     "L2000\t\tLDX\t#$00\t;2000  A2 00       \n"
     "\t\tLDA\tL2010,X\t;2002  BD 10 20    \n"
     "\t\tSTA\t$80\t;2005  85 80       \n"
     "\t\tLDA\tL2011,X\t;2007  BD 11 20    \n"
     "\t\tSTA\t$81\t;200A  85 81       \n"
     "\t\tRTS\t\t;200C  60          \n"
     "\n"
     "\t\tDTA\t$00,$00,$00\t;200D  00 00 00    \n"
     "; read by $2002\n"
     "L2010\t\tDTA\t$34,$12,$78,$56\t;2010  34 12 78 56 \n"
     "; read by $2007\n"
     "L2011\tEQU\tL2010+1\n"
     "\n"
     ";[001A] ;Run  :  2000\n"
     "\t\tRUN\tL2000\n"
     ";Ok!\n"},
    {"a string is one line of up to 64 characters", longText, {"-trace", "-xasm", "-dall"},
     ";[0002] Block:  2000-2047 (0048)\n"
     "\t\tORG\t$2000\n"
     "L2000\t\tRTS\t\t;2000  60          \n"
     "\n"
     "\t\tDTA\tc'AAAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBBBBBBBBBBBBBBCCCCCCCCCCCC'\t;2001  " +
         [] {
           // The listing repeats the bytes of a source line in its comment, and for this line that
           // is 64 bytes. The column is computed here because, written out, it would be 192
           // characters of which a miscount is hard to see. It covers $2001-$2040 only; the rest
           // of the message is short enough to stand in the literal that follows.
           std::string field;
           // The limits 26 and 52 are the running totals of the message in longText: 26 A, 26 B,
           // then C. The first line has room for 64-52 = 12 of the 18 C, so the remaining 6 open
           // the next line at $2001+$40 = $2041. Each byte brings its own trailing space, the last
           // one too, so the column ends in a space before the line break just as the shorter ones
           // do.
           for (int i = 0; i < 64; ++i) field += i < 26 ? "41 " : i < 52 ? "42 " : "43 ";
           // Returning a std::string is what lets the pieces of this row be joined with +, as two
           // string literals cannot be added to each other. The literals before the lambda merge
           // into one by standing side by side, then + appends this column and the text after it.
           return field;
         }() +
         "\n"
         "\t\tDTA\tc'CCCCCC'\t;2041  43 43 43 43 43 43 \n"
         "\t\tDTA\t$9B\t;2047  9B          \n"
         "\n"
         ";[004E] ;Run  :  2000\n"
         "\t\tRUN\tL2000\n"
         ";Ok!\n"},
    {"hardware registers as data in the plain listing", hardwareStore, {"-trace"},
     "[0002] Block:  2000-2000 (0001)\n"
     "L2000:\n"
     "2000  60          RTS\t\n"
     "\n"
     "\n"
     "[0007] Block:  D01A-D01B (0002)\n"
     "D01A  94 00\n"
     "\n"
     "[000D] Run  :  2000\n"
     "Ok!\n"},
    {"a return address pushed as immediates makes an entry, written from its label", pushedReturn, {"-trace"},
     "[0002] Block:  2000-200D (000E)\n"
     "L2000:\n"
     "2000  A9 20       LDA\t#>(L200A-1)\n"
     "2002  48          PHA\t\n"
     "2003  A9 09       LDA\t#<(L200A-1)\n"
     "2005  48          PHA\t\n"
     "2006  4C 0D 20    JMP\tL200D\n"
     "2009  02\n"
     "; address built by L2000, $2003\n"
     "L200A:\n"
     "200A  A9 01       LDA\t#$01\n"
     "200C  60          RTS\t\n"
     "\n"
     "; jumped to from $2006\n"
     "L200D:\n"
     "200D  60          RTS\t\n"
     "\n"
     "\n"
     "[0014] Run  :  2000\n"
     "Ok!\n"},
    {"the same in XA", pushedReturn, {"-trace", "-xa", "-dall"},
     "\t\t.WORD\t$FFFF\n"
     ";[0002] Block:  2000-200D (000E)\n"
     "\t\t*=\t$1FFC\n"
     "\t\t.WORD\t$2000\n"
     "\t\t.WORD\t$200D\n"
     "L2000\t\tLDA\t#>(L200A-1)\t;2000  A9 20       \n"
     "\t\tPHA\t\t;2002  48          \n"
     "\t\tLDA\t#<(L200A-1)\t;2003  A9 09       \n"
     "\t\tPHA\t\t;2005  48          \n"
     "\t\tJMP\tL200D\t;2006  4C 0D 20    \n"
     "\t\t.BYT\t$02\t;2009  02          \n"
     "; address built by L2000, $2003\n"
     "L200A\t\tLDA\t#$01\t;200A  A9 01       \n"
     "\t\tRTS\t\t;200C  60          \n"
     "\n"
     "; jumped to from $2006\n"
     "L200D\t\tRTS\t\t;200D  60          \n"
     "\n"
     "\n"
     ";[0014] ;Run  :  2000\n"
     "\t\t.WORD\t$02E0\n"
     "\t\t.WORD\t$02E1\n"
     "\t\t.WORD\tL2000\n"
     ";Ok!\n"},
    {"the same in XASM, which groups with brackets", pushedReturn, {"-trace", "-xasm", "-dall"},
     ";[0002] Block:  2000-200D (000E)\n"
     "\t\tORG\t$2000\n"
     "L2000\t\tLDA\t#>[L200A-1]\t;2000  A9 20       \n"
     "\t\tPHA\t\t;2002  48          \n"
     "\t\tLDA\t#<[L200A-1]\t;2003  A9 09       \n"
     "\t\tPHA\t\t;2005  48          \n"
     "\t\tJMP\tL200D\t;2006  4C 0D 20    \n"
     "\t\tDTA\t$02\t;2009  02          \n"
     "; address built by L2000, $2003\n"
     "L200A\t\tLDA\t#$01\t;200A  A9 01       \n"
     "\t\tRTS\t\t;200C  60          \n"
     "\n"
     "; jumped to from $2006\n"
     "L200D\t\tRTS\t\t;200D  60          \n"
     "\n"
     "\n"
     ";[0014] ;Run  :  2000\n"
     "\t\tRUN\tL2000\n"
     ";Ok!\n"},
    {"data after a call: the routine pulls its return address and returns past the data", inlineData, {"-trace"},
     "[0002] Block:  2000-2048 (0049)\n"
     "L2000:\n"
     "2000  20 18 20    JSR\tL2018\n"
     "2003  48 45 4C 4C 4F           \"HELLO\"\n"
     "2008  00\n"
     "2009  20 18 20    JSR\tL2018\n"
     "200C  57 4F 52 4C 44           \"WORLD\"\n"
     "2011  00\n"
     "2012  20 39 20    JSR\tL2039\n"
     "2015  05 07\n"
     "2017  60          RTS\t\n"
     "\n"
     "; called from L2000, $2009\n"
     "L2018:\n"
     "2018  68          PLA\t\n"
     "2019  85 80       STA\t$80\n"
     "201B  68          PLA\t\n"
     "201C  85 81       STA\t$81\n"
     "201E  A0 01       LDY\t#$01\n"
     "; branched to from $2028\n"
     "L2020:\n"
     "2020  B1 80       LDA\t($80),Y\n"
     "2022  F0 06       BEQ\tL202A\n"
     "2024  20 38 20    JSR\tL2038\n"
     "2027  C8          INY\t\n"
     "2028  D0 F6       BNE\tL2020\n"
     "; branched to from $2022\n"
     "L202A:\n"
     "202A  98          TYA\t\n"
     "202B  18          CLC\t\n"
     "202C  65 80       ADC\t$80\n"
     "202E  85 80       STA\t$80\n"
     "2030  A5 81       LDA\t$81\n"
     "2032  69 00       ADC\t#$00\n"
     "2034  48          PHA\t\n"
     "2035  A5 80       LDA\t$80\n"
     "2037  48          PHA\t\n"
     "; called from $2024\n"
     "L2038:\n"
     "2038  60          RTS\t\n"
     "\n"
     "; called from $2012\n"
     "L2039:\n"
     "2039  BA          TSX\t\n"
     "203A  BD 01 01    LDA\t$0101,X\n"
     "203D  18          CLC\t\n"
     "203E  69 02       ADC\t#$02\n"
     "2040  9D 01 01    STA\t$0101,X\n"
     "2043  90 03       BCC\tL2048\n"
     "2045  FE 02 01    INC\t$0102,X\n"
     "; branched to from $2043\n"
     "L2048:\n"
     "2048  60          RTS\t\n"
     "\n"
     "\n"
     "[004F] Run  :  2000\n"
     "Ok!\n"},
    {"the same in XA", inlineData, {"-trace", "-xa", "-dall"},
     "\t\t.WORD\t$FFFF\n"
     ";[0002] Block:  2000-2048 (0049)\n"
     "\t\t*=\t$1FFC\n"
     "\t\t.WORD\t$2000\n"
     "\t\t.WORD\t$2048\n"
     "L2000\t\tJSR\tL2018\t;2000  20 18 20    \n"
     "\t\t.BYT\t\"HELLO\"\t;2003  48 45 4C 4C 4F \n"
     "\t\t.BYT\t$00\t;2008  00          \n"
     "\t\tJSR\tL2018\t;2009  20 18 20    \n"
     "\t\t.BYT\t\"WORLD\"\t;200C  57 4F 52 4C 44 \n"
     "\t\t.BYT\t$00\t;2011  00          \n"
     "\t\tJSR\tL2039\t;2012  20 39 20    \n"
     "\t\t.BYT\t$05, $07\t;2015  05 07       \n"
     "\t\tRTS\t\t;2017  60          \n"
     "\n"
     "; called from L2000, $2009\n"
     "L2018\t\tPLA\t\t;2018  68          \n"
     "\t\tSTA\t$80\t;2019  85 80       \n"
     "\t\tPLA\t\t;201B  68          \n"
     "\t\tSTA\t$81\t;201C  85 81       \n"
     "\t\tLDY\t#$01\t;201E  A0 01       \n"
     "; branched to from $2028\n"
     "L2020\t\tLDA\t($80),Y\t;2020  B1 80       \n"
     "\t\tBEQ\tL202A\t;2022  F0 06       \n"
     "\t\tJSR\tL2038\t;2024  20 38 20    \n"
     "\t\tINY\t\t;2027  C8          \n"
     "\t\tBNE\tL2020\t;2028  D0 F6       \n"
     "; branched to from $2022\n"
     "L202A\t\tTYA\t\t;202A  98          \n"
     "\t\tCLC\t\t;202B  18          \n"
     "\t\tADC\t$80\t;202C  65 80       \n"
     "\t\tSTA\t$80\t;202E  85 80       \n"
     "\t\tLDA\t$81\t;2030  A5 81       \n"
     "\t\tADC\t#$00\t;2032  69 00       \n"
     "\t\tPHA\t\t;2034  48          \n"
     "\t\tLDA\t$80\t;2035  A5 80       \n"
     "\t\tPHA\t\t;2037  48          \n"
     "; called from $2024\n"
     "L2038\t\tRTS\t\t;2038  60          \n"
     "\n"
     "; called from $2012\n"
     "L2039\t\tTSX\t\t;2039  BA          \n"
     "\t\tLDA\t$0101,X\t;203A  BD 01 01    \n"
     "\t\tCLC\t\t;203D  18          \n"
     "\t\tADC\t#$02\t;203E  69 02       \n"
     "\t\tSTA\t$0101,X\t;2040  9D 01 01    \n"
     "\t\tBCC\tL2048\t;2043  90 03       \n"
     "\t\tINC\t$0102,X\t;2045  FE 02 01    \n"
     "; branched to from $2043\n"
     "L2048\t\tRTS\t\t;2048  60          \n"
     "\n"
     "\n"
     ";[004F] ;Run  :  2000\n"
     "\t\t.WORD\t$02E0\n"
     "\t\t.WORD\t$02E1\n"
     "\t\t.WORD\tL2000\n"
     ";Ok!\n"},
    {"the same in XASM", inlineData, {"-trace", "-xasm", "-dall"},
     ";[0002] Block:  2000-2048 (0049)\n"
     "\t\tORG\t$2000\n"
     "L2000\t\tJSR\tL2018\t;2000  20 18 20    \n"
     "\t\tDTA\tc'HELLO'\t;2003  48 45 4C 4C 4F \n"
     "\t\tDTA\t$00\t;2008  00          \n"
     "\t\tJSR\tL2018\t;2009  20 18 20    \n"
     "\t\tDTA\tc'WORLD'\t;200C  57 4F 52 4C 44 \n"
     "\t\tDTA\t$00\t;2011  00          \n"
     "\t\tJSR\tL2039\t;2012  20 39 20    \n"
     "\t\tDTA\t$05,$07\t;2015  05 07       \n"
     "\t\tRTS\t\t;2017  60          \n"
     "\n"
     "; called from L2000, $2009\n"
     "L2018\t\tPLA\t\t;2018  68          \n"
     "\t\tSTA\t$80\t;2019  85 80       \n"
     "\t\tPLA\t\t;201B  68          \n"
     "\t\tSTA\t$81\t;201C  85 81       \n"
     "\t\tLDY\t#$01\t;201E  A0 01       \n"
     "; branched to from $2028\n"
     "L2020\t\tLDA\t($80),Y\t;2020  B1 80       \n"
     "\t\tBEQ\tL202A\t;2022  F0 06       \n"
     "\t\tJSR\tL2038\t;2024  20 38 20    \n"
     "\t\tINY\t\t;2027  C8          \n"
     "\t\tBNE\tL2020\t;2028  D0 F6       \n"
     "; branched to from $2022\n"
     "L202A\t\tTYA\t\t;202A  98          \n"
     "\t\tCLC\t\t;202B  18          \n"
     "\t\tADC\t$80\t;202C  65 80       \n"
     "\t\tSTA\t$80\t;202E  85 80       \n"
     "\t\tLDA\t$81\t;2030  A5 81       \n"
     "\t\tADC\t#$00\t;2032  69 00       \n"
     "\t\tPHA\t\t;2034  48          \n"
     "\t\tLDA\t$80\t;2035  A5 80       \n"
     "\t\tPHA\t\t;2037  48          \n"
     "; called from $2024\n"
     "L2038\t\tRTS\t\t;2038  60          \n"
     "\n"
     "; called from $2012\n"
     "L2039\t\tTSX\t\t;2039  BA          \n"
     "\t\tLDA\t$0101,X\t;203A  BD 01 01    \n"
     "\t\tCLC\t\t;203D  18          \n"
     "\t\tADC\t#$02\t;203E  69 02       \n"
     "\t\tSTA\t$0101,X\t;2040  9D 01 01    \n"
     "\t\tBCC\tL2048\t;2043  90 03       \n"
     "\t\tINC\t$0102,X\t;2045  FE 02 01    \n"
     "; branched to from $2043\n"
     "L2048\t\tRTS\t\t;2048  60          \n"
     "\n"
     "\n"
     ";[004F] ;Run  :  2000\n"
     "\t\tRUN\tL2000\n"
     ";Ok!\n"},
    {"an RTS dispatch through split tables: the routines less one, as pairs of their labels", rtsDispatch, {"-trace"},
     "[0002] Block:  2000-2023 (0024)\n"
     "L2000:\n"
     "2000  A2 00       LDX\t#$00\n"
     "2002  20 10 20    JSR\tL2010\n"
     "2005  A2 01       LDX\t#$01\n"
     "2007  20 10 20    JSR\tL2010\n"
     "200A  60          RTS\t\n"
     "\n"
     "200B  00 00 00 00 00\n"
     "; called from $2002, $2007\n"
     "L2010:\n"
     "2010  BD 1C 20    LDA\tL201C,X\n"
     "2013  48          PHA\t\n"
     "2014  BD 1A 20    LDA\tL201A,X\n"
     "2017  48          PHA\t\n"
     "2018  60          RTS\t\n"
     "\n"
     "2019  00\n"
     "; read by $2014\n"
     "L201A:\n"
     "201A  1D 20                    <(L201E-1), <(L2021-1)\n"
     "; read by L2010\n"
     "L201C:\n"
     "201C  20 20                    >(L201E-1), >(L2021-1)\n"
     "; pointer in L201A\n"
     "L201E:\n"
     "201E  A9 01       LDA\t#$01\n"
     "2020  60          RTS\t\n"
     "\n"
     "; pointer in $201B\n"
     "L2021:\n"
     "2021  A9 02       LDA\t#$02\n"
     "2023  60          RTS\t\n"
     "\n"
     "\n"
     "[002A] Run  :  2000\n"
     "Ok!\n"},
    {"the same in XA", rtsDispatch, {"-trace", "-xa", "-dall"},
     "\t\t.WORD\t$FFFF\n"
     ";[0002] Block:  2000-2023 (0024)\n"
     "\t\t*=\t$1FFC\n"
     "\t\t.WORD\t$2000\n"
     "\t\t.WORD\t$2023\n"
     "L2000\t\tLDX\t#$00\t;2000  A2 00       \n"
     "\t\tJSR\tL2010\t;2002  20 10 20    \n"
     "\t\tLDX\t#$01\t;2005  A2 01       \n"
     "\t\tJSR\tL2010\t;2007  20 10 20    \n"
     "\t\tRTS\t\t;200A  60          \n"
     "\n"
     "\t\t.BYT\t$00, $00, $00, $00, $00\t;200B  00 00 00 00 00 \n"
     "; called from $2002, $2007\n"
     "L2010\t\tLDA\tL201C,X\t;2010  BD 1C 20    \n"
     "\t\tPHA\t\t;2013  48          \n"
     "\t\tLDA\tL201A,X\t;2014  BD 1A 20    \n"
     "\t\tPHA\t\t;2017  48          \n"
     "\t\tRTS\t\t;2018  60          \n"
     "\n"
     "\t\t.BYT\t$00\t;2019  00          \n"
     "; read by $2014\n"
     "L201A\t\t.BYT\t<(L201E-1), <(L2021-1)\t;201A  1D 20       \n"
     "; read by L2010\n"
     "L201C\t\t.BYT\t>(L201E-1), >(L2021-1)\t;201C  20 20       \n"
     "; pointer in L201A\n"
     "L201E\t\tLDA\t#$01\t;201E  A9 01       \n"
     "\t\tRTS\t\t;2020  60          \n"
     "\n"
     "; pointer in $201B\n"
     "L2021\t\tLDA\t#$02\t;2021  A9 02       \n"
     "\t\tRTS\t\t;2023  60          \n"
     "\n"
     "\n"
     ";[002A] ;Run  :  2000\n"
     "\t\t.WORD\t$02E0\n"
     "\t\t.WORD\t$02E1\n"
     "\t\t.WORD\tL2000\n"
     ";Ok!\n"},
    {"the same in XASM", rtsDispatch, {"-trace", "-xasm", "-dall"},
     ";[0002] Block:  2000-2023 (0024)\n"
     "\t\tORG\t$2000\n"
     "L2000\t\tLDX\t#$00\t;2000  A2 00       \n"
     "\t\tJSR\tL2010\t;2002  20 10 20    \n"
     "\t\tLDX\t#$01\t;2005  A2 01       \n"
     "\t\tJSR\tL2010\t;2007  20 10 20    \n"
     "\t\tRTS\t\t;200A  60          \n"
     "\n"
     "\t\tDTA\t$00,$00,$00,$00,$00\t;200B  00 00 00 00 00 \n"
     "; called from $2002, $2007\n"
     "L2010\t\tLDA\tL201C,X\t;2010  BD 1C 20    \n"
     "\t\tPHA\t\t;2013  48          \n"
     "\t\tLDA\tL201A,X\t;2014  BD 1A 20    \n"
     "\t\tPHA\t\t;2017  48          \n"
     "\t\tRTS\t\t;2018  60          \n"
     "\n"
     "\t\tDTA\t$00\t;2019  00          \n"
     "; read by $2014\n"
     "L201A\t\tDTA\tl(L201E-1),l(L2021-1)\t;201A  1D 20       \n"
     "; read by L2010\n"
     "L201C\t\tDTA\th(L201E-1),h(L2021-1)\t;201C  20 20       \n"
     "; pointer in L201A\n"
     "L201E\t\tLDA\t#$01\t;201E  A9 01       \n"
     "\t\tRTS\t\t;2020  60          \n"
     "\n"
     "; pointer in $201B\n"
     "L2021\t\tLDA\t#$02\t;2021  A9 02       \n"
     "\t\tRTS\t\t;2023  60          \n"
     "\n"
     "\n"
     ";[002A] ;Run  :  2000\n"
     "\t\tRUN\tL2000\n"
     ";Ok!\n"},
    {"a jump through a pointer from split tables", jumpThroughSplitTable, {"-trace"},
     "[0002] Block:  2000-201F (0020)\n"
     "L2000:\n"
     "2000  A2 01       LDX\t#$01\n"
     "2002  BD 11 20    LDA\tL2011,X\n"
     "2005  85 80       STA\t$80\n"
     "2007  BD 14 20    LDA\tL2014,X\n"
     "200A  85 81       STA\t$81\n"
     "200C  6C 80 00    JMP\t($0080)\n"
     "200F  00 00\n"
     "; read by $2002\n"
     "L2011:\n"
     "2011  17 1A 1D                 <L2017, <L201A, <L201D\n"
     "; read by $2007\n"
     "L2014:\n"
     "2014  20 20 20                 >L2017, >L201A, >L201D\n"
     "; pointer in L2011\n"
     "L2017:\n"
     "2017  A9 01       LDA\t#$01\n"
     "2019  60          RTS\t\n"
     "\n"
     "; pointer in $2012\n"
     "L201A:\n"
     "201A  A9 02       LDA\t#$02\n"
     "201C  60          RTS\t\n"
     "\n"
     "; pointer in $2013\n"
     "L201D:\n"
     "201D  A9 03       LDA\t#$03\n"
     "201F  60          RTS\t\n"
     "\n"
     "\n"
     "[0026] Run  :  2000\n"
     "Ok!\n"},
    {"the same in XASM", jumpThroughSplitTable, {"-trace", "-xasm", "-dall"},
     ";[0002] Block:  2000-201F (0020)\n"
     "\t\tORG\t$2000\n"
     "L2000\t\tLDX\t#$01\t;2000  A2 01       \n"
     "\t\tLDA\tL2011,X\t;2002  BD 11 20    \n"
     "\t\tSTA\t$80\t;2005  85 80       \n"
     "\t\tLDA\tL2014,X\t;2007  BD 14 20    \n"
     "\t\tSTA\t$81\t;200A  85 81       \n"
     "\t\tJMP\t($0080)\t;200C  6C 80 00    \n"
     "\t\tDTA\t$00,$00\t;200F  00 00       \n"
     "; read by $2002\n"
     "L2011\t\tDTA\tl(L2017),l(L201A),l(L201D)\t;2011  17 1A 1D    \n"
     "; read by $2007\n"
     "L2014\t\tDTA\th(L2017),h(L201A),h(L201D)\t;2014  20 20 20    \n"
     "; pointer in L2011\n"
     "L2017\t\tLDA\t#$01\t;2017  A9 01       \n"
     "\t\tRTS\t\t;2019  60          \n"
     "\n"
     "; pointer in $2012\n"
     "L201A\t\tLDA\t#$02\t;201A  A9 02       \n"
     "\t\tRTS\t\t;201C  60          \n"
     "\n"
     "; pointer in $2013\n"
     "L201D\t\tLDA\t#$03\t;201D  A9 03       \n"
     "\t\tRTS\t\t;201F  60          \n"
     "\n"
     "\n"
     ";[0026] ;Run  :  2000\n"
     "\t\tRUN\tL2000\n"
     ";Ok!\n"},
    {"a table that the code reads with an index is data", tableAfterCode, {"-trace"},
     "[0002] Block:  2000-200E (000F)\n"
     "L2000:\n"
     "2000  A2 02       LDX\t#$02\n"
     "; branched to from $2009\n"
     "L2002:\n"
     "2002  BD 0C 20    LDA\tL200C,X\n"
     "2005  8D 1A D0    STA\tCOLBK\n"
     "2008  CA          DEX\t\n"
     "2009  10 F7       BPL\tL2002\n"
     "200B  60          RTS\t\n"
     "\n"
     "; read by L2002\n"
     "L200C:\n"
     "200C  A9 00 60\n"
     "\n"
     "[0015] Run  :  2000\n"
     "Ok!\n"},
    {"text only where it reads as text, and the vector that JMP reads a word", textAndTables, {"-trace"},
     "[0002] Block:  2000-2024 (0025)\n"
     "L2000:\n"
     "2000  6C 1D 20    JMP\t(L201D)\n"
     "2003  73 67 5A 4F 43 39 2F 25\n"
     "200B  01\n"
     "200C  30 31 32 33 34 35 36 37 38 39 41 42 43 44 45 46  \"0123456789ABCDEF\"\n"
     "201C  00\n"
     "; read by L2000\n"
     "L201D:\n"
     "201D  24 20                    L2024\n"
     "201F  4C 6F 61 64              \"Load\"\n"
     "2023  00\n"
     "; pointer in L201D\n"
     "L2024:\n"
     "2024  60          RTS\t\n"
     "\n"
     "\n"
     "[002B] Run  :  2000\n"
     "Ok!\n"},
    {"the same in XA", textAndTables, {"-trace", "-xa", "-dall"},
     "\t\t.WORD\t$FFFF\n"
     ";[0002] Block:  2000-2024 (0025)\n"
     "\t\t*=\t$1FFC\n"
     "\t\t.WORD\t$2000\n"
     "\t\t.WORD\t$2024\n"
     "L2000\t\tJMP\t(L201D)\t;2000  6C 1D 20    \n"
     "\t\t.BYT\t$73, $67, $5A, $4F, $43, $39, $2F, $25\t;2003  73 67 5A 4F 43 39 2F 25 \n"
     "\t\t.BYT\t$01\t;200B  01          \n"
     "\t\t.BYT\t\"0123456789ABCDEF\"\t;200C  30 31 32 33 34 35 36 37 38 39 41 42 43 44 45 46 \n"
     "\t\t.BYT\t$00\t;201C  00          \n"
     "; read by L2000\n"
     "L201D\t\t.WORD\tL2024\t;201D  24 20       \n"
     "\t\t.BYT\t\"Load\"\t;201F  4C 6F 61 64 \n"
     "\t\t.BYT\t$00\t;2023  00          \n"
     "; pointer in L201D\n"
     "L2024\t\tRTS\t\t;2024  60          \n"
     "\n"
     "\n"
     ";[002B] ;Run  :  2000\n"
     "\t\t.WORD\t$02E0\n"
     "\t\t.WORD\t$02E1\n"
     "\t\t.WORD\tL2000\n"
     ";Ok!\n"},
    {"an instruction across two segments", acrossSegments, {"-trace"},
     "[0002] Block:  2000-2002 (0003)\n"
     "L2000:\n"
     "2000  A2 00       LDX\t#$00\n"
     "2002  AD                       ; LDA L2009, on into the next block\n"
     "\n"
     "[0009] Block:  2003-2009 (0007)\n"
     "\t\tBlock merges with a previous block\n"
     "2003  09 20                    ; the end of LDA L2009 from $2002\n"
     "2005  8D C6 02    STA\tCOLOR2\n"
     "2008  60          RTS\t\n"
     "\n"
     "; read by $2002\n"
     "L2009:\n"
     "2009  94\n"
     "\n"
     "[0014] Run  :  2000\n"
     "Ok!\n"},
    {"the same in XA", acrossSegments, {"-trace", "-xa", "-dall"},
     "\t\t.WORD\t$FFFF\n"
     ";[0002] Block:  2000-2002 (0003)\n"
     "\t\t*=\t$1FFC\n"
     "\t\t.WORD\t$2000\n"
     "\t\t.WORD\t$2002\n"
     "L2000\t\tLDX\t#$00\t;2000  A2 00       \n"
     "\t\t.BYT\t$AD\t;2002  AD          LDA L2009, on into the next block\n"
     "\n"
     ";[0009] Block:  2003-2009 (0007)\n"
     "\t\t*=\t$1FFF\n"
     "\t\t.WORD\t$2003\n"
     "\t\t.WORD\t$2009\n"
     ";\t\tBlock merges with a previous block\n"
     "\t\t.BYT\t$09, $20\t;2003  09 20       the end of LDA L2009 from $2002\n"
     "\t\tSTA\t$02C6\t;2005  8D C6 02    \n"
     "\t\tRTS\t\t;2008  60          \n"
     "\n"
     "; read by $2002\n"
     "L2009\t\t.BYT\t$94\t;2009  94          \n"
     "\n"
     ";[0014] ;Run  :  2000\n"
     "\t\t.WORD\t$02E0\n"
     "\t\t.WORD\t$02E1\n"
     "\t\t.WORD\tL2000\n"
     ";Ok!\n"},
    {"the same in XASM", acrossSegments, {"-trace", "-xasm", "-dall"},
     ";[0002] Block:  2000-2002 (0003)\n"
     "\t\tORG\t$2000\n"
     "L2000\t\tLDX\t#$00\t;2000  A2 00       \n"
     "\t\tDTA\t$AD\t;2002  AD          LDA L2009, on into the next block\n"
     "\n"
     ";[0009] Block:  2003-2009 (0007)\n"
     "\t\tORG\ta:$2003\n"
     ";\t\tBlock merges with a previous block\n"
     "\t\tDTA\t$09,$20\t;2003  09 20       the end of LDA L2009 from $2002\n"
     "\t\tSTA\t$02C6\t;2005  8D C6 02    \n"
     "\t\tRTS\t\t;2008  60          \n"
     "\n"
     "; read by $2002\n"
     "L2009\t\tDTA\t$94\t;2009  94          \n"
     "\n"
     ";[0014] ;Run  :  2000\n"
     "\t\tRUN\tL2000\n"
     ";Ok!\n"},
    {"a jump whose high byte is the next segment", jumpAcrossSegments, {"-trace"},
     "[0002] Block:  2000-2003 (0004)\n"
     "L2000:\n"
     "2000  A9 01       LDA\t#$01\n"
     "2002  4C 00                    ; JMP L3000, on into the next block\n"
     "\n"
     "[000A] Block:  2004-2004 (0001)\n"
     "\t\tBlock merges with a previous block\n"
     "2004  30                       ; the end of JMP L3000 from $2002\n"
     "\n"
     "[000F] Block:  3000-3003 (0004)\n"
     "; jumped to from $2002\n"
     "L3000:\n"
     "3000  8D C6 02    STA\tCOLOR2\n"
     "3003  60          RTS\t\n"
     "\n"
     "\n"
     "[0017] Run  :  2000\n"
     "Ok!\n"},
};

// The source rows show how each assembler gets the segment headers. For XA the two .WORD lines put
// out the start and end address as four ordinary bytes, so the origin is set four lower, $2000-4 =
// $1FFC, and the first label still comes out as $2000. The leading $FFFF and the run and init
// vectors are written as words in the same way. For XASM the headers come from ORG, RUN and INI,
// so its listings begin directly with the comment on the first block.
TEST(TraceListing, ShowsEachRule) {
  // Spaces count in the expected text. In the -dall rows the byte column after the address is
  // filled up to 12 characters, room for four bytes of three characters each: "A9 01" is followed
  // by seven spaces. A longer line is not cut but grows by three characters a byte, so "HELLO"
  // takes 15. Where a remark follows the bytes, as in "LDA L2009, on into the next block", it
  // starts after that padding.
  for (const ListingCase& c : traceCases) CheckListing(c);
}

// What the program runs and what the listing prints are not the same thing, and this test holds
// the printing to the file. In intoAnInstruction the bytes at $2003 and $2004 run twice, as the
// operand of LDA $02A9 and as LDA #$02, yet they may be printed only in the line at $2002. The
// label inside is given by "L2003 = L2002+1", which prints no bytes. In laterSegments, on the
// other hand, $0600-$0605 is loaded twice with different contents, and both blocks belong in the
// listing.
TEST(TraceListing, ListsEveryByteOnce) {
  // The files are named here by hand and not taken from traceCases, where one file can fill up to
  // three rows; this way each is listed once. A new file therefore has to be added both to the
  // table and to this list. The list also makes the plain listing of longText, whose only row in
  // the table is for XASM. The loop runs over an initializer list that holds copies of the files,
  // and these live until the loop ends.
  for (const Bytes& file : {branchBothWays, laterSegments, codeAndData, intoAnInstruction, bitSkips, loadedTwice,
                            wrappingBranches, manyCallers, tableReadFromTheSide, longText, hardwareStore, pushedReturn,
                            inlineData, rtsDispatch, jumpThroughSplitTable, tableAfterCode, textAndTables, acrossSegments,
                            jumpAcrossSegments}) {
    // A listing also prints addresses, operands, labels and comments, many of them in hexadecimal
    // too, so ListedBytes stands between the output and the comparison. Comparing whole sequences
    // catches a byte that is missing, printed twice or out of order, which a comparison of lengths
    // would not. The only option is -trace, so the plain format is what gets read. EXPECT_EQ lets
    // the loop go on to the remaining files after a mismatch.
    EXPECT_EQ(ListedBytes(RunOnFile(file, {"-trace"}).out), DataBytes(file));
  }
}

// The table serves here only as a supply of files and titles; the arguments and the expected text
// of a row play no part. What is compared comes from the helper's own runs on the file, so a
// change in the format of the listing that calls for new expected texts above needs no change
// here. A file with three rows goes through the same check three times.
TEST(TraceListing, InfooutReadsBackToTheSameListing) {
  for (const ListingCase& c : traceCases) {
    // The check happens inside a helper, so a failure by itself would point to a line that all
    // rows share. The trace adds the title of the row to each failure reported until the end of
    // this turn of the loop, and the next turn sets its own.
    SCOPED_TRACE(c.title);
    // The directory is declared inside the loop, so every row works in one of its own. All rows
    // use the same name, in.xex, and with a shared directory a row could pick up what an earlier
    // one had left there.
    TempDir dir;
    // The helper is given the directory and a file name, not the bytes, so the file has to be on
    // disk under that same name before the call.
    dir.Write("in.xex", c.file);
    // The trace has to survive the way out to hints and back. Files such as pushedReturn and
    // rtsDispatch make this a real test: their entries at $200A, $201E and $2021 are not the
    // operand of any jump or call, but are put together from immediates or from two tables, and
    // the second listing has to come out with the same labels and the same code.
    ExpectHintsReadBack(dir, "in.xex");
  }
}

using TracedSource = AssemblerTest;

// Each turn goes from the file to source text, through the assembler and back to a file. This
// shows whether the expressions in a listing have the right values, which comparing text cannot.
// In pushedReturn the operands #>(L200A-1) and #<(L200A-1) must give $20 and $09 again, and in
// rtsDispatch the table entries <(L201E-1) and <(L2021-1) must give $1D and $20. The alias above
// gives the test a suite name of its own, while fixture and parameter come from AssemblerTest.
TEST_P(TracedSource, AssemblesBack) {
  // The arguments of the row are left aside again: the assembler comes from the test parameter, so
  // each file goes through both assemblers whatever its rows ask for. That matters for files such
  // as jumpAcrossSegments and hardwareStore, which have only a plain row in the table, so that
  // their source form is tried nowhere else here.
  for (const ListingCase& c : traceCases) {
    // Together with the test's own name, which carries the assembler, the title tells which file
    // and which syntax failed.
    SCOPED_TRACE(c.title);
    // A new directory for each row keeps the source and the assembled file of one row from being
    // taken for those of the next, as the input has the same name every time.
    TempDir dir;
    // This must come before the next statement, whose AssembleListing call finds the input by this
    // name in the directory.
    dir.Write("in.xex", c.file);
    // SameBytes asks for the original file again, headers included, and not just for the same
    // memory contents. That is why acrossSegments needs "ORG a:$2003" in XASM: its second segment
    // starts right behind the first, and the two must remain two segments. It is also why a branch
    // across $FFFF goes to XASM as data. From $FFF0 the offset $7F leads to $FFF2+$7F = $10071,
    // cut to $0071, and from $0071 the offset $80 leads to $0073-$80, which is $FFF3; the bytes D0
    // 7F and D0 80 keep both without an operand.
    ExpectRoundTrip(c.file, AssembleListing(assembler(), dir, "in.xex", {"-trace"}), BackFile::SameBytes);
  }
}

// A TEST_P body runs only for the values given to its suite here, one test for each element of
// bothAssemblers. The second argument has to be the name used in TEST_P, the alias and not
// AssemblerTest. The tests appear as BothAssemblers/TracedSource.AssemblesBack/ followed by what
// AssemblerName returns, so that function has to give each assembler a different name, made of
// characters that GoogleTest accepts in test names.
INSTANTIATE_TEST_SUITE_P(BothAssemblers, TracedSource, ::testing::ValuesIn(bothAssemblers), AssemblerName);

}  // namespace
