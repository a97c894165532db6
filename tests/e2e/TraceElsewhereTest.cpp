// -trace on code whose way the bytes alone do not show, one rule each: labels
// on the segment that runs, data after calls, code copied to where it runs.
// The exact listing in the three syntaxes, the source assembling back through
// xa and XASM, and -infoout's hints reading back to the same listing.

#include <gtest/gtest.h>

#include <string>

#include "Assembly.h"
#include "RunCase.h"
#include "support/PageCheck.h"
#include "support/ProgramRun.h"

namespace {

// An init routine at $2E00 with its message after it, which the main program
// loads over (as a cc65 program loads over its system check): the main
// program calls $2E06, where the text stood.
const Bytes overwrittenCheck =
    LoadFileBuilder()
        .Segment(0x2E00, {0xA9, 0x94, 0x8D, 0xC6, 0x02, 0x60, 0x48, 0x45, 0x4C, 0x4C, 0x4F, 0x9B})
        .Init(0x2E00)
        .Segment(0x2000, {0x20, 0x06, 0x2E, 0x60})
        .Segment(0x2E00, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xA9, 0x01, 0x8D, 0xC8, 0x02, 0x60})
        .Run(0x2000);

// Three stages at $2040: data, the routine the unpacker at $3000 calls at
// $2042 when it runs as an init, and the data loaded over it after that.
const Bytes stagesOverEachOther =
    LoadFileBuilder()
        .Segment(0x2040, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00})
        .Segment(0x2040, {0x00, 0x00, 0xA9, 0x02, 0x8D, 0xC6, 0x02, 0x60})
        .Segment(0x3000, {0x20, 0x42, 0x20, 0x60})
        .Init(0x3000)
        .Segment(0x2040, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08})
        .Segment(0x4000, {0x60})
        .Run(0x4000);

// An unpacker's two stages at $2000: the first stage's table, which the init
// routine at $3000 reads, and the main program loaded over it, which loops
// on itself: each segment's line gets a label of its own, L2000 and L2000_2.
const Bytes twoStagesAtOneAddress =
    LoadFileBuilder()
        .Segment(0x2000, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08})
        .Segment(0x3000, {0xAD, 0x00, 0x20, 0x8D, 0xC6, 0x02, 0x60})
        .Init(0x3000)
        .Segment(0x2000, {0xA9, 0x94, 0x8D, 0xC8, 0x02, 0x4C, 0x00, 0x20})
        .Run(0x2000);

// JSR printp, then a length byte and "HELLO", twice: printp pulls its return
// address into $80, keeps the length in $82 and prints until DEC $82 ends
// it, then pushes the address of the last byte back.
const Bytes lengthFirst =
    LoadFileBuilder()
        .Segment(0x2000, {0x20, 0x13, 0x20, 0x05, 0x48, 0x45, 0x4C, 0x4C, 0x4F, 0x20, 0x13, 0x20, 0x05, 0x57,
                          0x4F, 0x52, 0x4C, 0x44, 0x60, 0x68, 0x85, 0x80, 0x68, 0x85, 0x81, 0xA0, 0x01, 0xB1,
                          0x80, 0x85, 0x82, 0xC8, 0xB1, 0x80, 0x20, 0x3A, 0x20, 0xC6, 0x82, 0xD0, 0xF6, 0x98,
                          0x18, 0x65, 0x80, 0x85, 0x80, 0x90, 0x02, 0xE6, 0x81, 0xA5, 0x81, 0x48, 0xA5, 0x80,
                          0x48, 0x60, 0x8D, 0xC6, 0x02, 0x60})
        .Run(0x2000);

// JSR farcall, then the word of the routine at $202B: farcall pulls its
// return address into $80, reads the word into $82, pushes the return
// address past it and goes on through JMP ($0082).
const Bytes farCall =
    LoadFileBuilder()
        .Segment(0x2000, {0x20, 0x0B, 0x20, 0x2B, 0x20, 0xA9, 0x01, 0x8D, 0xC6, 0x02, 0x60, 0x68, 0x85, 0x80,
                          0x68, 0x85, 0x81, 0xA0, 0x01, 0xB1, 0x80, 0x85, 0x82, 0xC8, 0xB1, 0x80, 0x85, 0x83,
                          0x98, 0x18, 0x65, 0x80, 0xAA, 0xA5, 0x81, 0x69, 0x00, 0x48, 0x8A, 0x48, 0x6C, 0x82,
                          0x00, 0xA9, 0x02, 0x8D, 0xC8, 0x02, 0x60})
        .Run(0x2000);

// JSR skip1, then a flag byte, twice: skip1 steps the return address on the
// stack over the byte with INC $0101,X.
const Bytes steppedReturn =
    LoadFileBuilder()
        .Segment(0x2000, {0x20, 0x0E, 0x20, 0xFF, 0x20, 0x0E, 0x20, 0x00, 0xA9, 0x03, 0x8D, 0xC6, 0x02, 0x60,
                          0xBA, 0xFE, 0x01, 0x01, 0xD0, 0x03, 0xFE, 0x02, 0x01, 0x60})
        .Run(0x2000);

// Two arguments pushed before JSR add2, which keeps its return address in
// $80, pulls the arguments from under it and pushes it back.
const Bytes stackArguments =
    LoadFileBuilder()
        .Segment(0x2000, {0xA9, 0x01, 0x48, 0xA9, 0x02, 0x48, 0x20, 0x0D, 0x20, 0x8D, 0xC6, 0x02, 0x60, 0x68,
                          0x85, 0x80, 0x68, 0x85, 0x81, 0x68, 0x85, 0x82, 0x68, 0x18, 0x65, 0x82, 0xAA, 0xA5,
                          0x81, 0x48, 0xA5, 0x80, 0x48, 0x8A, 0x60})
        .Run(0x2000);

// A loop copies the 17 bytes after its JMP to $0600 (LDX #0 / LDA $2010,X /
// STA $0600,X / INX / CPX #$11 / BNE) and jumps there; the copy calls and
// jumps within itself at its run addresses.
const Bytes copiedToPageSix =
    LoadFileBuilder()
        .Segment(0x2000, {0xA2, 0x00, 0xBD, 0x10, 0x20, 0x9D, 0x00, 0x06, 0xE8, 0xE0, 0x11, 0xD0, 0xF5, 0x4C,
                          0x00, 0x06, 0xA9, 0x94, 0x8D, 0xC6, 0x02, 0x20, 0x0B, 0x06, 0x4C, 0x08, 0x06, 0xA2,
                          0x03, 0xCA, 0xD0, 0xFD, 0x60})
        .Run(0x2000);

// The OS ROM switched off through PORTB, the page at $2100 copied to $C000
// through the pointers at $80 and $82, a page at a time (LDA ($80),Y /
// STA ($82),Y), and called there.
const Bytes copiedUnderTheRom =
    LoadFileBuilder()
        .Segment(0x2000, {0xAD, 0x01, 0xD3, 0x29, 0xFE, 0x8D, 0x01, 0xD3, 0xA9, 0x00, 0x85, 0x80, 0xA9, 0x21,
                          0x85, 0x81, 0xA9, 0x00, 0x85, 0x82, 0xA9, 0xC0, 0x85, 0x83, 0xA2, 0x01, 0xA0, 0x00,
                          0xB1, 0x80, 0x91, 0x82, 0xC8, 0xD0, 0xF9, 0xE6, 0x81, 0xE6, 0x83, 0xCA, 0xD0, 0xF2,
                          0x20, 0x00, 0xC0, 0x60})
        .Segment(0x2100, Join({{0xA9, 0x28, 0x8D, 0xC8, 0x02, 0x60}, Bytes(250, 0x00)}))
        .Run(0x2000);

// Each of the nine programs above has three rows in a fixed order: the plain trace, then XA
// source, then XASM source. The titles of the second and third rows start with "the same in", so
// they make sense only below the row they follow. The number in brackets is the header's offset in
// the file: the first header is at $02, after the $FFFF word, and 4 header bytes plus 12 data
// bytes put the next one at $12. A new row also goes through the read-back and the assembler tests
// below.
const ListingCase elsewhereCases[] = {
    {"the label of an overwritten address stands on the segment the code that calls it sees", overwrittenCheck,
     {"-trace"},
     "[0002] Block:  2E00-2E0B (000C)\n"
     "L2E00:\n"
     "2E00  A9 94       LDA\t#$94\n"
     "2E02  8D C6 02    STA\tCOLOR2\n"
     "2E05  60          RTS\t\n"
     "\n"
     "2E06  48 45 4C 4C 4F           \"HELLO\"\n"
     "2E0B  9B\n"
     "\n"
     "[0012] Init :  2E00\n"
     "\n"
     "[0018] Block:  2000-2003 (0004)\n"
     "L2000:\n"
     "2000  20 06 2E    JSR\tL2E06\n"
     "2003  60          RTS\t\n"
     "\n"
     "\n"
     "[0020] Block:  2E00-2E0B (000C)\n"
     "2E00  00 00 00 00 00 00\n"
     "; called from L2000\n"
     "L2E06:\n"
     "2E06  A9 01       LDA\t#$01\n"
     "2E08  8D C8 02    STA\tCOLOR4\n"
     "2E0B  60          RTS\t\n"
     "\n"
     "\n"
     "[0030] Run  :  2000\n"
     "Ok!\n"},
    {"the same in XA", overwrittenCheck, {"-trace", "-xa", "-dall"},
     "\t\t.WORD\t$FFFF\n"
     ";[0002] Block:  2E00-2E0B (000C)\n"
     "\t\t*=\t$2DFC\n"
     "\t\t.WORD\t$2E00\n"
     "\t\t.WORD\t$2E0B\n"
     "L2E00\t\tLDA\t#$94\t;2E00  A9 94       \n"
     "\t\tSTA\t$02C6\t;2E02  8D C6 02    \n"
     "\t\tRTS\t\t;2E05  60          \n"
     "\n"
     "\t\t.BYT\t\"HELLO\"\t;2E06  48 45 4C 4C 4F \n"
     "\t\t.BYT\t$9B\t;2E0B  9B          \n"
     "\n"
     ";[0012] ;Init :  2E00\n"
     "\t\t.WORD\t$02E2\n"
     "\t\t.WORD\t$02E3\n"
     "\t\t.WORD\tL2E00\n"
     "\n"
     ";[0018] Block:  2000-2003 (0004)\n"
     "\t\t*=\t$1FFC\n"
     "\t\t.WORD\t$2000\n"
     "\t\t.WORD\t$2003\n"
     "L2000\t\tJSR\tL2E06\t;2000  20 06 2E    \n"
     "\t\tRTS\t\t;2003  60          \n"
     "\n"
     "\n"
     ";[0020] Block:  2E00-2E0B (000C)\n"
     "\t\t*=\t$2DFC\n"
     "\t\t.WORD\t$2E00\n"
     "\t\t.WORD\t$2E0B\n"
     "\t\t.BYT\t$00, $00, $00, $00, $00, $00\t;2E00  00 00 00 00 00 00 \n"
     "; called from L2000\n"
     "L2E06\t\tLDA\t#$01\t;2E06  A9 01       \n"
     "\t\tSTA\t$02C8\t;2E08  8D C8 02    \n"
     "\t\tRTS\t\t;2E0B  60          \n"
     "\n"
     "\n"
     ";[0030] ;Run  :  2000\n"
     "\t\t.WORD\t$02E0\n"
     "\t\t.WORD\t$02E1\n"
     "\t\t.WORD\tL2000\n"
     ";Ok!\n"},
    {"the same in XASM", overwrittenCheck, {"-trace", "-xasm", "-dall"},
     ";[0002] Block:  2E00-2E0B (000C)\n"
     "\t\tORG\t$2E00\n"
     "L2E00\t\tLDA\t#$94\t;2E00  A9 94       \n"
     "\t\tSTA\t$02C6\t;2E02  8D C6 02    \n"
     "\t\tRTS\t\t;2E05  60          \n"
     "\n"
     "\t\tDTA\tc'HELLO'\t;2E06  48 45 4C 4C 4F \n"
     "\t\tDTA\t$9B\t;2E0B  9B          \n"
     "\n"
     ";[0012] ;Init :  2E00\n"
     "\t\tINI\tL2E00\n"
     "\n"
     ";[0018] Block:  2000-2003 (0004)\n"
     "\t\tORG\t$2000\n"
     "L2000\t\tJSR\tL2E06\t;2000  20 06 2E    \n"
     "\t\tRTS\t\t;2003  60          \n"
     "\n"
     "\n"
     ";[0020] Block:  2E00-2E0B (000C)\n"
     "\t\tORG\t$2E00\n"
     "\t\tDTA\t$00,$00,$00,$00,$00,$00\t;2E00  00 00 00 00 00 00 \n"
     "; called from L2000\n"
     "L2E06\t\tLDA\t#$01\t;2E06  A9 01       \n"
     "\t\tSTA\t$02C8\t;2E08  8D C8 02    \n"
     "\t\tRTS\t\t;2E0B  60          \n"
     "\n"
     "\n"
     ";[0030] ;Run  :  2000\n"
     "\t\tRUN\tL2000\n"
     ";Ok!\n"},
    {"the label an init call names stands on the segment it sees then", stagesOverEachOther, {"-trace"},
     "[0002] Block:  2040-2047 (0008)\n"
     "2040  00 00\n"
     "2042  00 00 00 00 00 00\n"
     "\n"
     "[000E] Block:  2040-2047 (0008)\n"
     "\t\tWarning:  Completely overlaps a previous block--merged\n"
     "2040  00 00\n"
     "; called from L3000\n"
     "L2042:\n"
     "2042  A9 02       LDA\t#$02\n"
     "2044  8D C6 02    STA\tCOLOR2\n"
     "2047  60          RTS\t\n"
     "\n"
     "\n"
     "[001A] Block:  3000-3003 (0004)\n"
     "L3000:\n"
     "3000  20 42 20    JSR\tL2042\n"
     "3003  60          RTS\t\n"
     "\n"
     "\n"
     "[0022] Init :  3000\n"
     "\n"
     "[0028] Block:  2040-2047 (0008)\n"
     "2040  01 02\n"
     "2042  03 04 05 06 07 08\n"
     "\n"
     "[0034] Block:  4000-4000 (0001)\n"
     "L4000:\n"
     "4000  60          RTS\t\n"
     "\n"
     "\n"
     "[0039] Run  :  4000\n"
     "Ok!\n"},
    {"the same in XA", stagesOverEachOther, {"-trace", "-xa", "-dall"},
     "\t\t.WORD\t$FFFF\n"
     ";[0002] Block:  2040-2047 (0008)\n"
     "\t\t*=\t$203C\n"
     "\t\t.WORD\t$2040\n"
     "\t\t.WORD\t$2047\n"
     "\t\t.BYT\t$00, $00\t;2040  00 00       \n"
     "\t\t.BYT\t$00, $00, $00, $00, $00, $00\t;2042  00 00 00 00 00 00 \n"
     "\n"
     ";[000E] Block:  2040-2047 (0008)\n"
     "\t\t*=\t$203C\n"
     "\t\t.WORD\t$2040\n"
     "\t\t.WORD\t$2047\n"
     ";\t\tWarning:  Completely overlaps a previous block--merged\n"
     "\t\t.BYT\t$00, $00\t;2040  00 00       \n"
     "; called from L3000\n"
     "L2042\t\tLDA\t#$02\t;2042  A9 02       \n"
     "\t\tSTA\t$02C6\t;2044  8D C6 02    \n"
     "\t\tRTS\t\t;2047  60          \n"
     "\n"
     "\n"
     ";[001A] Block:  3000-3003 (0004)\n"
     "\t\t*=\t$2FFC\n"
     "\t\t.WORD\t$3000\n"
     "\t\t.WORD\t$3003\n"
     "L3000\t\tJSR\tL2042\t;3000  20 42 20    \n"
     "\t\tRTS\t\t;3003  60          \n"
     "\n"
     "\n"
     ";[0022] ;Init :  3000\n"
     "\t\t.WORD\t$02E2\n"
     "\t\t.WORD\t$02E3\n"
     "\t\t.WORD\tL3000\n"
     "\n"
     ";[0028] Block:  2040-2047 (0008)\n"
     "\t\t*=\t$203C\n"
     "\t\t.WORD\t$2040\n"
     "\t\t.WORD\t$2047\n"
     "\t\t.BYT\t$01, $02\t;2040  01 02       \n"
     "\t\t.BYT\t$03, $04, $05, $06, $07, $08\t;2042  03 04 05 06 07 08 \n"
     "\n"
     ";[0034] Block:  4000-4000 (0001)\n"
     "\t\t*=\t$3FFC\n"
     "\t\t.WORD\t$4000\n"
     "\t\t.WORD\t$4000\n"
     "L4000\t\tRTS\t\t;4000  60          \n"
     "\n"
     "\n"
     ";[0039] ;Run  :  4000\n"
     "\t\t.WORD\t$02E0\n"
     "\t\t.WORD\t$02E1\n"
     "\t\t.WORD\tL4000\n"
     ";Ok!\n"},
    {"the same in XASM", stagesOverEachOther, {"-trace", "-xasm", "-dall"},
     ";[0002] Block:  2040-2047 (0008)\n"
     "\t\tORG\t$2040\n"
     "\t\tDTA\t$00,$00\t;2040  00 00       \n"
     "\t\tDTA\t$00,$00,$00,$00,$00,$00\t;2042  00 00 00 00 00 00 \n"
     "\n"
     ";[000E] Block:  2040-2047 (0008)\n"
     "\t\tORG\t$2040\n"
     ";\t\tWarning:  Completely overlaps a previous block--merged\n"
     "\t\tDTA\t$00,$00\t;2040  00 00       \n"
     "; called from L3000\n"
     "L2042\t\tLDA\t#$02\t;2042  A9 02       \n"
     "\t\tSTA\t$02C6\t;2044  8D C6 02    \n"
     "\t\tRTS\t\t;2047  60          \n"
     "\n"
     "\n"
     ";[001A] Block:  3000-3003 (0004)\n"
     "\t\tORG\t$3000\n"
     "L3000\t\tJSR\tL2042\t;3000  20 42 20    \n"
     "\t\tRTS\t\t;3003  60          \n"
     "\n"
     "\n"
     ";[0022] ;Init :  3000\n"
     "\t\tINI\tL3000\n"
     "\n"
     ";[0028] Block:  2040-2047 (0008)\n"
     "\t\tORG\t$2040\n"
     "\t\tDTA\t$01,$02\t;2040  01 02       \n"
     "\t\tDTA\t$03,$04,$05,$06,$07,$08\t;2042  03 04 05 06 07 08 \n"
     "\n"
     ";[0034] Block:  4000-4000 (0001)\n"
     "\t\tORG\t$4000\n"
     "L4000\t\tRTS\t\t;4000  60          \n"
     "\n"
     "\n"
     ";[0039] ;Run  :  4000\n"
     "\t\tRUN\tL4000\n"
     ";Ok!\n"},
    {"two stages at one address: a label on each, named by the code that sees it", twoStagesAtOneAddress, {"-trace"},
     "[0002] Block:  2000-2007 (0008)\n"
     "; read by L3000\n"
     "L2000:\n"
     "2000  01 02 03 04 05 06 07 08\n"
     "\n"
     "[000E] Block:  3000-3006 (0007)\n"
     "L3000:\n"
     "3000  AD 00 20    LDA\tL2000\n"
     "3003  8D C6 02    STA\tCOLOR2\n"
     "3006  60          RTS\t\n"
     "\n"
     "\n"
     "[0019] Init :  3000\n"
     "\n"
     "[001F] Block:  2000-2007 (0008)\n"
     "; jumped to from $2005\n"
     "L2000_2:\n"
     "2000  A9 94       LDA\t#$94\n"
     "2002  8D C8 02    STA\tCOLOR4\n"
     "2005  4C 00 20    JMP\tL2000_2\n"
     "\n"
     "[002B] Run  :  2000\n"
     "Ok!\n"},
    {"the same in XA: the run vector names the main program's label", twoStagesAtOneAddress, {"-trace", "-xa", "-dall"},
     "\t\t.WORD\t$FFFF\n"
     ";[0002] Block:  2000-2007 (0008)\n"
     "\t\t*=\t$1FFC\n"
     "\t\t.WORD\t$2000\n"
     "\t\t.WORD\t$2007\n"
     "; read by L3000\n"
     "L2000\t\t.BYT\t$01, $02, $03, $04, $05, $06, $07, $08\t;2000  01 02 03 04 05 06 07 08 \n"
     "\n"
     ";[000E] Block:  3000-3006 (0007)\n"
     "\t\t*=\t$2FFC\n"
     "\t\t.WORD\t$3000\n"
     "\t\t.WORD\t$3006\n"
     "L3000\t\tLDA\tL2000\t;3000  AD 00 20    \n"
     "\t\tSTA\t$02C6\t;3003  8D C6 02    \n"
     "\t\tRTS\t\t;3006  60          \n"
     "\n"
     "\n"
     ";[0019] ;Init :  3000\n"
     "\t\t.WORD\t$02E2\n"
     "\t\t.WORD\t$02E3\n"
     "\t\t.WORD\tL3000\n"
     "\n"
     ";[001F] Block:  2000-2007 (0008)\n"
     "\t\t*=\t$1FFC\n"
     "\t\t.WORD\t$2000\n"
     "\t\t.WORD\t$2007\n"
     "; jumped to from $2005\n"
     "L2000_2\t\tLDA\t#$94\t;2000  A9 94       \n"
     "\t\tSTA\t$02C8\t;2002  8D C8 02    \n"
     "\t\tJMP\tL2000_2\t;2005  4C 00 20    \n"
     "\n"
     ";[002B] ;Run  :  2000\n"
     "\t\t.WORD\t$02E0\n"
     "\t\t.WORD\t$02E1\n"
     "\t\t.WORD\tL2000_2\n"
     ";Ok!\n"},
    {"the same in XASM", twoStagesAtOneAddress, {"-trace", "-xasm", "-dall"},
     ";[0002] Block:  2000-2007 (0008)\n"
     "\t\tORG\t$2000\n"
     "; read by L3000\n"
     "L2000\t\tDTA\t$01,$02,$03,$04,$05,$06,$07,$08\t;2000  01 02 03 04 05 06 07 08 \n"
     "\n"
     ";[000E] Block:  3000-3006 (0007)\n"
     "\t\tORG\t$3000\n"
     "L3000\t\tLDA\tL2000\t;3000  AD 00 20    \n"
     "\t\tSTA\t$02C6\t;3003  8D C6 02    \n"
     "\t\tRTS\t\t;3006  60          \n"
     "\n"
     "\n"
     ";[0019] ;Init :  3000\n"
     "\t\tINI\tL3000\n"
     "\n"
     ";[001F] Block:  2000-2007 (0008)\n"
     "\t\tORG\t$2000\n"
     "; jumped to from $2005\n"
     "L2000_2\t\tLDA\t#$94\t;2000  A9 94       \n"
     "\t\tSTA\t$02C8\t;2002  8D C8 02    \n"
     "\t\tJMP\tL2000_2\t;2005  4C 00 20    \n"
     "\n"
     ";[002B] ;Run  :  2000\n"
     "\t\tRUN\tL2000_2\n"
     ";Ok!\n"},
    {"a length byte first: the string is that many bytes, and the code goes on after it", lengthFirst, {"-trace"},
     "[0002] Block:  2000-203D (003E)\n"
     "L2000:\n"
     "2000  20 13 20    JSR\tL2013\n"
     "2003  05\n"
     "2004  48 45 4C 4C 4F           \"HELLO\"\n"
     "2009  20 13 20    JSR\tL2013\n"
     "200C  05\n"
     "200D  57 4F 52 4C 44           \"WORLD\"\n"
     "2012  60          RTS\t\n"
     "\n"
     "; called from L2000, $2009\n"
     "L2013:\n"
     "2013  68          PLA\t\n"
     "2014  85 80       STA\t$80\n"
     "2016  68          PLA\t\n"
     "2017  85 81       STA\t$81\n"
     "2019  A0 01       LDY\t#$01\n"
     "201B  B1 80       LDA\t($80),Y\n"
     "201D  85 82       STA\t$82\n"
     "; branched to from $2027\n"
     "L201F:\n"
     "201F  C8          INY\t\n"
     "2020  B1 80       LDA\t($80),Y\n"
     "2022  20 3A 20    JSR\tL203A\n"
     "2025  C6 82       DEC\t$82\n"
     "2027  D0 F6       BNE\tL201F\n"
     "2029  98          TYA\t\n"
     "202A  18          CLC\t\n"
     "202B  65 80       ADC\t$80\n"
     "202D  85 80       STA\t$80\n"
     "202F  90 02       BCC\tL2033\n"
     "2031  E6 81       INC\t$81\n"
     "; branched to from $202F\n"
     "L2033:\n"
     "2033  A5 81       LDA\t$81\n"
     "2035  48          PHA\t\n"
     "2036  A5 80       LDA\t$80\n"
     "2038  48          PHA\t\n"
     "2039  60          RTS\t\n"
     "\n"
     "; called from $2022\n"
     "L203A:\n"
     "203A  8D C6 02    STA\tCOLOR2\n"
     "203D  60          RTS\t\n"
     "\n"
     "\n"
     "[0044] Run  :  2000\n"
     "Ok!\n"},
    {"the same in XA", lengthFirst, {"-trace", "-xa", "-dall"},
     "\t\t.WORD\t$FFFF\n"
     ";[0002] Block:  2000-203D (003E)\n"
     "\t\t*=\t$1FFC\n"
     "\t\t.WORD\t$2000\n"
     "\t\t.WORD\t$203D\n"
     "L2000\t\tJSR\tL2013\t;2000  20 13 20    \n"
     "\t\t.BYT\t$05\t;2003  05          \n"
     "\t\t.BYT\t\"HELLO\"\t;2004  48 45 4C 4C 4F \n"
     "\t\tJSR\tL2013\t;2009  20 13 20    \n"
     "\t\t.BYT\t$05\t;200C  05          \n"
     "\t\t.BYT\t\"WORLD\"\t;200D  57 4F 52 4C 44 \n"
     "\t\tRTS\t\t;2012  60          \n"
     "\n"
     "; called from L2000, $2009\n"
     "L2013\t\tPLA\t\t;2013  68          \n"
     "\t\tSTA\t$80\t;2014  85 80       \n"
     "\t\tPLA\t\t;2016  68          \n"
     "\t\tSTA\t$81\t;2017  85 81       \n"
     "\t\tLDY\t#$01\t;2019  A0 01       \n"
     "\t\tLDA\t($80),Y\t;201B  B1 80       \n"
     "\t\tSTA\t$82\t;201D  85 82       \n"
     "; branched to from $2027\n"
     "L201F\t\tINY\t\t;201F  C8          \n"
     "\t\tLDA\t($80),Y\t;2020  B1 80       \n"
     "\t\tJSR\tL203A\t;2022  20 3A 20    \n"
     "\t\tDEC\t$82\t;2025  C6 82       \n"
     "\t\tBNE\tL201F\t;2027  D0 F6       \n"
     "\t\tTYA\t\t;2029  98          \n"
     "\t\tCLC\t\t;202A  18          \n"
     "\t\tADC\t$80\t;202B  65 80       \n"
     "\t\tSTA\t$80\t;202D  85 80       \n"
     "\t\tBCC\tL2033\t;202F  90 02       \n"
     "\t\tINC\t$81\t;2031  E6 81       \n"
     "; branched to from $202F\n"
     "L2033\t\tLDA\t$81\t;2033  A5 81       \n"
     "\t\tPHA\t\t;2035  48          \n"
     "\t\tLDA\t$80\t;2036  A5 80       \n"
     "\t\tPHA\t\t;2038  48          \n"
     "\t\tRTS\t\t;2039  60          \n"
     "\n"
     "; called from $2022\n"
     "L203A\t\tSTA\t$02C6\t;203A  8D C6 02    \n"
     "\t\tRTS\t\t;203D  60          \n"
     "\n"
     "\n"
     ";[0044] ;Run  :  2000\n"
     "\t\t.WORD\t$02E0\n"
     "\t\t.WORD\t$02E1\n"
     "\t\t.WORD\tL2000\n"
     ";Ok!\n"},
    {"the same in XASM", lengthFirst, {"-trace", "-xasm", "-dall"},
     ";[0002] Block:  2000-203D (003E)\n"
     "\t\tORG\t$2000\n"
     "L2000\t\tJSR\tL2013\t;2000  20 13 20    \n"
     "\t\tDTA\t$05\t;2003  05          \n"
     "\t\tDTA\tc'HELLO'\t;2004  48 45 4C 4C 4F \n"
     "\t\tJSR\tL2013\t;2009  20 13 20    \n"
     "\t\tDTA\t$05\t;200C  05          \n"
     "\t\tDTA\tc'WORLD'\t;200D  57 4F 52 4C 44 \n"
     "\t\tRTS\t\t;2012  60          \n"
     "\n"
     "; called from L2000, $2009\n"
     "L2013\t\tPLA\t\t;2013  68          \n"
     "\t\tSTA\t$80\t;2014  85 80       \n"
     "\t\tPLA\t\t;2016  68          \n"
     "\t\tSTA\t$81\t;2017  85 81       \n"
     "\t\tLDY\t#$01\t;2019  A0 01       \n"
     "\t\tLDA\t($80),Y\t;201B  B1 80       \n"
     "\t\tSTA\t$82\t;201D  85 82       \n"
     "; branched to from $2027\n"
     "L201F\t\tINY\t\t;201F  C8          \n"
     "\t\tLDA\t($80),Y\t;2020  B1 80       \n"
     "\t\tJSR\tL203A\t;2022  20 3A 20    \n"
     "\t\tDEC\t$82\t;2025  C6 82       \n"
     "\t\tBNE\tL201F\t;2027  D0 F6       \n"
     "\t\tTYA\t\t;2029  98          \n"
     "\t\tCLC\t\t;202A  18          \n"
     "\t\tADC\t$80\t;202B  65 80       \n"
     "\t\tSTA\t$80\t;202D  85 80       \n"
     "\t\tBCC\tL2033\t;202F  90 02       \n"
     "\t\tINC\t$81\t;2031  E6 81       \n"
     "; branched to from $202F\n"
     "L2033\t\tLDA\t$81\t;2033  A5 81       \n"
     "\t\tPHA\t\t;2035  48          \n"
     "\t\tLDA\t$80\t;2036  A5 80       \n"
     "\t\tPHA\t\t;2038  48          \n"
     "\t\tRTS\t\t;2039  60          \n"
     "\n"
     "; called from $2022\n"
     "L203A\t\tSTA\t$02C6\t;203A  8D C6 02    \n"
     "\t\tRTS\t\t;203D  60          \n"
     "\n"
     "\n"
     ";[0044] ;Run  :  2000\n"
     "\t\tRUN\tL2000\n"
     ";Ok!\n"},
    {"a far call: the word after it is the address of code, and the code goes on after it", farCall, {"-trace"},
     "[0002] Block:  2000-2030 (0031)\n"
     "L2000:\n"
     "2000  20 0B 20    JSR\tL200B\n"
     "2003  2B 20                    L202B\n"
     "2005  A9 01       LDA\t#$01\n"
     "2007  8D C6 02    STA\tCOLOR2\n"
     "200A  60          RTS\t\n"
     "\n"
     "; called from L2000\n"
     "L200B:\n"
     "200B  68          PLA\t\n"
     "200C  85 80       STA\t$80\n"
     "200E  68          PLA\t\n"
     "200F  85 81       STA\t$81\n"
     "2011  A0 01       LDY\t#$01\n"
     "2013  B1 80       LDA\t($80),Y\n"
     "2015  85 82       STA\t$82\n"
     "2017  C8          INY\t\n"
     "2018  B1 80       LDA\t($80),Y\n"
     "201A  85 83       STA\t$83\n"
     "201C  98          TYA\t\n"
     "201D  18          CLC\t\n"
     "201E  65 80       ADC\t$80\n"
     "2020  AA          TAX\t\n"
     "2021  A5 81       LDA\t$81\n"
     "2023  69 00       ADC\t#$00\n"
     "2025  48          PHA\t\n"
     "2026  8A          TXA\t\n"
     "2027  48          PHA\t\n"
     "2028  6C 82 00    JMP\t($0082)\n"
     "; pointer in $2003\n"
     "L202B:\n"
     "202B  A9 02       LDA\t#$02\n"
     "202D  8D C8 02    STA\tCOLOR4\n"
     "2030  60          RTS\t\n"
     "\n"
     "\n"
     "[0037] Run  :  2000\n"
     "Ok!\n"},
    {"the same in XA", farCall, {"-trace", "-xa", "-dall"},
     "\t\t.WORD\t$FFFF\n"
     ";[0002] Block:  2000-2030 (0031)\n"
     "\t\t*=\t$1FFC\n"
     "\t\t.WORD\t$2000\n"
     "\t\t.WORD\t$2030\n"
     "L2000\t\tJSR\tL200B\t;2000  20 0B 20    \n"
     "\t\t.WORD\tL202B\t;2003  2B 20       \n"
     "\t\tLDA\t#$01\t;2005  A9 01       \n"
     "\t\tSTA\t$02C6\t;2007  8D C6 02    \n"
     "\t\tRTS\t\t;200A  60          \n"
     "\n"
     "; called from L2000\n"
     "L200B\t\tPLA\t\t;200B  68          \n"
     "\t\tSTA\t$80\t;200C  85 80       \n"
     "\t\tPLA\t\t;200E  68          \n"
     "\t\tSTA\t$81\t;200F  85 81       \n"
     "\t\tLDY\t#$01\t;2011  A0 01       \n"
     "\t\tLDA\t($80),Y\t;2013  B1 80       \n"
     "\t\tSTA\t$82\t;2015  85 82       \n"
     "\t\tINY\t\t;2017  C8          \n"
     "\t\tLDA\t($80),Y\t;2018  B1 80       \n"
     "\t\tSTA\t$83\t;201A  85 83       \n"
     "\t\tTYA\t\t;201C  98          \n"
     "\t\tCLC\t\t;201D  18          \n"
     "\t\tADC\t$80\t;201E  65 80       \n"
     "\t\tTAX\t\t;2020  AA          \n"
     "\t\tLDA\t$81\t;2021  A5 81       \n"
     "\t\tADC\t#$00\t;2023  69 00       \n"
     "\t\tPHA\t\t;2025  48          \n"
     "\t\tTXA\t\t;2026  8A          \n"
     "\t\tPHA\t\t;2027  48          \n"
     "\t\tJMP\t($0082)\t;2028  6C 82 00    \n"
     "; pointer in $2003\n"
     "L202B\t\tLDA\t#$02\t;202B  A9 02       \n"
     "\t\tSTA\t$02C8\t;202D  8D C8 02    \n"
     "\t\tRTS\t\t;2030  60          \n"
     "\n"
     "\n"
     ";[0037] ;Run  :  2000\n"
     "\t\t.WORD\t$02E0\n"
     "\t\t.WORD\t$02E1\n"
     "\t\t.WORD\tL2000\n"
     ";Ok!\n"},
    {"the same in XASM", farCall, {"-trace", "-xasm", "-dall"},
     ";[0002] Block:  2000-2030 (0031)\n"
     "\t\tORG\t$2000\n"
     "L2000\t\tJSR\tL200B\t;2000  20 0B 20    \n"
     "\t\tDTA\ta(L202B)\t;2003  2B 20       \n"
     "\t\tLDA\t#$01\t;2005  A9 01       \n"
     "\t\tSTA\t$02C6\t;2007  8D C6 02    \n"
     "\t\tRTS\t\t;200A  60          \n"
     "\n"
     "; called from L2000\n"
     "L200B\t\tPLA\t\t;200B  68          \n"
     "\t\tSTA\t$80\t;200C  85 80       \n"
     "\t\tPLA\t\t;200E  68          \n"
     "\t\tSTA\t$81\t;200F  85 81       \n"
     "\t\tLDY\t#$01\t;2011  A0 01       \n"
     "\t\tLDA\t($80),Y\t;2013  B1 80       \n"
     "\t\tSTA\t$82\t;2015  85 82       \n"
     "\t\tINY\t\t;2017  C8          \n"
     "\t\tLDA\t($80),Y\t;2018  B1 80       \n"
     "\t\tSTA\t$83\t;201A  85 83       \n"
     "\t\tTYA\t\t;201C  98          \n"
     "\t\tCLC\t\t;201D  18          \n"
     "\t\tADC\t$80\t;201E  65 80       \n"
     "\t\tTAX\t\t;2020  AA          \n"
     "\t\tLDA\t$81\t;2021  A5 81       \n"
     "\t\tADC\t#$00\t;2023  69 00       \n"
     "\t\tPHA\t\t;2025  48          \n"
     "\t\tTXA\t\t;2026  8A          \n"
     "\t\tPHA\t\t;2027  48          \n"
     "\t\tJMP\t($0082)\t;2028  6C 82 00    \n"
     "; pointer in $2003\n"
     "L202B\t\tLDA\t#$02\t;202B  A9 02       \n"
     "\t\tSTA\t$02C8\t;202D  8D C8 02    \n"
     "\t\tRTS\t\t;2030  60          \n"
     "\n"
     "\n"
     ";[0037] ;Run  :  2000\n"
     "\t\tRUN\tL2000\n"
     ";Ok!\n"},
    {"a routine that steps its return address takes that many bytes after each call", steppedReturn, {"-trace"},
     "[0002] Block:  2000-2017 (0018)\n"
     "L2000:\n"
     "2000  20 0E 20    JSR\tL200E\n"
     "2003  FF\n"
     "2004  20 0E 20    JSR\tL200E\n"
     "2007  00\n"
     "2008  A9 03       LDA\t#$03\n"
     "200A  8D C6 02    STA\tCOLOR2\n"
     "200D  60          RTS\t\n"
     "\n"
     "; called from L2000, $2004\n"
     "L200E:\n"
     "200E  BA          TSX\t\n"
     "200F  FE 01 01    INC\t$0101,X\n"
     "2012  D0 03       BNE\tL2017\n"
     "2014  FE 02 01    INC\t$0102,X\n"
     "; branched to from $2012\n"
     "L2017:\n"
     "2017  60          RTS\t\n"
     "\n"
     "\n"
     "[001E] Run  :  2000\n"
     "Ok!\n"},
    {"the same in XA", steppedReturn, {"-trace", "-xa", "-dall"},
     "\t\t.WORD\t$FFFF\n"
     ";[0002] Block:  2000-2017 (0018)\n"
     "\t\t*=\t$1FFC\n"
     "\t\t.WORD\t$2000\n"
     "\t\t.WORD\t$2017\n"
     "L2000\t\tJSR\tL200E\t;2000  20 0E 20    \n"
     "\t\t.BYT\t$FF\t;2003  FF          \n"
     "\t\tJSR\tL200E\t;2004  20 0E 20    \n"
     "\t\t.BYT\t$00\t;2007  00          \n"
     "\t\tLDA\t#$03\t;2008  A9 03       \n"
     "\t\tSTA\t$02C6\t;200A  8D C6 02    \n"
     "\t\tRTS\t\t;200D  60          \n"
     "\n"
     "; called from L2000, $2004\n"
     "L200E\t\tTSX\t\t;200E  BA          \n"
     "\t\tINC\t$0101,X\t;200F  FE 01 01    \n"
     "\t\tBNE\tL2017\t;2012  D0 03       \n"
     "\t\tINC\t$0102,X\t;2014  FE 02 01    \n"
     "; branched to from $2012\n"
     "L2017\t\tRTS\t\t;2017  60          \n"
     "\n"
     "\n"
     ";[001E] ;Run  :  2000\n"
     "\t\t.WORD\t$02E0\n"
     "\t\t.WORD\t$02E1\n"
     "\t\t.WORD\tL2000\n"
     ";Ok!\n"},
    {"the same in XASM", steppedReturn, {"-trace", "-xasm", "-dall"},
     ";[0002] Block:  2000-2017 (0018)\n"
     "\t\tORG\t$2000\n"
     "L2000\t\tJSR\tL200E\t;2000  20 0E 20    \n"
     "\t\tDTA\t$FF\t;2003  FF          \n"
     "\t\tJSR\tL200E\t;2004  20 0E 20    \n"
     "\t\tDTA\t$00\t;2007  00          \n"
     "\t\tLDA\t#$03\t;2008  A9 03       \n"
     "\t\tSTA\t$02C6\t;200A  8D C6 02    \n"
     "\t\tRTS\t\t;200D  60          \n"
     "\n"
     "; called from L2000, $2004\n"
     "L200E\t\tTSX\t\t;200E  BA          \n"
     "\t\tINC\t$0101,X\t;200F  FE 01 01    \n"
     "\t\tBNE\tL2017\t;2012  D0 03       \n"
     "\t\tINC\t$0102,X\t;2014  FE 02 01    \n"
     "; branched to from $2012\n"
     "L2017\t\tRTS\t\t;2017  60          \n"
     "\n"
     "\n"
     ";[001E] ;Run  :  2000\n"
     "\t\tRUN\tL2000\n"
     ";Ok!\n"},
    {"a routine that pulls its arguments from under its return address: the code goes on after its call",
     stackArguments,
     {"-trace"},
     "[0002] Block:  2000-2022 (0023)\n"
     "L2000:\n"
     "2000  A9 01       LDA\t#$01\n"
     "2002  48          PHA\t\n"
     "2003  A9 02       LDA\t#$02\n"
     "2005  48          PHA\t\n"
     "2006  20 0D 20    JSR\tL200D\n"
     "2009  8D C6 02    STA\tCOLOR2\n"
     "200C  60          RTS\t\n"
     "\n"
     "; called from $2006\n"
     "L200D:\n"
     "200D  68          PLA\t\n"
     "200E  85 80       STA\t$80\n"
     "2010  68          PLA\t\n"
     "2011  85 81       STA\t$81\n"
     "2013  68          PLA\t\n"
     "2014  85 82       STA\t$82\n"
     "2016  68          PLA\t\n"
     "2017  18          CLC\t\n"
     "2018  65 82       ADC\t$82\n"
     "201A  AA          TAX\t\n"
     "201B  A5 81       LDA\t$81\n"
     "201D  48          PHA\t\n"
     "201E  A5 80       LDA\t$80\n"
     "2020  48          PHA\t\n"
     "2021  8A          TXA\t\n"
     "2022  60          RTS\t\n"
     "\n"
     "\n"
     "[0029] Run  :  2000\n"
     "Ok!\n"},
    {"the same in XA", stackArguments, {"-trace", "-xa", "-dall"},
     "\t\t.WORD\t$FFFF\n"
     ";[0002] Block:  2000-2022 (0023)\n"
     "\t\t*=\t$1FFC\n"
     "\t\t.WORD\t$2000\n"
     "\t\t.WORD\t$2022\n"
     "L2000\t\tLDA\t#$01\t;2000  A9 01       \n"
     "\t\tPHA\t\t;2002  48          \n"
     "\t\tLDA\t#$02\t;2003  A9 02       \n"
     "\t\tPHA\t\t;2005  48          \n"
     "\t\tJSR\tL200D\t;2006  20 0D 20    \n"
     "\t\tSTA\t$02C6\t;2009  8D C6 02    \n"
     "\t\tRTS\t\t;200C  60          \n"
     "\n"
     "; called from $2006\n"
     "L200D\t\tPLA\t\t;200D  68          \n"
     "\t\tSTA\t$80\t;200E  85 80       \n"
     "\t\tPLA\t\t;2010  68          \n"
     "\t\tSTA\t$81\t;2011  85 81       \n"
     "\t\tPLA\t\t;2013  68          \n"
     "\t\tSTA\t$82\t;2014  85 82       \n"
     "\t\tPLA\t\t;2016  68          \n"
     "\t\tCLC\t\t;2017  18          \n"
     "\t\tADC\t$82\t;2018  65 82       \n"
     "\t\tTAX\t\t;201A  AA          \n"
     "\t\tLDA\t$81\t;201B  A5 81       \n"
     "\t\tPHA\t\t;201D  48          \n"
     "\t\tLDA\t$80\t;201E  A5 80       \n"
     "\t\tPHA\t\t;2020  48          \n"
     "\t\tTXA\t\t;2021  8A          \n"
     "\t\tRTS\t\t;2022  60          \n"
     "\n"
     "\n"
     ";[0029] ;Run  :  2000\n"
     "\t\t.WORD\t$02E0\n"
     "\t\t.WORD\t$02E1\n"
     "\t\t.WORD\tL2000\n"
     ";Ok!\n"},
    {"the same in XASM", stackArguments, {"-trace", "-xasm", "-dall"},
     ";[0002] Block:  2000-2022 (0023)\n"
     "\t\tORG\t$2000\n"
     "L2000\t\tLDA\t#$01\t;2000  A9 01       \n"
     "\t\tPHA\t\t;2002  48          \n"
     "\t\tLDA\t#$02\t;2003  A9 02       \n"
     "\t\tPHA\t\t;2005  48          \n"
     "\t\tJSR\tL200D\t;2006  20 0D 20    \n"
     "\t\tSTA\t$02C6\t;2009  8D C6 02    \n"
     "\t\tRTS\t\t;200C  60          \n"
     "\n"
     "; called from $2006\n"
     "L200D\t\tPLA\t\t;200D  68          \n"
     "\t\tSTA\t$80\t;200E  85 80       \n"
     "\t\tPLA\t\t;2010  68          \n"
     "\t\tSTA\t$81\t;2011  85 81       \n"
     "\t\tPLA\t\t;2013  68          \n"
     "\t\tSTA\t$82\t;2014  85 82       \n"
     "\t\tPLA\t\t;2016  68          \n"
     "\t\tCLC\t\t;2017  18          \n"
     "\t\tADC\t$82\t;2018  65 82       \n"
     "\t\tTAX\t\t;201A  AA          \n"
     "\t\tLDA\t$81\t;201B  A5 81       \n"
     "\t\tPHA\t\t;201D  48          \n"
     "\t\tLDA\t$80\t;201E  A5 80       \n"
     "\t\tPHA\t\t;2020  48          \n"
     "\t\tTXA\t\t;2021  8A          \n"
     "\t\tRTS\t\t;2022  60          \n"
     "\n"
     "\n"
     ";[0029] ;Run  :  2000\n"
     "\t\tRUN\tL2000\n"
     ";Ok!\n"},
    {"code copied to page 6 and run there: traced at $0600, listed where it loads", copiedToPageSix, {"-trace"},
     "L0600 = $0600\n"
     "L0608 = $0608\n"
     "L060B = $060B\n"
     "[0002] Block:  2000-2020 (0021)\n"
     "L2000:\n"
     "2000  A2 00       LDX\t#$00\n"
     "; branched to from $200B\n"
     "L2002:\n"
     "2002  BD 10 20    LDA\tL2010,X\n"
     "2005  9D 00 06    STA\tL0600,X\n"
     "2008  E8          INX\t\n"
     "2009  E0 11       CPX\t#$11\n"
     "200B  D0 F5       BNE\tL2002\n"
     "200D  4C 00 06    JMP\tL0600\n"
     "; runs at $0600-$0610\n"
     "; read by L2002\n"
     "L2010:\n"
     "2010  A9 94       LDA\t#$94\n"
     "2012  8D C6 02    STA\tCOLOR2\n"
     "2015  20 0B 06    JSR\tL060B\n"
     "; runs at $0608\n"
     "2018  4C 08 06    JMP\tL0608\n"
     "; runs at $060B\n"
     "201B  A2 03       LDX\t#$03\n"
     "; branched to from $201E\n"
     "L201D:\n"
     "201D  CA          DEX\t\n"
     "201E  D0 FD       BNE\tL201D\n"
     "2020  60          RTS\t\n"
     "\n"
     "\n"
     "[0027] Run  :  2000\n"
     "Ok!\n"},
    {"the same in XA", copiedToPageSix, {"-trace", "-xa", "-dall"},
     "L0600\t=\t$0600\n"
     "L0608\t=\t$0608\n"
     "L060B\t=\t$060B\n"
     "\t\t.WORD\t$FFFF\n"
     ";[0002] Block:  2000-2020 (0021)\n"
     "\t\t*=\t$1FFC\n"
     "\t\t.WORD\t$2000\n"
     "\t\t.WORD\t$2020\n"
     "L2000\t\tLDX\t#$00\t;2000  A2 00       \n"
     "; branched to from $200B\n"
     "L2002\t\tLDA\tL2010,X\t;2002  BD 10 20    \n"
     "\t\tSTA\tL0600,X\t;2005  9D 00 06    \n"
     "\t\tINX\t\t;2008  E8          \n"
     "\t\tCPX\t#$11\t;2009  E0 11       \n"
     "\t\tBNE\tL2002\t;200B  D0 F5       \n"
     "\t\tJMP\tL0600\t;200D  4C 00 06    \n"
     "; runs at $0600-$0610\n"
     "; read by L2002\n"
     "L2010\t\tLDA\t#$94\t;2010  A9 94       \n"
     "\t\tSTA\t$02C6\t;2012  8D C6 02    \n"
     "\t\tJSR\tL060B\t;2015  20 0B 06    \n"
     "; runs at $0608\n"
     "\t\tJMP\tL0608\t;2018  4C 08 06    \n"
     "; runs at $060B\n"
     "\t\tLDX\t#$03\t;201B  A2 03       \n"
     "; branched to from $201E\n"
     "L201D\t\tDEX\t\t;201D  CA          \n"
     "\t\tBNE\tL201D\t;201E  D0 FD       \n"
     "\t\tRTS\t\t;2020  60          \n"
     "\n"
     "\n"
     ";[0027] ;Run  :  2000\n"
     "\t\t.WORD\t$02E0\n"
     "\t\t.WORD\t$02E1\n"
     "\t\t.WORD\tL2000\n"
     ";Ok!\n"},
    {"the same in XASM", copiedToPageSix, {"-trace", "-xasm", "-dall"},
     "L0600\tEQU\t$0600\n"
     "L0608\tEQU\t$0608\n"
     "L060B\tEQU\t$060B\n"
     ";[0002] Block:  2000-2020 (0021)\n"
     "\t\tORG\t$2000\n"
     "L2000\t\tLDX\t#$00\t;2000  A2 00       \n"
     "; branched to from $200B\n"
     "L2002\t\tLDA\tL2010,X\t;2002  BD 10 20    \n"
     "\t\tSTA\tL0600,X\t;2005  9D 00 06    \n"
     "\t\tINX\t\t;2008  E8          \n"
     "\t\tCPX\t#$11\t;2009  E0 11       \n"
     "\t\tBNE\tL2002\t;200B  D0 F5       \n"
     "\t\tJMP\tL0600\t;200D  4C 00 06    \n"
     "; runs at $0600-$0610\n"
     "; read by L2002\n"
     "L2010\t\tLDA\t#$94\t;2010  A9 94       \n"
     "\t\tSTA\t$02C6\t;2012  8D C6 02    \n"
     "\t\tJSR\tL060B\t;2015  20 0B 06    \n"
     "; runs at $0608\n"
     "\t\tJMP\tL0608\t;2018  4C 08 06    \n"
     "; runs at $060B\n"
     "\t\tLDX\t#$03\t;201B  A2 03       \n"
     "; branched to from $201E\n"
     "L201D\t\tDEX\t\t;201D  CA          \n"
     "\t\tBNE\tL201D\t;201E  D0 FD       \n"
     "\t\tRTS\t\t;2020  60          \n"
     "\n"
     "\n"
     ";[0027] ;Run  :  2000\n"
     "\t\tRUN\tL2000\n"
     ";Ok!\n"},
    {"a page copied under the OS ROM through pointers, and called there", copiedUnderTheRom, {"-trace"},
     "LC000 = $C000\n"
     "[0002] Block:  2000-202D (002E)\n"
     "L2000:\n"
     "2000  AD 01 D3    LDA\tPORTB\n"
     "2003  29 FE       AND\t#$FE\n"
     "2005  8D 01 D3    STA\tPORTB\n"
     "2008  A9 00       LDA\t#<L2100\n"
     "200A  85 80       STA\t$80\n"
     "200C  A9 21       LDA\t#$21\n"
     "200E  85 81       STA\t$81\n"
     "2010  A9 00       LDA\t#$00\n"
     "2012  85 82       STA\t$82\n"
     "2014  A9 C0       LDA\t#$C0\n"
     "2016  85 83       STA\t$83\n"
     "2018  A2 01       LDX\t#$01\n"
     "201A  A0 00       LDY\t#$00\n"
     "; branched to from $2021, $2028\n"
     "L201C:\n"
     "201C  B1 80       LDA\t($80),Y\n"
     "201E  91 82       STA\t($82),Y\n"
     "2020  C8          INY\t\n"
     "2021  D0 F9       BNE\tL201C\n"
     "2023  E6 81       INC\t$81\n"
     "2025  E6 83       INC\t$83\n"
     "2027  CA          DEX\t\n"
     "2028  D0 F2       BNE\tL201C\n"
     "202A  20 00 C0    JSR\tLC000\n"
     "202D  60          RTS\t\n"
     "\n"
     "\n"
     "[0034] Block:  2100-21FF (0100)\n"
     "; runs at $C000-$C0FF\n"
     "; address built by $2008\n"
     "L2100:\n"
     "2100  A9 28       LDA\t#$28\n"
     "2102  8D C8 02    STA\tCOLOR4\n"
     "2105  60          RTS\t\n"
     "\n"
     "2106  00 00 00 00 00 00 00 00\n"
     "210E  00 00 00 00 00 00 00 00\n"
     "2116  00 00 00 00 00 00 00 00\n"
     "211E  00 00 00 00 00 00 00 00\n"
     "2126  00 00 00 00 00 00 00 00\n"
     "212E  00 00 00 00 00 00 00 00\n"
     "2136  00 00 00 00 00 00 00 00\n"
     "213E  00 00 00 00 00 00 00 00\n"
     "2146  00 00 00 00 00 00 00 00\n"
     "214E  00 00 00 00 00 00 00 00\n"
     "2156  00 00 00 00 00 00 00 00\n"
     "215E  00 00 00 00 00 00 00 00\n"
     "2166  00 00 00 00 00 00 00 00\n"
     "216E  00 00 00 00 00 00 00 00\n"
     "2176  00 00 00 00 00 00 00 00\n"
     "217E  00 00 00 00 00 00 00 00\n"
     "2186  00 00 00 00 00 00 00 00\n"
     "218E  00 00 00 00 00 00 00 00\n"
     "2196  00 00 00 00 00 00 00 00\n"
     "219E  00 00 00 00 00 00 00 00\n"
     "21A6  00 00 00 00 00 00 00 00\n"
     "21AE  00 00 00 00 00 00 00 00\n"
     "21B6  00 00 00 00 00 00 00 00\n"
     "21BE  00 00 00 00 00 00 00 00\n"
     "21C6  00 00 00 00 00 00 00 00\n"
     "21CE  00 00 00 00 00 00 00 00\n"
     "21D6  00 00 00 00 00 00 00 00\n"
     "21DE  00 00 00 00 00 00 00 00\n"
     "21E6  00 00 00 00 00 00 00 00\n"
     "21EE  00 00 00 00 00 00 00 00\n"
     "21F6  00 00 00 00 00 00 00 00\n"
     "21FE  00 00\n"
     "\n"
     "[0138] Run  :  2000\n"
     "Ok!\n"},
    {"the same in XA", copiedUnderTheRom, {"-trace", "-xa", "-dall"},
     "LC000\t=\t$C000\n"
     "\t\t.WORD\t$FFFF\n"
     ";[0002] Block:  2000-202D (002E)\n"
     "\t\t*=\t$1FFC\n"
     "\t\t.WORD\t$2000\n"
     "\t\t.WORD\t$202D\n"
     "L2000\t\tLDA\t$D301\t;2000  AD 01 D3    \n"
     "\t\tAND\t#$FE\t;2003  29 FE       \n"
     "\t\tSTA\t$D301\t;2005  8D 01 D3    \n"
     "\t\tLDA\t#<L2100\t;2008  A9 00       \n"
     "\t\tSTA\t$80\t;200A  85 80       \n"
     "\t\tLDA\t#$21\t;200C  A9 21       \n"
     "\t\tSTA\t$81\t;200E  85 81       \n"
     "\t\tLDA\t#$00\t;2010  A9 00       \n"
     "\t\tSTA\t$82\t;2012  85 82       \n"
     "\t\tLDA\t#$C0\t;2014  A9 C0       \n"
     "\t\tSTA\t$83\t;2016  85 83       \n"
     "\t\tLDX\t#$01\t;2018  A2 01       \n"
     "\t\tLDY\t#$00\t;201A  A0 00       \n"
     "; branched to from $2021, $2028\n"
     "L201C\t\tLDA\t($80),Y\t;201C  B1 80       \n"
     "\t\tSTA\t($82),Y\t;201E  91 82       \n"
     "\t\tINY\t\t;2020  C8          \n"
     "\t\tBNE\tL201C\t;2021  D0 F9       \n"
     "\t\tINC\t$81\t;2023  E6 81       \n"
     "\t\tINC\t$83\t;2025  E6 83       \n"
     "\t\tDEX\t\t;2027  CA          \n"
     "\t\tBNE\tL201C\t;2028  D0 F2       \n"
     "\t\tJSR\tLC000\t;202A  20 00 C0    \n"
     "\t\tRTS\t\t;202D  60          \n"
     "\n"
     "\n"
     ";[0034] Block:  2100-21FF (0100)\n"
     "\t\t*=\t$20FC\n"
     "\t\t.WORD\t$2100\n"
     "\t\t.WORD\t$21FF\n"
     "; runs at $C000-$C0FF\n"
     "; address built by $2008\n"
     "L2100\t\tLDA\t#$28\t;2100  A9 28       \n"
     "\t\tSTA\t$02C8\t;2102  8D C8 02    \n"
     "\t\tRTS\t\t;2105  60          \n"
     "\n"
     "\t\t.BYT\t$00, $00, $00, $00, $00, $00, $00, $00\t;2106  00 00 00 00 00 00 00 00 \n"
     "\t\t.BYT\t$00, $00, $00, $00, $00, $00, $00, $00\t;210E  00 00 00 00 00 00 00 00 \n"
     "\t\t.BYT\t$00, $00, $00, $00, $00, $00, $00, $00\t;2116  00 00 00 00 00 00 00 00 \n"
     "\t\t.BYT\t$00, $00, $00, $00, $00, $00, $00, $00\t;211E  00 00 00 00 00 00 00 00 \n"
     "\t\t.BYT\t$00, $00, $00, $00, $00, $00, $00, $00\t;2126  00 00 00 00 00 00 00 00 \n"
     "\t\t.BYT\t$00, $00, $00, $00, $00, $00, $00, $00\t;212E  00 00 00 00 00 00 00 00 \n"
     "\t\t.BYT\t$00, $00, $00, $00, $00, $00, $00, $00\t;2136  00 00 00 00 00 00 00 00 \n"
     "\t\t.BYT\t$00, $00, $00, $00, $00, $00, $00, $00\t;213E  00 00 00 00 00 00 00 00 \n"
     "\t\t.BYT\t$00, $00, $00, $00, $00, $00, $00, $00\t;2146  00 00 00 00 00 00 00 00 \n"
     "\t\t.BYT\t$00, $00, $00, $00, $00, $00, $00, $00\t;214E  00 00 00 00 00 00 00 00 \n"
     "\t\t.BYT\t$00, $00, $00, $00, $00, $00, $00, $00\t;2156  00 00 00 00 00 00 00 00 \n"
     "\t\t.BYT\t$00, $00, $00, $00, $00, $00, $00, $00\t;215E  00 00 00 00 00 00 00 00 \n"
     "\t\t.BYT\t$00, $00, $00, $00, $00, $00, $00, $00\t;2166  00 00 00 00 00 00 00 00 \n"
     "\t\t.BYT\t$00, $00, $00, $00, $00, $00, $00, $00\t;216E  00 00 00 00 00 00 00 00 \n"
     "\t\t.BYT\t$00, $00, $00, $00, $00, $00, $00, $00\t;2176  00 00 00 00 00 00 00 00 \n"
     "\t\t.BYT\t$00, $00, $00, $00, $00, $00, $00, $00\t;217E  00 00 00 00 00 00 00 00 \n"
     "\t\t.BYT\t$00, $00, $00, $00, $00, $00, $00, $00\t;2186  00 00 00 00 00 00 00 00 \n"
     "\t\t.BYT\t$00, $00, $00, $00, $00, $00, $00, $00\t;218E  00 00 00 00 00 00 00 00 \n"
     "\t\t.BYT\t$00, $00, $00, $00, $00, $00, $00, $00\t;2196  00 00 00 00 00 00 00 00 \n"
     "\t\t.BYT\t$00, $00, $00, $00, $00, $00, $00, $00\t;219E  00 00 00 00 00 00 00 00 \n"
     "\t\t.BYT\t$00, $00, $00, $00, $00, $00, $00, $00\t;21A6  00 00 00 00 00 00 00 00 \n"
     "\t\t.BYT\t$00, $00, $00, $00, $00, $00, $00, $00\t;21AE  00 00 00 00 00 00 00 00 \n"
     "\t\t.BYT\t$00, $00, $00, $00, $00, $00, $00, $00\t;21B6  00 00 00 00 00 00 00 00 \n"
     "\t\t.BYT\t$00, $00, $00, $00, $00, $00, $00, $00\t;21BE  00 00 00 00 00 00 00 00 \n"
     "\t\t.BYT\t$00, $00, $00, $00, $00, $00, $00, $00\t;21C6  00 00 00 00 00 00 00 00 \n"
     "\t\t.BYT\t$00, $00, $00, $00, $00, $00, $00, $00\t;21CE  00 00 00 00 00 00 00 00 \n"
     "\t\t.BYT\t$00, $00, $00, $00, $00, $00, $00, $00\t;21D6  00 00 00 00 00 00 00 00 \n"
     "\t\t.BYT\t$00, $00, $00, $00, $00, $00, $00, $00\t;21DE  00 00 00 00 00 00 00 00 \n"
     "\t\t.BYT\t$00, $00, $00, $00, $00, $00, $00, $00\t;21E6  00 00 00 00 00 00 00 00 \n"
     "\t\t.BYT\t$00, $00, $00, $00, $00, $00, $00, $00\t;21EE  00 00 00 00 00 00 00 00 \n"
     "\t\t.BYT\t$00, $00, $00, $00, $00, $00, $00, $00\t;21F6  00 00 00 00 00 00 00 00 \n"
     "\t\t.BYT\t$00, $00\t;21FE  00 00       \n"
     "\n"
     ";[0138] ;Run  :  2000\n"
     "\t\t.WORD\t$02E0\n"
     "\t\t.WORD\t$02E1\n"
     "\t\t.WORD\tL2000\n"
     ";Ok!\n"},
    {"the same in XASM", copiedUnderTheRom, {"-trace", "-xasm", "-dall"},
     "LC000\tEQU\t$C000\n"
     ";[0002] Block:  2000-202D (002E)\n"
     "\t\tORG\t$2000\n"
     "L2000\t\tLDA\t$D301\t;2000  AD 01 D3    \n"
     "\t\tAND\t#$FE\t;2003  29 FE       \n"
     "\t\tSTA\t$D301\t;2005  8D 01 D3    \n"
     "\t\tLDA\t#<L2100\t;2008  A9 00       \n"
     "\t\tSTA\t$80\t;200A  85 80       \n"
     "\t\tLDA\t#$21\t;200C  A9 21       \n"
     "\t\tSTA\t$81\t;200E  85 81       \n"
     "\t\tLDA\t#$00\t;2010  A9 00       \n"
     "\t\tSTA\t$82\t;2012  85 82       \n"
     "\t\tLDA\t#$C0\t;2014  A9 C0       \n"
     "\t\tSTA\t$83\t;2016  85 83       \n"
     "\t\tLDX\t#$01\t;2018  A2 01       \n"
     "\t\tLDY\t#$00\t;201A  A0 00       \n"
     "; branched to from $2021, $2028\n"
     "L201C\t\tLDA\t($80),Y\t;201C  B1 80       \n"
     "\t\tSTA\t($82),Y\t;201E  91 82       \n"
     "\t\tINY\t\t;2020  C8          \n"
     "\t\tBNE\tL201C\t;2021  D0 F9       \n"
     "\t\tINC\t$81\t;2023  E6 81       \n"
     "\t\tINC\t$83\t;2025  E6 83       \n"
     "\t\tDEX\t\t;2027  CA          \n"
     "\t\tBNE\tL201C\t;2028  D0 F2       \n"
     "\t\tJSR\tLC000\t;202A  20 00 C0    \n"
     "\t\tRTS\t\t;202D  60          \n"
     "\n"
     "\n"
     ";[0034] Block:  2100-21FF (0100)\n"
     "\t\tORG\t$2100\n"
     "; runs at $C000-$C0FF\n"
     "; address built by $2008\n"
     "L2100\t\tLDA\t#$28\t;2100  A9 28       \n"
     "\t\tSTA\t$02C8\t;2102  8D C8 02    \n"
     "\t\tRTS\t\t;2105  60          \n"
     "\n"
     "\t\tDTA\t$00,$00,$00,$00,$00,$00,$00,$00\t;2106  00 00 00 00 00 00 00 00 \n"
     "\t\tDTA\t$00,$00,$00,$00,$00,$00,$00,$00\t;210E  00 00 00 00 00 00 00 00 \n"
     "\t\tDTA\t$00,$00,$00,$00,$00,$00,$00,$00\t;2116  00 00 00 00 00 00 00 00 \n"
     "\t\tDTA\t$00,$00,$00,$00,$00,$00,$00,$00\t;211E  00 00 00 00 00 00 00 00 \n"
     "\t\tDTA\t$00,$00,$00,$00,$00,$00,$00,$00\t;2126  00 00 00 00 00 00 00 00 \n"
     "\t\tDTA\t$00,$00,$00,$00,$00,$00,$00,$00\t;212E  00 00 00 00 00 00 00 00 \n"
     "\t\tDTA\t$00,$00,$00,$00,$00,$00,$00,$00\t;2136  00 00 00 00 00 00 00 00 \n"
     "\t\tDTA\t$00,$00,$00,$00,$00,$00,$00,$00\t;213E  00 00 00 00 00 00 00 00 \n"
     "\t\tDTA\t$00,$00,$00,$00,$00,$00,$00,$00\t;2146  00 00 00 00 00 00 00 00 \n"
     "\t\tDTA\t$00,$00,$00,$00,$00,$00,$00,$00\t;214E  00 00 00 00 00 00 00 00 \n"
     "\t\tDTA\t$00,$00,$00,$00,$00,$00,$00,$00\t;2156  00 00 00 00 00 00 00 00 \n"
     "\t\tDTA\t$00,$00,$00,$00,$00,$00,$00,$00\t;215E  00 00 00 00 00 00 00 00 \n"
     "\t\tDTA\t$00,$00,$00,$00,$00,$00,$00,$00\t;2166  00 00 00 00 00 00 00 00 \n"
     "\t\tDTA\t$00,$00,$00,$00,$00,$00,$00,$00\t;216E  00 00 00 00 00 00 00 00 \n"
     "\t\tDTA\t$00,$00,$00,$00,$00,$00,$00,$00\t;2176  00 00 00 00 00 00 00 00 \n"
     "\t\tDTA\t$00,$00,$00,$00,$00,$00,$00,$00\t;217E  00 00 00 00 00 00 00 00 \n"
     "\t\tDTA\t$00,$00,$00,$00,$00,$00,$00,$00\t;2186  00 00 00 00 00 00 00 00 \n"
     "\t\tDTA\t$00,$00,$00,$00,$00,$00,$00,$00\t;218E  00 00 00 00 00 00 00 00 \n"
     "\t\tDTA\t$00,$00,$00,$00,$00,$00,$00,$00\t;2196  00 00 00 00 00 00 00 00 \n"
     "\t\tDTA\t$00,$00,$00,$00,$00,$00,$00,$00\t;219E  00 00 00 00 00 00 00 00 \n"
     "\t\tDTA\t$00,$00,$00,$00,$00,$00,$00,$00\t;21A6  00 00 00 00 00 00 00 00 \n"
     "\t\tDTA\t$00,$00,$00,$00,$00,$00,$00,$00\t;21AE  00 00 00 00 00 00 00 00 \n"
     "\t\tDTA\t$00,$00,$00,$00,$00,$00,$00,$00\t;21B6  00 00 00 00 00 00 00 00 \n"
     "\t\tDTA\t$00,$00,$00,$00,$00,$00,$00,$00\t;21BE  00 00 00 00 00 00 00 00 \n"
     "\t\tDTA\t$00,$00,$00,$00,$00,$00,$00,$00\t;21C6  00 00 00 00 00 00 00 00 \n"
     "\t\tDTA\t$00,$00,$00,$00,$00,$00,$00,$00\t;21CE  00 00 00 00 00 00 00 00 \n"
     "\t\tDTA\t$00,$00,$00,$00,$00,$00,$00,$00\t;21D6  00 00 00 00 00 00 00 00 \n"
     "\t\tDTA\t$00,$00,$00,$00,$00,$00,$00,$00\t;21DE  00 00 00 00 00 00 00 00 \n"
     "\t\tDTA\t$00,$00,$00,$00,$00,$00,$00,$00\t;21E6  00 00 00 00 00 00 00 00 \n"
     "\t\tDTA\t$00,$00,$00,$00,$00,$00,$00,$00\t;21EE  00 00 00 00 00 00 00 00 \n"
     "\t\tDTA\t$00,$00,$00,$00,$00,$00,$00,$00\t;21F6  00 00 00 00 00 00 00 00 \n"
     "\t\tDTA\t$00,$00\t;21FE  00 00       \n"
     "\n"
     ";[0138] ;Run  :  2000\n"
     "\t\tRUN\tL2000\n"
     ";Ok!\n"},
};

// The place where code goes on after inline data follows from the address JSR pushes, which is
// that of its own last byte. In lengthFirst the JSR at $2000 pushes $2002; Y starts at 1 for the
// length byte and grows by one for each of 5 letters, so $2002 + 6 = $2008 is pushed back and RTS
// goes on at $2009. In farCall Y ends at 2, $2004 is pushed, and the code resumes at $2005. In
// steppedReturn $2002 becomes $2003, so the next instruction is at $2004.
TEST(TraceElsewhere, ShowsEachRule) {
  // For the copied programs a run address maps to a load address by the distance from the start:
  // $060B - $0600 + $2010 = $201B, the line marked as running at $060B. Absolute operands such as
  // JSR $060B name the run address, which no segment loads, so the listing has to define L060B at
  // its top. A relative branch holds only a distance that is the same in both places, so BNE
  // inside the copy names L201D, a label at the load address.
  for (const ListingCase& c : elsewhereCases) CheckListing(c);
}

// The hints written for a program have to carry everything the trace found out about it, including
// where copied code runs and which bytes after a call are data, or the listing made from them
// would differ.
TEST(TraceElsewhere, InfooutReadsBackToTheSameListing) {
  // Only the title and the file of a row are used here, not its switches or expected text. The
  // three rows of one program therefore repeat the same check, and a fault in one program shows up
  // in all three.
  for (const ListingCase& c : elsewhereCases) {
    // A title such as "the same in XA" stands in several rows and does not tell which program
    // failed. The plain row before it has the same file, so its failure is reported too, with the
    // title that names the rule.
    SCOPED_TRACE(c.title);
    // The directory is made anew in each pass, so a hints file written for one program cannot be
    // picked up when the next one is read back under the same file name.
    TempDir dir;
    dir.Write("in.xex", c.file);
    // The helper gets only the directory and a name, not the bytes, so the program has to be
    // written to disk before this call.
    ExpectHintsReadBack(dir, "in.xex");
  }
}

// The study page's anchor of a label and a hints file's name follow the
// listing's placement: on the line of the segment that the calling code sees.
TEST(TraceElsewhere, PageAndHintsNamesFollowTheLabel) {
  // overwrittenCheck fits this test because $2E06 is loaded twice: first as the text "HELLO", then
  // as the routine that the code at $2000 calls. A label put on the first place where the address
  // occurs would land on the text.
  TempDir dir;
  dir.Write("in.xex", overwrittenCheck);
  // The hint gives an address and a name but no segment, so the program itself has to choose
  // between the two places where $2E06 is loaded. The file is written now but used only by the
  // second run.
  dir.Write("hints.txt", TextBytes("label 2E06 main_part\n"));
  // This run gets neither -trace nor -info. The page has to hold the traced labels all the same,
  // and the label still has its made-up name L2E06, although hints.txt is already in the
  // directory.
  const ProgramResult page = RunTolvane({"-html", "page.html", "in.xex"}, dir.path());
  // An assertion, not an expectation: after a failed run there may be no page to read, and the
  // searches below would only bury the real error, which stderr shows here.
  ASSERT_EQ(page.status, 0) << page.err;
  const std::string html = dir.ReadText("page.html");
  // The label and the line under it are searched for as one piece of text. The label alone would
  // also be found if it stood on the text of the first segment; what pins it to the later segment
  // is that the next line is marked as code. The label's own anchor starts with l, and its link
  // goes to the x anchor of the same address.
  EXPECT_NE(html.find("<span class=\"label\" id=\"l2E06\"><a href=\"#x2E06\">L2E06</a>:</span>\n"
                      "<span id=\"r3-2E06\" class=\"code\">"),
            std::string::npos);
  // The same file again, now as a text listing and with the hints passed, to show that a name from
  // the hints goes to the same place as the made-up one did on the page.
  const ProgramResult named = RunTolvane({"-trace", "-info", "hints.txt", "in.xex"}, dir.path());
  ASSERT_EQ(named.status, 0) << named.err;
  // The row of six zeros is part of the searched text because only the second segment at $2E00 has
  // it; the first starts with A9 94 there. That ties main_part to the right segment. The row stops
  // after six bytes, not eight, because the label at $2E06 starts a new line. The caller is still
  // L2000, since the hints name no other address.
  EXPECT_NE(named.out.find("2E00  00 00 00 00 00 00\n; called from L2000\nmain_part:\n2E06  A9 01"),
            std::string::npos)
      << named.out;
}

// The second label has an anchor of its own on the study page, which the
// code that names it links to, and a line of its own in -labelsout.
TEST(TraceElsewhere, TheSecondLabelHasItsAnchorAndItsLine) {
  // In twoStagesAtOneAddress both segments need a label at $2000: the init routine at $3000 reads
  // the first one, and the program loaded later jumps to its own start. One name for both would
  // send one of the two uses to the wrong bytes.
  TempDir dir;
  dir.Write("in.xex", twoStagesAtOneAddress);
  // The page and the label file come from one run, so both have to show the same pair of names.
  // Again there is no -trace, yet the labels of the trace are expected in both files.
  const ProgramResult run = RunTolvane({"-html", "page.html", "-labelsout", "labels.txt", "in.xex"}, dir.path());
  // Both output files are read below, so the test stops here if the run failed, and stderr tells
  // why.
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string html = dir.ReadText("page.html");
  // Anchors made from the address alone would give two elements the id l2000, and a browser would
  // take both links to the first. Comparing with an empty list, not just testing for emptiness,
  // makes a failure print the ids that repeat.
  EXPECT_EQ(RepeatedIds(html), std::vector<std::string>{});
  // The opposite mistake: a link to l2000_2 or x2000_2 whose target was not written. A failure
  // prints the names of the targets.
  EXPECT_EQ(MissingAnchors(html), std::vector<std::string>{});
  // The first label keeps the plain anchor of its address, with no number added, just as its name
  // L2000 has none.
  EXPECT_NE(html.find("<span class=\"label\" id=\"l2000\"><a href=\"#x2000\">L2000</a>:</span>"), std::string::npos);
  // The second label's number is part of its name, of its own anchor and of its link, so that all
  // three stay apart from those of the first label at the same address.
  EXPECT_NE(html.find("<span class=\"label\" id=\"l2000_2\"><a href=\"#x2000_2\">L2000_2</a>:</span>"),
            std::string::npos);
  // The instruction at $3000 runs as part of the init, before the main program is loaded over
  // $2000. The table of the first stage is what it reads, so its link goes to the plain anchor.
  EXPECT_NE(html.find("LDA\t<a href=\"#l2000\">L2000</a>"), std::string::npos);
  // This JMP has the same operand bytes, 00 20, as the LDA checked above. Only the segment it
  // stands in tells them apart: it belongs to the main program and sees that program's own start,
  // so it gets the second label.
  EXPECT_NE(html.find("JMP\t<a href=\"#l2000_2\">L2000_2</a>"), std::string::npos);
  // The table row is the other end of the label's link: the listing has the id l2000_2 and points
  // to x2000_2, the row has the id x2000_2 and points back. The address column shows the real
  // address 2000, without the number that the name carries, and the row calls the label code,
  // whereas the first stage at that address is a data table.
  EXPECT_NE(html.find("<tr id=\"x2000_2\"><td class=\"n\"><a href=\"#l2000_2\">L2000_2</a></td><td class=\"n\">2000"
                      "</td><td>code</td><td class=\"n\">1</td>"),
            std::string::npos);
  // The whole file is compared, so the order counts too. The lines go by address, not by load
  // order: $3000 is loaded between the two stages but comes last. At the same address the first
  // stage's label comes first, and both lines give the plain address 2000.
  EXPECT_EQ(dir.ReadText("labels.txt"), "2000 L2000\n2000 L2000_2\n3000 L3000\n");
}

// A hints name of the address is the first label's; the second keeps its
// made-up name, unless the hints give that name, when the address has one
// label as before.
TEST(TraceElsewhere, HintsNamesAndTheSecondLabel) {
  // Both hints files are tried on the same program in separate runs, so neither name can affect
  // the other case.
  TempDir dir;
  dir.Write("in.xex", twoStagesAtOneAddress);
  // One item for an address that has two labels. The item cannot say which stage it means, so the
  // rule that it names the first one has to hold for the listing and for the uses.
  dir.Write("named.txt", TextBytes("label 2000 stage1_data\n"));
  // Here the hints take the very name the program would make up for the second label at $2000 and
  // give it to $3000. Using it twice would make two labels with one name, and the source could not
  // be assembled.
  dir.Write("taken.txt", TextBytes("label 3000 L2000_2\n"));
  const ProgramResult named = RunTolvane({"-trace", "-info", "named.txt", "in.xex"}, dir.path());
  ASSERT_EQ(named.status, 0) << named.err;
  // The bytes 01 02 exist only in the first stage's table, while the main program starts with A9
  // 94. Together with the label line they show which of the two segments got the name.
  EXPECT_NE(named.out.find("stage1_data:\n2000  01 02"), std::string::npos) << named.out;
  // The use has to follow the renamed label: the init routine reads the first stage, so its
  // operand shows the name from the hints.
  EXPECT_NE(named.out.find("LDA\tstage1_data\n"), std::string::npos) << named.out;
  // The main program's jump keeps the made-up name with its number. The 2 stays even though the
  // plain name L2000 is no longer used by the first label.
  EXPECT_NE(named.out.find("JMP\tL2000_2\n"), std::string::npos) << named.out;
  const ProgramResult taken = RunTolvane({"-trace", "-info", "taken.txt", "in.xex"}, dir.path());
  ASSERT_EQ(taken.status, 0) << taken.err;
  // The search covers the label line and the start of the line below it, not the name alone,
  // because L2000_2 may rightly stand in this listing as the label of $3000. What must not appear
  // is that name above a line at $2000.
  EXPECT_EQ(taken.out.find("L2000_2:\n2000"), std::string::npos) << taken.out;
  // The line end in the searched text matters: without it the search would also match JMP L2000_2.
  // With a single label left at $2000, the jump falls back to the plain name.
  EXPECT_NE(taken.out.find("JMP\tL2000\n"), std::string::npos) << taken.out;
}

// Two hints items for an address with two labels name both: the first the
// first stage's, the second the main program's, in the listing, the uses,
// -labelsout and the study page; -infoout writes both, which read back give
// the same listing.
const std::string bothNames = "label 2000 stage1_data\nlabel 2000 main\n";

// The order of the items is the only thing that tells the two names apart, since both give the
// same address. Swapping the two lines of bothNames would swap the names in each output checked
// below.
TEST(TraceElsewhere, TheHintsNameBothLabels) {
  TempDir dir;
  dir.Write("in.xex", twoStagesAtOneAddress);
  // The names come from the shared constant, and the same constant is searched for in the file
  // that -infoout writes. Its spacing and hexadecimal form therefore have to match what the
  // program writes, not just what it can read.
  dir.Write("hints.txt", TextBytes(bothNames));
  // One run makes the listing on stdout and the three files, so all four have to agree on the
  // names. The hints are read from one file and written to another, which keeps the input apart
  // from what is read back later.
  const ProgramResult run = RunTolvane({"-trace", "-info", "hints.txt", "-infoout", "found.txt", "-labelsout",
                                        "labels.txt", "-html", "page.html", "in.xex"},
                                       dir.path());
  // The three files are read further down, so a failed run ends the test here with its error text.
  ASSERT_EQ(run.status, 0) << run.err;
  // The comment line above the label is searched for as well, since it shows that the reader at
  // $3000 is counted for the first stage. That address has no name in the hints and stays L3000.
  EXPECT_NE(run.out.find("; read by L3000\nstage1_data:\n2000  01 02"), std::string::npos) << run.out;
  // The uses are checked apart from the labels: a name put only on the label line would leave the
  // operand pointing at a name that is no longer defined.
  EXPECT_NE(run.out.find("LDA\tstage1_data\n"), std::string::npos) << run.out;
  // The jump comes from $2005, an address inside the main program with no label, so the comment
  // gives it as a number where the one above gives L3000. The bytes A9 94 show that main stands on
  // the later stage.
  EXPECT_NE(run.out.find("; jumped to from $2005\nmain:\n2000  A9 94"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("JMP\tmain\n"), std::string::npos) << run.out;
  // With both labels named, the made-up name must be gone from the whole listing. Searching for
  // L2000 covers L2000_2 too, as the longer name begins with the shorter one.
  EXPECT_EQ(run.out.find("L2000"), std::string::npos) << run.out;
  // The names have changed but the order has not: stage1_data comes before main because its stage
  // is loaded first, not because of the spelling, which would put main first.
  EXPECT_EQ(dir.ReadText("labels.txt"), "2000 stage1_data\n2000 main\n3000 L3000\n");
  const std::string html = dir.ReadText("page.html");
  // Names from the hints must not upset the anchors, so the two checks made on the page without
  // hints are made again here.
  EXPECT_EQ(RepeatedIds(html), std::vector<std::string>{});
  EXPECT_EQ(MissingAnchors(html), std::vector<std::string>{});
  // The link shows the new name but still goes to l2000_2. Anchors are made from the address and
  // the label's number, not from the name, so a hints file changes what a link reads and not where
  // it leads.
  EXPECT_NE(html.find("JMP\t<a href=\"#l2000_2\">main</a>"), std::string::npos);
  const std::string found = dir.ReadText("found.txt");
  // Both items are searched for as one text, so they have to be next to each other and in this
  // order. If they were written the other way round, reading them back would put main on the first
  // stage's table.
  EXPECT_NE(found.find(bothNames), std::string::npos) << found;
  // Only the written file is passed this time, not hints.txt, so it has to hold both names by
  // itself, along with whatever else the listing needs.
  const ProgramResult again = RunTolvane({"-trace", "-info", "found.txt", "in.xex"}, dir.path());
  EXPECT_EQ(again.status, 0) << again.err;
  // The whole output is compared with that of the first run, though that run also wrote three
  // files. This holds only as long as -infoout, -labelsout and -html add nothing to stdout.
  EXPECT_EQ(again.out, run.out);
}

// The loop of copiedToPageSix ending in BCC, which the trace does not take for
// a copy: the hints say where the bytes run.
const Bytes copiedWithoutALoop =
    LoadFileBuilder()
        .Segment(0x2000, {0xA2, 0x00, 0xBD, 0x10, 0x20, 0x9D, 0x00, 0x06, 0xE8, 0xE0, 0x11, 0x90, 0xF5, 0x4C,
                          0x00, 0x06, 0xA9, 0x94, 0x8D, 0xC6, 0x02, 0x20, 0x0B, 0x06, 0x4C, 0x08, 0x06, 0xA2,
                          0x03, 0xCA, 0xD0, 0xFD, 0x60})
        .Run(0x2000);
// The range includes both ends: $2010 to $2020 is $11 bytes, the count that the loop compares X
// with, so at $0600 the copy ends at $0610. The numbers are hexadecimal without a sign. The line
// is also expected word for word at the end of the written hints file, so its form must be the one
// the program writes.
const std::string runsHint = "runs 2010-2020 at 0600\n";

// BCC makes the loop copy the same 17 bytes as BNE: CPX #$11 leaves the carry clear while X is
// below $11 and sets it when X gets there. The program thus does the same as copiedToPageSix, and
// with the hint its listing differs from that one only in the branch line at $200B.
TEST(TraceElsewhere, TheHintsSayWhereCodeRuns) {
  // First the trace without the hint, to prove that the hint is what makes the difference. The
  // file's one JSR is at $2015, inside the copied bytes, so no JSR in the listing means those
  // bytes were left as data. If the trace learns to follow this loop, this line fails and the test
  // needs another program.
  EXPECT_EQ(RunOnFile(copiedWithoutALoop, {"-trace"}).out.find("JSR"), std::string::npos);
  // With the hint, the jump to $0600 leads on to $2010. The JSR there reaches $060B, loaded at
  // $201B, and the JMP at $2018 goes to $0608, which is its own run address. Without that JSR
  // nothing would lead to the bytes behind the endless jump. The written hints give 2000-2020 as
  // one range of code because loop and copy adjoin and hold no data, and after it the runs line
  // comes back unchanged. Stderr must hold nothing but the banner.
  CheckRun({{"-trace", "-info", "hints.txt", "-infoout", "found.txt", "in.xex"},
            {{"in.xex", copiedWithoutALoop}, {"hints.txt", TextBytes(runsHint)}},
            "Binary file:  in.xex\n"
            "L0600 = $0600\n"
            "L0608 = $0608\n"
            "L060B = $060B\n"
            "[0002] Block:  2000-2020 (0021)\n"
            "L2000:\n"
            "2000  A2 00       LDX\t#$00\n"
            "; branched to from $200B\n"
            "L2002:\n"
            "2002  BD 10 20    LDA\tL2010,X\n"
            "2005  9D 00 06    STA\tL0600,X\n"
            "2008  E8          INX\t\n"
            "2009  E0 11       CPX\t#$11\n"
            "200B  90 F5       BCC\tL2002\n"
            "200D  4C 00 06    JMP\tL0600\n"
            "; runs at $0600-$0610\n"
            "; read by L2002\n"
            "L2010:\n"
            "2010  A9 94       LDA\t#$94\n"
            "2012  8D C6 02    STA\tCOLOR2\n"
            "2015  20 0B 06    JSR\tL060B\n"
            "; runs at $0608\n"
            "2018  4C 08 06    JMP\tL0608\n"
            "; runs at $060B\n"
            "201B  A2 03       LDX\t#$03\n"
            "; branched to from $201E\n"
            "L201D:\n"
            "201D  CA          DEX\t\n"
            "201E  D0 FD       BNE\tL201D\n"
            "2020  60          RTS\t\n"
            "\n"
            "\n"
            "[0027] Run  :  2000\n"
            "Ok!\n",
            banner,
            0,
            {{"found.txt", TextBytes("; Tolvane -trace of in.xex\ncode 2000-2020\n" + runsHint)}}});
}

using ElsewhereSource = AssemblerTest;

// The XA listing has to build the load file's headers itself. Its two address words take up 4
// bytes, so the origin is set 4 below the segment: $2DFC for one at $2E00, which puts the first
// data byte at $2E00. XASM gets ORG, INI and RUN instead. Labels are at stake as well: an
// assembler refuses a name defined twice, so two stages at $2000 can only be assembled with L2000
// and L2000_2.
TEST_P(ElsewhereSource, AssemblesBack) {
  // Each program is assembled three times per assembler, because its three rows differ only in the
  // switches and the text, which this test does not use.
  for (const ListingCase& c : elsewhereCases) {
    SCOPED_TRACE(c.title);
    // A directory for each row, so a source or output file left from one program cannot stand in
    // for that of the next when an assembler fails.
    TempDir dir;
    dir.Write("in.xex", c.file);
    // Only -trace is given here; the syntax depends on the assembler the test runs with, not on
    // the row. The same bytes are demanded, which holds the listing to the details: data after
    // calls, run addresses and overlapping segments must all come out as they were loaded.
    ExpectRoundTrip(c.file, AssembleListing(assembler(), dir, "in.xex", {"-trace"}), BackFile::SameBytes);
  }
}

// The source made with the runs hint names L0600, L0608 and L060B, which stand on no line of the
// program. They have to be defined at the top, or the assembler would stop at an unknown name.
TEST_P(ElsewhereSource, TheHintedCopyAssemblesBack) {
  TempDir dir;
  dir.Write("in.xex", copiedWithoutALoop);
  dir.Write("hints.txt", TextBytes(runsHint));
  // The hint must change only how the bytes are read, not where they are placed: the copied part
  // is still assembled at $2010, while its JSR and JMP keep operands in page 6. The result is
  // compared with the bytes of the input, where the hint plays no part.
  ExpectRoundTrip(copiedWithoutALoop, AssembleListing(assembler(), dir, "in.xex", {"-trace", "-info", "hints.txt"}),
                  BackFile::SameBytes);
}

// Two names for one address are no problem to an assembler, but each must be defined once and each
// use must have its definition. This shows it for names from the hints, as the table does for the
// made-up pair.
TEST_P(ElsewhereSource, BothHintsNamesAssembleBack) {
  TempDir dir;
  dir.Write("in.xex", twoStagesAtOneAddress);
  dir.Write("hints.txt", TextBytes(bothNames));
  // stage1_data and main both have the value $2000, so the bytes would come out the same if a use
  // had the wrong one of the two names. This test finds names that are undefined or defined twice;
  // that each stands in its right place is checked by TheHintsNameBothLabels.
  ExpectRoundTrip(twoStagesAtOneAddress,
                  AssembleListing(assembler(), dir, "in.xex", {"-trace", "-info", "hints.txt"}), BackFile::SameBytes);
}

// Parameterized tests run only for the values given here, so without this line none of the three
// above would be run on an assembler. The suite name must be the same alias that the tests use; it
// keeps them apart from other suites built on AssemblerTest. AssemblerName makes the last part of
// each test's name, which tells in a failure which assembler it was.
INSTANTIATE_TEST_SUITE_P(BothAssemblers, ElsewhereSource, ::testing::ValuesIn(bothAssemblers), AssemblerName);

}  // namespace
