// -trace on the forms of everyday programs that a trace misses without a
// rule of its own: strings with line controls, CIO's indexed stores, display
// lists, tables of words and records read through a vector, RTS dispatch over
// low bytes, tables stored into OS vectors and patched calls, routines after
// strings, BRK service calls, screen codes and tables of numbers. Each is
// listed exactly in the syntaxes where the rule shows, lists every byte once,
// reads back from its -infoout hints and assembles back through xa and XASM.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Assembly.h"
#include "RunCase.h"

namespace {

// cc65's cputs("Hello from cc65\r\n"): the address in A and X to a JSR, the
// string "Hello from cc65",$0D,$9B,0 and a buffer behind it. As code it would
// be PHA / ADC $6C / JMP ($206F), into the buffer.
const Bytes conioString =
    LoadFileBuilder()
        .Segment(0x2000,
                 Join({{0xA9, 0x10, 0xA2, 0x20, 0x20, 0x08, 0x20, 0x60, 0x85, 0x80, 0x86, 0x81, 0x60, 0x00, 0x00, 0x00},
                       TextBytes("Hello from cc65"),
                       {0x0D, 0x9B},
                       Bytes(81, 0x00)}))
        .Run(0x2000);

// A CIO call with the channel in X: LDX #$10 / LDA #<msg / STA ICBAL,X /
// LDA #>msg / STA ICBAH,X / LDA #PUTREC / STA ICCOM,X / JSR CIOV.
const Bytes cioChannelX = LoadFileBuilder()
                              .Segment(0x2000, Join({{0xA2, 0x10, 0xA9, 0x15, 0x9D, 0x44, 0x03, 0xA9, 0x20, 0x9D, 0x45,
                                                      0x03, 0xA9, 0x09, 0x9D, 0x42, 0x03, 0x20, 0x56, 0xE4, 0x60},
                                                     TextBytes("HELLO"),
                                                     {0x9B}}))
                              .Run(0x2000);

// LDA #<dl / STA SDLSTL / LDA #>dl / STA SDLSTH / JMP (DOSVEC), then the
// display list: 3 x 8 blank lines, mode 2 with LMS $3000, three mode lines and
// JVB dl; then a routine nothing calls, and the screen memory.
const Bytes displayList =
    LoadFileBuilder()
        .Segment(0x2000,
                 Join({{0xA9, 0x10, 0x8D, 0x30, 0x02, 0xA9, 0x20, 0x8D, 0x31, 0x02, 0x6C, 0x0A, 0x00, 0x00, 0x00, 0x00},
                       TextBytes("pppB"),
                       {0x00, 0x30, 0x02, 0x02, 0x02, 0x41, 0x10, 0x20, 0xA9, 0x01, 0x60}}))
        .Segment(0x3000, TextBytes("pppB"))
        .Run(0x2000);

// A display list stored into DLISTL itself, whose LMS low byte is $00 and
// whose first bytes read as "pppB": mode 2 lines, a JMP to the rest of it,
// which ends in JVB.
const Bytes anticDisplayList =
    LoadFileBuilder()
        .Segment(0x2000, Join({{0xA9, 0x0C, 0x8D, 0x02, 0xD4, 0xA9, 0x20, 0x8D, 0x03, 0xD4, 0x60, 0x00},
                               TextBytes("pppB"),
                               {0x00, 0x40, 0x02, 0x01, 0x18, 0x20, 0x02, 0x02, 0x02, 0x41, 0x0C, 0x20}}))
        .Run(0x2000);

// LDX #2 / LDA tab,X / STA $CB / LDA tab+1,X / STA $CC / JMP ($00CB) over a
// table of three words, each the address of a routine after it.
const Bytes wordJumpTable = LoadFileBuilder()
                                .Segment(0x2000, {0xA2, 0x02, 0xBD, 0x10, 0x20, 0x85, 0xCB, 0xBD, 0x11, 0x20, 0x85,
                                                  0xCC, 0x6C, 0xCB, 0x00, 0x00, 0x16, 0x20, 0x19, 0x20, 0x1C, 0x20,
                                                  0xA9, 0x01, 0x60, 0xA9, 0x02, 0x60, 0xA9, 0x03, 0x60})
                                .Run(0x2000);

// LDA rec+1,X / STA $80 / LDA rec+2,X / STA $81 / JMP ($0080) over records
// of three bytes: a key ('A', 'B'), then the address of its routine.
const Bytes recordTable =
    LoadFileBuilder()
        .Segment(0x2000, {0xA2, 0x03, 0xBD, 0x11, 0x20, 0x85, 0x80, 0xBD, 0x12, 0x20, 0x85, 0x81, 0x6C, 0x80,
                          0x00, 0x00, 0x41, 0x16, 0x20, 0x42, 0x19, 0x20, 0xA9, 0x01, 0x60, 0xA9, 0x02, 0x60})
        .Run(0x2000);

// LDA tab,X / STA call+1 / LDA tab+1,X / STA call+2 / call: JSR $0000: the
// table's words are the routines the patched JSR calls.
const Bytes patchedCall =
    LoadFileBuilder()
        .Segment(0x2000, {0xA2, 0x00, 0xBD, 0x12, 0x20, 0x8D, 0x0F, 0x20, 0xBD, 0x13, 0x20, 0x8D, 0x10, 0x20,
                          0x20, 0x00, 0x00, 0x60, 0x16, 0x20, 0x19, 0x20, 0xA9, 0x01, 0x60, 0xA9, 0x02, 0x60})
        .Run(0x2000);

// RTS dispatch over a table of low bytes: LDA #>(block-1) / PHA / LDA lo,X /
// PHA / RTS, into a block of JMPs to the routines.
const Bytes rtsLowBytes = LoadFileBuilder()
                              .Segment(0x2000, Join({{0xA2, 0x01, 0x20, 0x08, 0x20, 0x60, 0x00, 0x00, 0xA9, 0x20, 0x48,
                                                      0xBD, 0x10, 0x20, 0x48, 0x60, 0x1F, 0x22},
                                                     Bytes(14, 0x00),
                                                     {0x4C, 0x30, 0x20, 0x4C, 0x33, 0x20},
                                                     Bytes(10, 0x00),
                                                     {0xA9, 0x01, 0x60, 0xA9, 0x02, 0x60}}))
                              .Run(0x2000);

// LDA lo,X / STA VDSLST / LDA hi,X / STA VDSLST+1 over split tables of two
// display list interrupts, PHA / PLA / RTI each.
const Bytes osVectorTables = LoadFileBuilder()
                                 .Segment(0x2000, Join({{0xA2, 0x00, 0xBD, 0x10, 0x20, 0x8D, 0x00, 0x02, 0xBD, 0x12,
                                                         0x20, 0x8D, 0x01, 0x02, 0x60, 0x00, 0x14, 0x17},
                                                        TextBytes("  Hh@Hh@")}))
                                 .Run(0x2000);

// A routine that reads a string with LDA msg,X, the string, and a routine
// that nothing calls right after it.
const Bytes routineAfterText =
    LoadFileBuilder()
        .Segment(0x2000,
                 Join({{0xA2, 0x00, 0xBD, 0x06, 0x20, 0x60}, TextBytes("HELLO"), {0x9B, 0xA9, 0x01, 0x85, 0x81, 0x60}}))
        .Run(0x2000);

// The handler at $2020 goes into VBREAK; the routine at $2010 branches over
// BRK / .BYTE 7, the service call, which returns to the LDA after it.
const Bytes breakCalls = LoadFileBuilder()
                             .Segment(0x2000, {0xA9, 0x20, 0x8D, 0x06, 0x02, 0xA9, 0x20, 0x8D, 0x07, 0x02, 0x20,
                                               0x10, 0x20, 0x60, 0x00, 0x00, 0xA5, 0x80, 0xF0, 0x06, 0x00, 0x07,
                                               0xA9, 0x01, 0x85, 0x81, 0x60, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40})
                             .Run(0x2000);

// After the RTS: "HELLO WORLD" in screen codes, "HELLO" with bit 7 on its
// last character, a permutation of $50-$5F and a rising list of small
// numbers, each before a $00.
const Bytes textForms =
    LoadFileBuilder()
        .Segment(0x2000, {0x60, 0x28, 0x25, 0x2C, 0x2C, 0x2F, 0x00, 0x37, 0x2F, 0x32, 0x2C, 0x24, 0xFF, 0x48,
                          0x45, 0x4C, 0x4C, 0xCF, 0xFF, 0x5A, 0x5B, 0x58, 0x59, 0x5E, 0x5F, 0x5C, 0x5D, 0x52,
                          0x53, 0x50, 0x51, 0x56, 0x57, 0x54, 0x55, 0x00, 0x21, 0x22, 0x23, 0x24, 0x25, 0x00})
        .Run(0x2000);

// Each row holds a title, the input file, the command line options and the whole expected output,
// tabs and trailing blanks included. The bracketed numbers are hexadecimal offsets into the input
// file. In displayList the first block header follows the two $FF bytes, so it is at $0002. Its 4
// address bytes and $1F data bytes put the next header at $0025, and 4 address bytes and 4 data
// bytes more put the run entry at $002D. Making a file's data longer or shorter therefore changes
// these offsets as well as the addresses and labels behind the edit.
const ListingCase formCases[] = {
    {"a cc65 string with a carriage return and an end of line",
     conioString,
     {"-trace"},
     "[0002] Block:  2000-2071 (0072)\n"
     "L2000:\n"
     "2000  A9 10       LDA\t#<L2010\n"
     "2002  A2 20       LDX\t#>L2010\n"
     "2004  20 08 20    JSR\tL2008\n"
     "2007  60          RTS\t\n"
     "\n"
     "; called from $2004\n"
     "L2008:\n"
     "2008  85 80       STA\t$80\n"
     "200A  86 81       STX\t$81\n"
     "200C  60          RTS\t\n"
     "\n"
     "200D  00 00 00\n"
     "; address built by L2000, $2002\n"
     "L2010:\n"
     "2010  48 65 6C 6C 6F 20 66 72 6F 6D 20 63 63 36 35  \"Hello from cc65\"\n"
     "201F  0D 9B 00 00 00 00 00 00\n"
     "2027  00 00 00 00 00 00 00 00\n"
     "202F  00 00 00 00 00 00 00 00\n"
     "2037  00 00 00 00 00 00 00 00\n"
     "203F  00 00 00 00 00 00 00 00\n"
     "2047  00 00 00 00 00 00 00 00\n"
     "204F  00 00 00 00 00 00 00 00\n"
     "2057  00 00 00 00 00 00 00 00\n"
     "205F  00 00 00 00 00 00 00 00\n"
     "2067  00 00 00 00 00 00 00 00\n"
     "206F  00 00 00\n"
     "\n"
     "[0078] Run  :  2000\n"
     "Ok!\n"},
    {"an address pair stored through X",
     cioChannelX,
     {"-trace"},
     "[0002] Block:  2000-201A (001B)\n"
     "L2000:\n"
     "2000  A2 10       LDX\t#$10\n"
     "2002  A9 15       LDA\t#<L2015\n"
     "2004  9D 44 03    STA\tB0_ICBAL,X\n"
     "2007  A9 20       LDA\t#>L2015\n"
     "2009  9D 45 03    STA\tB0_ICBAH,X\n"
     "200C  A9 09       LDA\t#$09\n"
     "200E  9D 42 03    STA\tB0_ICCOM,X\n"
     "2011  20 56 E4    JSR\tCIOV\n"
     "2014  60          RTS\t\n"
     "\n"
     "; address built by $2002, $2007\n"
     "L2015:\n"
     "2015  48 45 4C 4C 4F           \"HELLO\"\n"
     "201A  9B\n"
     "\n"
     "[0021] Run  :  2000\n"
     "Ok!\n"},
    {"a display list set through SDLSTL",
     displayList,
     {"-trace"},
     "[0002] Block:  2000-201E (001F)\n"
     "L2000:\n"
     "2000  A9 10       LDA\t#<L2010\n"
     "2002  8D 30 02    STA\tSDLSTL\n"
     "2005  A9 20       LDA\t#>L2010\n"
     "2007  8D 31 02    STA\tSDLSTH\n"
     "200A  6C 0A 00    JMP\t(DOSVEC)\n"
     "200D  00 00 00\n"
     "; address built by L2000, $2005\n"
     "; pointer in $201A\n"
     "L2010:\n"
     "2010  70 70 70 42\n"
     "2014  00 30                    L3000\n"
     "2016  02 02 02 41\n"
     "201A  10 20                    L2010\n"
     "L201C:\n"
     "201C  A9 01       LDA\t#$01\n"
     "201E  60          RTS\t\n"
     "\n"
     "\n"
     "[0025] Block:  3000-3003 (0004)\n"
     "; pointer in $2014\n"
     "L3000:\n"
     "3000  70 70 70 42\n"
     "\n"
     "[002D] Run  :  2000\n"
     "Ok!\n"},
    {"the same in XA",
     displayList,
     {"-trace", "-xa"},
     "#include \"system.inc\"\n"
     "\t\t.WORD\t$FFFF\n"
     ";[0002] Block:  2000-201E (001F)\n"
     "\t\t*=\t$1FFC\n"
     "\t\t.WORD\t$2000\n"
     "\t\t.WORD\t$201E\n"
     "L2000\t\tLDA\t#<L2010\t;2000  A9 10       \n"
     "\t\tSTA\tSDLSTL\t;2002  8D 30 02    \n"
     "\t\tLDA\t#>L2010\t;2005  A9 20       \n"
     "\t\tSTA\tSDLSTH\t;2007  8D 31 02    \n"
     "\t\tJMP\t(DOSVEC)\t;200A  6C 0A 00    \n"
     "\t\t.BYT\t$00, $00, $00\t;200D  00 00 00    \n"
     "; address built by L2000, $2005\n"
     "; pointer in $201A\n"
     "L2010\t\t.BYT\t$70, $70, $70, $42\t;2010  70 70 70 42 \n"
     "\t\t.WORD\tL3000\t;2014  00 30       \n"
     "\t\t.BYT\t$02, $02, $02, $41\t;2016  02 02 02 41 \n"
     "\t\t.WORD\tL2010\t;201A  10 20       \n"
     "L201C\t\tLDA\t#$01\t;201C  A9 01       \n"
     "\t\tRTS\t\t;201E  60          \n"
     "\n"
     "\n"
     ";[0025] Block:  3000-3003 (0004)\n"
     "\t\t*=\t$2FFC\n"
     "\t\t.WORD\t$3000\n"
     "\t\t.WORD\t$3003\n"
     "; pointer in $2014\n"
     "L3000\t\t.BYT\t$70, $70, $70, $42\t;3000  70 70 70 42 \n"
     "\n"
     ";[002D] ;Run  :  2000\n"
     "\t\t.WORD\t$02E0\n"
     "\t\t.WORD\t$02E1\n"
     "\t\t.WORD\tL2000\n"
     ";Ok!\n"},
    {"the same in XASM",
     displayList,
     {"-trace", "-xasm"},
     "\t\tICL\t'symbols.asx'\n"
     ";[0002] Block:  2000-201E (001F)\n"
     "\t\tORG\t$2000\n"
     "L2000\t\tLDA\t#<L2010\t;2000  A9 10       \n"
     "\t\tSTA\tSDLSTL\t;2002  8D 30 02    \n"
     "\t\tLDA\t#>L2010\t;2005  A9 20       \n"
     "\t\tSTA\tSDLSTH\t;2007  8D 31 02    \n"
     "\t\tJMP\t(DOSVEC)\t;200A  6C 0A 00    \n"
     "\t\tDTA\t$00,$00,$00\t;200D  00 00 00    \n"
     "; address built by L2000, $2005\n"
     "; pointer in $201A\n"
     "L2010\t\tDTA\t$70,$70,$70,$42\t;2010  70 70 70 42 \n"
     "\t\tDTA\ta(L3000)\t;2014  00 30       \n"
     "\t\tDTA\t$02,$02,$02,$41\t;2016  02 02 02 41 \n"
     "\t\tDTA\ta(L2010)\t;201A  10 20       \n"
     "L201C\t\tLDA\t#$01\t;201C  A9 01       \n"
     "\t\tRTS\t\t;201E  60          \n"
     "\n"
     "\n"
     ";[0025] Block:  3000-3003 (0004)\n"
     "\t\tORG\t$3000\n"
     "; pointer in $2014\n"
     "L3000\t\tDTA\t$70,$70,$70,$42\t;3000  70 70 70 42 \n"
     "\n"
     ";[002D] ;Run  :  2000\n"
     "\t\tRUN\tL2000\n"
     ";Ok!\n"},
    {"a display list set through DLISTL, with a JMP inside",
     anticDisplayList,
     {"-trace"},
     "[0002] Block:  2000-201B (001C)\n"
     "L2000:\n"
     "2000  A9 0C       LDA\t#<L200C\n"
     "2002  8D 02 D4    STA\tDLISTL\n"
     "2005  A9 20       LDA\t#>L200C\n"
     "2007  8D 03 D4    STA\tDLISTH\n"
     "200A  60          RTS\t\n"
     "\n"
     "200B  00\n"
     "; address built by L2000, $2005\n"
     "; pointer in $201A\n"
     "L200C:\n"
     "200C  70 70 70 42\n"
     "2010  00 40                    $4000\n"
     "2012  02 01\n"
     "2014  18 20                    L2018\n"
     "2016  02 02\n"
     "; pointer in $2014\n"
     "L2018:\n"
     "2018  02 41\n"
     "201A  0C 20                    L200C\n"
     "\n"
     "[0022] Run  :  2000\n"
     "Ok!\n"},
    {"a table of words read through a zero page vector",
     wordJumpTable,
     {"-trace"},
     "[0002] Block:  2000-201E (001F)\n"
     "L2000:\n"
     "2000  A2 02       LDX\t#$02\n"
     "2002  BD 10 20    LDA\tL2010,X\n"
     "2005  85 CB       STA\t$CB\n"
     "2007  BD 11 20    LDA\tL2011,X\n"
     "200A  85 CC       STA\t$CC\n"
     "200C  6C CB 00    JMP\t($00CB)\n"
     "200F  00\n"
     "; read by $2002\n"
     "L2010:\n"
     "2010  16 20 19 20 1C 20        L2016, L2019, L201C\n"
     "; read by $2007\n"
     "L2011 = L2010+1\n"
     "; pointer in L2010\n"
     "L2016:\n"
     "2016  A9 01       LDA\t#$01\n"
     "2018  60          RTS\t\n"
     "\n"
     "; pointer in $2012\n"
     "L2019:\n"
     "2019  A9 02       LDA\t#$02\n"
     "201B  60          RTS\t\n"
     "\n"
     "; pointer in $2014\n"
     "L201C:\n"
     "201C  A9 03       LDA\t#$03\n"
     "201E  60          RTS\t\n"
     "\n"
     "\n"
     "[0025] Run  :  2000\n"
     "Ok!\n"},
    {"the same in XA",
     wordJumpTable,
     {"-trace", "-xa"},
     "#include \"system.inc\"\n"
     "\t\t.WORD\t$FFFF\n"
     ";[0002] Block:  2000-201E (001F)\n"
     "\t\t*=\t$1FFC\n"
     "\t\t.WORD\t$2000\n"
     "\t\t.WORD\t$201E\n"
     "L2000\t\tLDX\t#$02\t;2000  A2 02       \n"
     "\t\tLDA\tL2010,X\t;2002  BD 10 20    \n"
     "\t\tSTA\t$CB\t;2005  85 CB       \n"
     "\t\tLDA\tL2011,X\t;2007  BD 11 20    \n"
     "\t\tSTA\t$CC\t;200A  85 CC       \n"
     "\t\tJMP\t($00CB)\t;200C  6C CB 00    \n"
     "\t\t.BYT\t$00\t;200F  00          \n"
     "; read by $2002\n"
     "L2010\t\t.WORD\tL2016, L2019, L201C\t;2010  16 20 19 20 1C 20 \n"
     "; read by $2007\n"
     "L2011\t=\tL2010+1\n"
     "; pointer in L2010\n"
     "L2016\t\tLDA\t#$01\t;2016  A9 01       \n"
     "\t\tRTS\t\t;2018  60          \n"
     "\n"
     "; pointer in $2012\n"
     "L2019\t\tLDA\t#$02\t;2019  A9 02       \n"
     "\t\tRTS\t\t;201B  60          \n"
     "\n"
     "; pointer in $2014\n"
     "L201C\t\tLDA\t#$03\t;201C  A9 03       \n"
     "\t\tRTS\t\t;201E  60          \n"
     "\n"
     "\n"
     ";[0025] ;Run  :  2000\n"
     "\t\t.WORD\t$02E0\n"
     "\t\t.WORD\t$02E1\n"
     "\t\t.WORD\tL2000\n"
     ";Ok!\n"},
    {"the same in XASM",
     wordJumpTable,
     {"-trace", "-xasm"},
     "\t\tICL\t'symbols.asx'\n"
     ";[0002] Block:  2000-201E (001F)\n"
     "\t\tORG\t$2000\n"
     "L2000\t\tLDX\t#$02\t;2000  A2 02       \n"
     "\t\tLDA\tL2010,X\t;2002  BD 10 20    \n"
     "\t\tSTA\t$CB\t;2005  85 CB       \n"
     "\t\tLDA\tL2011,X\t;2007  BD 11 20    \n"
     "\t\tSTA\t$CC\t;200A  85 CC       \n"
     "\t\tJMP\t($00CB)\t;200C  6C CB 00    \n"
     "\t\tDTA\t$00\t;200F  00          \n"
     "; read by $2002\n"
     "L2010\t\tDTA\ta(L2016),a(L2019),a(L201C)\t;2010  16 20 19 20 1C 20 \n"
     "; read by $2007\n"
     "L2011\tEQU\tL2010+1\n"
     "; pointer in L2010\n"
     "L2016\t\tLDA\t#$01\t;2016  A9 01       \n"
     "\t\tRTS\t\t;2018  60          \n"
     "\n"
     "; pointer in $2012\n"
     "L2019\t\tLDA\t#$02\t;2019  A9 02       \n"
     "\t\tRTS\t\t;201B  60          \n"
     "\n"
     "; pointer in $2014\n"
     "L201C\t\tLDA\t#$03\t;201C  A9 03       \n"
     "\t\tRTS\t\t;201E  60          \n"
     "\n"
     "\n"
     ";[0025] ;Run  :  2000\n"
     "\t\tRUN\tL2000\n"
     ";Ok!\n"},
    {"records of a key and an address",
     recordTable,
     {"-trace"},
     "[0002] Block:  2000-201B (001C)\n"
     "L2000:\n"
     "2000  A2 03       LDX\t#$03\n"
     "2002  BD 11 20    LDA\tL2011,X\n"
     "2005  85 80       STA\t$80\n"
     "2007  BD 12 20    LDA\tL2012,X\n"
     "200A  85 81       STA\t$81\n"
     "200C  6C 80 00    JMP\t($0080)\n"
     "200F  00 41\n"
     "; read by $2002\n"
     "L2011:\n"
     "2011  16 20                    L2016\n"
     "; read by $2007\n"
     "L2012 = L2011+1\n"
     "2013  42\n"
     "2014  19 20                    L2019\n"
     "; pointer in L2011\n"
     "L2016:\n"
     "2016  A9 01       LDA\t#$01\n"
     "2018  60          RTS\t\n"
     "\n"
     "; pointer in $2014\n"
     "L2019:\n"
     "2019  A9 02       LDA\t#$02\n"
     "201B  60          RTS\t\n"
     "\n"
     "\n"
     "[0022] Run  :  2000\n"
     "Ok!\n"},
    {"a table of words stored into the operand of a JSR",
     patchedCall,
     {"-trace"},
     "[0002] Block:  2000-201B (001C)\n"
     "L2000:\n"
     "2000  A2 00       LDX\t#$00\n"
     "2002  BD 12 20    LDA\tL2012,X\n"
     "2005  8D 0F 20    STA\tL200F\n"
     "2008  BD 13 20    LDA\tL2013,X\n"
     "200B  8D 10 20    STA\tL2010\n"
     "L200E:\n"
     "200E  20 00 00    JSR\t$0000\n"
     "; written by $2005\n"
     "L200F = L200E+1\n"
     "; written by $200B\n"
     "L2010 = L200E+2\n"
     "2011  60          RTS\t\n"
     "\n"
     "; read by $2002\n"
     "L2012:\n"
     "2012  16 20 19 20              L2016, L2019\n"
     "; read by $2008\n"
     "L2013 = L2012+1\n"
     "; pointer in L2012\n"
     "L2016:\n"
     "2016  A9 01       LDA\t#$01\n"
     "2018  60          RTS\t\n"
     "\n"
     "; pointer in $2014\n"
     "L2019:\n"
     "2019  A9 02       LDA\t#$02\n"
     "201B  60          RTS\t\n"
     "\n"
     "\n"
     "[0022] Run  :  2000\n"
     "Ok!\n"},
    {"RTS dispatch with a constant high byte",
     rtsLowBytes,
     {"-trace"},
     "[0002] Block:  2000-2035 (0036)\n"
     "L2000:\n"
     "2000  A2 01       LDX\t#$01\n"
     "2002  20 08 20    JSR\tL2008\n"
     "2005  60          RTS\t\n"
     "\n"
     "2006  00 00\n"
     "; called from $2002\n"
     "L2008:\n"
     "2008  A9 20       LDA\t#$20\n"
     "200A  48          PHA\t\n"
     "200B  BD 10 20    LDA\tL2010,X\n"
     "200E  48          PHA\t\n"
     "200F  60          RTS\t\n"
     "\n"
     "; read by $200B\n"
     "L2010:\n"
     "2010  1F 22                    <(L2020-1), <(L2023-1)\n"
     "2012  00 00 00 00 00 00 00 00\n"
     "201A  00 00 00 00 00 00\n"
     "; pointer in L2010\n"
     "L2020:\n"
     "2020  4C 30 20    JMP\tL2030\n"
     "; pointer in $2011\n"
     "L2023:\n"
     "2023  4C 33 20    JMP\tL2033\n"
     "2026  00 00 00 00 00 00 00 00\n"
     "202E  00 00\n"
     "; jumped to from L2020\n"
     "L2030:\n"
     "2030  A9 01       LDA\t#$01\n"
     "2032  60          RTS\t\n"
     "\n"
     "; jumped to from L2023\n"
     "L2033:\n"
     "2033  A9 02       LDA\t#$02\n"
     "2035  60          RTS\t\n"
     "\n"
     "\n"
     "[003C] Run  :  2000\n"
     "Ok!\n"},
    {"the same in XA",
     rtsLowBytes,
     {"-trace", "-xa"},
     "#include \"system.inc\"\n"
     "\t\t.WORD\t$FFFF\n"
     ";[0002] Block:  2000-2035 (0036)\n"
     "\t\t*=\t$1FFC\n"
     "\t\t.WORD\t$2000\n"
     "\t\t.WORD\t$2035\n"
     "L2000\t\tLDX\t#$01\t;2000  A2 01       \n"
     "\t\tJSR\tL2008\t;2002  20 08 20    \n"
     "\t\tRTS\t\t;2005  60          \n"
     "\n"
     "\t\t.BYT\t$00, $00\t;2006  00 00       \n"
     "; called from $2002\n"
     "L2008\t\tLDA\t#$20\t;2008  A9 20       \n"
     "\t\tPHA\t\t;200A  48          \n"
     "\t\tLDA\tL2010,X\t;200B  BD 10 20    \n"
     "\t\tPHA\t\t;200E  48          \n"
     "\t\tRTS\t\t;200F  60          \n"
     "\n"
     "; read by $200B\n"
     "L2010\t\t.BYT\t<(L2020-1), <(L2023-1)\t;2010  1F 22       \n"
     "\t\t.BYT\t$00, $00, $00, $00, $00, $00, $00, $00\t;2012  00 00 00 00 00 00 00 00 \n"
     "\t\t.BYT\t$00, $00, $00, $00, $00, $00\t;201A  00 00 00 00 00 00 \n"
     "; pointer in L2010\n"
     "L2020\t\tJMP\tL2030\t;2020  4C 30 20    \n"
     "; pointer in $2011\n"
     "L2023\t\tJMP\tL2033\t;2023  4C 33 20    \n"
     "\t\t.BYT\t$00, $00, $00, $00, $00, $00, $00, $00\t;2026  00 00 00 00 00 00 00 00 \n"
     "\t\t.BYT\t$00, $00\t;202E  00 00       \n"
     "; jumped to from L2020\n"
     "L2030\t\tLDA\t#$01\t;2030  A9 01       \n"
     "\t\tRTS\t\t;2032  60          \n"
     "\n"
     "; jumped to from L2023\n"
     "L2033\t\tLDA\t#$02\t;2033  A9 02       \n"
     "\t\tRTS\t\t;2035  60          \n"
     "\n"
     "\n"
     ";[003C] ;Run  :  2000\n"
     "\t\t.WORD\t$02E0\n"
     "\t\t.WORD\t$02E1\n"
     "\t\t.WORD\tL2000\n"
     ";Ok!\n"},
    {"the same in XASM",
     rtsLowBytes,
     {"-trace", "-xasm"},
     "\t\tICL\t'symbols.asx'\n"
     ";[0002] Block:  2000-2035 (0036)\n"
     "\t\tORG\t$2000\n"
     "L2000\t\tLDX\t#$01\t;2000  A2 01       \n"
     "\t\tJSR\tL2008\t;2002  20 08 20    \n"
     "\t\tRTS\t\t;2005  60          \n"
     "\n"
     "\t\tDTA\t$00,$00\t;2006  00 00       \n"
     "; called from $2002\n"
     "L2008\t\tLDA\t#$20\t;2008  A9 20       \n"
     "\t\tPHA\t\t;200A  48          \n"
     "\t\tLDA\tL2010,X\t;200B  BD 10 20    \n"
     "\t\tPHA\t\t;200E  48          \n"
     "\t\tRTS\t\t;200F  60          \n"
     "\n"
     "; read by $200B\n"
     "L2010\t\tDTA\tl(L2020-1),l(L2023-1)\t;2010  1F 22       \n"
     "\t\tDTA\t$00,$00,$00,$00,$00,$00,$00,$00\t;2012  00 00 00 00 00 00 00 00 \n"
     "\t\tDTA\t$00,$00,$00,$00,$00,$00\t;201A  00 00 00 00 00 00 \n"
     "; pointer in L2010\n"
     "L2020\t\tJMP\tL2030\t;2020  4C 30 20    \n"
     "; pointer in $2011\n"
     "L2023\t\tJMP\tL2033\t;2023  4C 33 20    \n"
     "\t\tDTA\t$00,$00,$00,$00,$00,$00,$00,$00\t;2026  00 00 00 00 00 00 00 00 \n"
     "\t\tDTA\t$00,$00\t;202E  00 00       \n"
     "; jumped to from L2020\n"
     "L2030\t\tLDA\t#$01\t;2030  A9 01       \n"
     "\t\tRTS\t\t;2032  60          \n"
     "\n"
     "; jumped to from L2023\n"
     "L2033\t\tLDA\t#$02\t;2033  A9 02       \n"
     "\t\tRTS\t\t;2035  60          \n"
     "\n"
     "\n"
     ";[003C] ;Run  :  2000\n"
     "\t\tRUN\tL2000\n"
     ";Ok!\n"},
    {"split tables stored into an OS vector",
     osVectorTables,
     {"-trace"},
     "[0002] Block:  2000-2019 (001A)\n"
     "L2000:\n"
     "2000  A2 00       LDX\t#$00\n"
     "2002  BD 10 20    LDA\tL2010,X\n"
     "2005  8D 00 02    STA\tVDSLST\n"
     "2008  BD 12 20    LDA\tL2012,X\n"
     "200B  8D 01 02    STA\tVDSLST+1\n"
     "200E  60          RTS\t\n"
     "\n"
     "200F  00\n"
     "; read by $2002\n"
     "L2010:\n"
     "2010  14 17                    <L2014, <L2017\n"
     "; read by $2008\n"
     "L2012:\n"
     "2012  20 20                    >L2014, >L2017\n"
     "; pointer in L2010\n"
     "L2014:\n"
     "2014  48          PHA\t\n"
     "2015  68          PLA\t\n"
     "2016  40          RTI\t\n"
     "\n"
     "; pointer in $2011\n"
     "L2017:\n"
     "2017  48          PHA\t\n"
     "2018  68          PLA\t\n"
     "2019  40          RTI\t\n"
     "\n"
     "\n"
     "[0020] Run  :  2000\n"
     "Ok!\n"},
    {"a routine after a string after a routine",
     routineAfterText,
     {"-trace"},
     "[0002] Block:  2000-2010 (0011)\n"
     "L2000:\n"
     "2000  A2 00       LDX\t#$00\n"
     "2002  BD 06 20    LDA\tL2006,X\n"
     "2005  60          RTS\t\n"
     "\n"
     "; read by $2002\n"
     "L2006:\n"
     "2006  48 45 4C 4C 4F           \"HELLO\"\n"
     "200B  9B\n"
     "L200C:\n"
     "200C  A9 01       LDA\t#$01\n"
     "200E  85 81       STA\t$81\n"
     "2010  60          RTS\t\n"
     "\n"
     "\n"
     "[0017] Run  :  2000\n"
     "Ok!\n"},
    {"BRK as a service call",
     breakCalls,
     {"-trace"},
     "[0002] Block:  2000-2020 (0021)\n"
     "L2000:\n"
     "2000  A9 20       LDA\t#<L2020\n"
     "2002  8D 06 02    STA\tVBREAK\n"
     "2005  A9 20       LDA\t#>L2020\n"
     "2007  8D 07 02    STA\tVBREAK+1\n"
     "200A  20 10 20    JSR\tL2010\n"
     "200D  60          RTS\t\n"
     "\n"
     "200E  00 00\n"
     "; called from $200A\n"
     "L2010:\n"
     "2010  A5 80       LDA\t$80\n"
     "2012  F0 06       BEQ\tL201A\n"
     "2014  00          BRK\t\n"
     "2015  07\n"
     "2016  A9 01       LDA\t#$01\n"
     "2018  85 81       STA\t$81\n"
     "; branched to from $2012\n"
     "L201A:\n"
     "201A  60          RTS\t\n"
     "\n"
     "201B  00 00 00 00 00\n"
     "; address built by L2000, $2005\n"
     "L2020:\n"
     "2020  40          RTI\t\n"
     "\n"
     "\n"
     "[0027] Run  :  2000\n"
     "Ok!\n"},
    {"the same in XA",
     breakCalls,
     {"-trace", "-xa"},
     "#include \"system.inc\"\n"
     "\t\t.WORD\t$FFFF\n"
     ";[0002] Block:  2000-2020 (0021)\n"
     "\t\t*=\t$1FFC\n"
     "\t\t.WORD\t$2000\n"
     "\t\t.WORD\t$2020\n"
     "L2000\t\tLDA\t#<L2020\t;2000  A9 20       \n"
     "\t\tSTA\tVBREAK\t;2002  8D 06 02    \n"
     "\t\tLDA\t#>L2020\t;2005  A9 20       \n"
     "\t\tSTA\tVBREAK+1\t;2007  8D 07 02    \n"
     "\t\tJSR\tL2010\t;200A  20 10 20    \n"
     "\t\tRTS\t\t;200D  60          \n"
     "\n"
     "\t\t.BYT\t$00, $00\t;200E  00 00       \n"
     "; called from $200A\n"
     "L2010\t\tLDA\t$80\t;2010  A5 80       \n"
     "\t\tBEQ\tL201A\t;2012  F0 06       \n"
     "\t\tBRK\t\t;2014  00          \n"
     "\t\t.BYT\t$07\t;2015  07          \n"
     "\t\tLDA\t#$01\t;2016  A9 01       \n"
     "\t\tSTA\t$81\t;2018  85 81       \n"
     "; branched to from $2012\n"
     "L201A\t\tRTS\t\t;201A  60          \n"
     "\n"
     "\t\t.BYT\t$00, $00, $00, $00, $00\t;201B  00 00 00 00 00 \n"
     "; address built by L2000, $2005\n"
     "L2020\t\tRTI\t\t;2020  40          \n"
     "\n"
     "\n"
     ";[0027] ;Run  :  2000\n"
     "\t\t.WORD\t$02E0\n"
     "\t\t.WORD\t$02E1\n"
     "\t\t.WORD\tL2000\n"
     ";Ok!\n"},
    {"the same in XASM",
     breakCalls,
     {"-trace", "-xasm"},
     "\t\tICL\t'symbols.asx'\n"
     ";[0002] Block:  2000-2020 (0021)\n"
     "\t\tORG\t$2000\n"
     "L2000\t\tLDA\t#<L2020\t;2000  A9 20       \n"
     "\t\tSTA\tVBREAK\t;2002  8D 06 02    \n"
     "\t\tLDA\t#>L2020\t;2005  A9 20       \n"
     "\t\tSTA\tVBREAK+1\t;2007  8D 07 02    \n"
     "\t\tJSR\tL2010\t;200A  20 10 20    \n"
     "\t\tRTS\t\t;200D  60          \n"
     "\n"
     "\t\tDTA\t$00,$00\t;200E  00 00       \n"
     "; called from $200A\n"
     "L2010\t\tLDA\t$80\t;2010  A5 80       \n"
     "\t\tBEQ\tL201A\t;2012  F0 06       \n"
     "\t\tBRK\t\t;2014  00          \n"
     "\t\tDTA\t$07\t;2015  07          \n"
     "\t\tLDA\t#$01\t;2016  A9 01       \n"
     "\t\tSTA\t$81\t;2018  85 81       \n"
     "; branched to from $2012\n"
     "L201A\t\tRTS\t\t;201A  60          \n"
     "\n"
     "\t\tDTA\t$00,$00,$00,$00,$00\t;201B  00 00 00 00 00 \n"
     "; address built by L2000, $2005\n"
     "L2020\t\tRTI\t\t;2020  40          \n"
     "\n"
     "\n"
     ";[0027] ;Run  :  2000\n"
     "\t\tRUN\tL2000\n"
     ";Ok!\n"},
    {"screen codes, a string ended by bit 7, and tables of numbers",
     textForms,
     {"-trace"},
     "[0002] Block:  2000-2029 (002A)\n"
     "L2000:\n"
     "2000  60          RTS\t\n"
     "\n"
     "2001  28 25 2C 2C 2F 00 37 2F 32 2C 24  d\"HELLO WORLD\"\n"
     "200C  FF\n"
     "200D  48 45 4C 4C              \"HELL\"\n"
     "2011  CF FF 5A 5B 58 59 5E 5F\n"
     "2019  5C 5D 52 53 50 51 56 57\n"
     "2021  54 55 00 21 22 23 24 25\n"
     "2029  00\n"
     "\n"
     "[0030] Run  :  2000\n"
     "Ok!\n"},
    {"the same in XA",
     textForms,
     {"-trace", "-xa"},
     "#include \"system.inc\"\n"
     "\t\t.WORD\t$FFFF\n"
     ";[0002] Block:  2000-2029 (002A)\n"
     "\t\t*=\t$1FFC\n"
     "\t\t.WORD\t$2000\n"
     "\t\t.WORD\t$2029\n"
     "L2000\t\tRTS\t\t;2000  60          \n"
     "\n"
     "\t\t.BYT\t$28, $25, $2C, $2C, $2F, $00, $37, $2F, $32, $2C, $24\t; \"HELLO WORLD\"\t;2001  28 25 2C 2C 2F 00 37 "
     "2F 32 2C 24 \n"
     "\t\t.BYT\t$FF\t;200C  FF          \n"
     "\t\t.BYT\t\"HELL\"\t;200D  48 45 4C 4C \n"
     "\t\t.BYT\t$CF, $FF, $5A, $5B, $58, $59, $5E, $5F\t;2011  CF FF 5A 5B 58 59 5E 5F \n"
     "\t\t.BYT\t$5C, $5D, $52, $53, $50, $51, $56, $57\t;2019  5C 5D 52 53 50 51 56 57 \n"
     "\t\t.BYT\t$54, $55, $00, $21, $22, $23, $24, $25\t;2021  54 55 00 21 22 23 24 25 \n"
     "\t\t.BYT\t$00\t;2029  00          \n"
     "\n"
     ";[0030] ;Run  :  2000\n"
     "\t\t.WORD\t$02E0\n"
     "\t\t.WORD\t$02E1\n"
     "\t\t.WORD\tL2000\n"
     ";Ok!\n"},
    {"the same in XASM",
     textForms,
     {"-trace", "-xasm"},
     "\t\tICL\t'symbols.asx'\n"
     ";[0002] Block:  2000-2029 (002A)\n"
     "\t\tORG\t$2000\n"
     "L2000\t\tRTS\t\t;2000  60          \n"
     "\n"
     "\t\tDTA\td'HELLO WORLD'\t;2001  28 25 2C 2C 2F 00 37 2F 32 2C 24 \n"
     "\t\tDTA\t$FF\t;200C  FF          \n"
     "\t\tDTA\tc'HELL'\t;200D  48 45 4C 4C \n"
     "\t\tDTA\t$CF,$FF,$5A,$5B,$58,$59,$5E,$5F\t;2011  CF FF 5A 5B 58 59 5E 5F \n"
     "\t\tDTA\t$5C,$5D,$52,$53,$50,$51,$56,$57\t;2019  5C 5D 52 53 50 51 56 57 \n"
     "\t\tDTA\t$54,$55,$00,$21,$22,$23,$24,$25\t;2021  54 55 00 21 22 23 24 25 \n"
     "\t\tDTA\t$00\t;2029  00          \n"
     "\n"
     ";[0030] ;Run  :  2000\n"
     "\t\tRUN\tL2000\n"
     ";Ok!\n"},
};
// The twelve files, each once, although formCases lists five of them in three syntaxes. The loops
// of the three tests that follow ShowsEachRule run over this array and not over formCases, so a
// new file that gets only a row there has its listing checked but not its bytes, its hints or its
// way back through the assemblers. The entries are pointers to constants at namespace scope, so
// nothing is copied and they stay valid while the tests run. The order decides only which file is
// tried first, as no pass uses the result of another.
const Bytes* const formFiles[] = {&conioString,    &cioChannelX,      &displayList, &anticDisplayList,
                                  &wordJumpTable,  &recordTable,      &patchedCall, &rtsLowBytes,
                                  &osVectorTables, &routineAfterText, &breakCalls,  &textForms};

// This test alone pins the literal text: labels, cross references and the split into rows. A
// comparison of bytes can't do that, because a table listed as plain numbers has the right bytes
// too. In rtsLowBytes the table holds $1F and $22 and the high byte pushed is $20. RTS adds one to
// the address it pulls, so $201F leads to $2020 and $2022 to $2023, and the row must read
// <(L2020-1), <(L2023-1) and not just 1F 22.
TEST(TraceForms, ShowsEachRule) {
  // There are 22 rows: every file in the default syntax, and displayList, wordJumpTable,
  // rtsLowBytes, breakCalls and textForms again with -xa and -xasm. Those five have forms that
  // each syntax spells its own way. The H of the screen codes is $48-$20=$28 and the blank is $00,
  // so eleven bytes become d"HELLO WORLD" by default and d'HELLO WORLD' for XASM, while XA gets
  // the plain numbers with the text as a remark. The title in a row is what tells these repeats
  // apart, so it should name the syntax.
  for (const ListingCase& c : formCases) CheckListing(c);
}

// A trace cuts a block into code, words, strings and loose bytes, and each cut is a chance to drop
// a byte or list it twice. recordTable shows how close the cuts lie: the key at $2010 ends one
// row, the word at $2011 is the next, the key at $2013 stands alone and the word at $2014 follows.
// The code also reads $2012, the second half of a word. That label has to be written as L2011+1,
// since a row of its own would list the $20 a second time.
TEST(TraceForms, ListsEveryByteOnce) {
  // The expected side is worked out from the input, so a new file needs no text written for this
  // test. conioString has 16 bytes of code and padding, 15 of text, 2 line controls and 81 zeros,
  // 114 or $72 in all. The 83 bytes after the text fill ten rows of eight and one of three, and a
  // short last row must not lose any. Only the default syntax is read here; the other two are
  // covered by assembling them. EXPECT_EQ doesn't end the test, so a mismatch in one file leaves
  // the others to be compared.
  for (const Bytes* file : formFiles) EXPECT_EQ(ListedBytes(RunOnFile(*file, {"-trace"}).out), DataBytes(*file));
}

// The reference is the program's own listing and not a text in this file, so this test can pass on
// a listing that is wrong, and ShowsEachRule has to catch that. What it adds is that each form a
// trace finds can also be said in hints. The split tables of osVectorTables are an example:
// <L2014, <L2017 in one row and >L2014, >L2017 in the next belong together, and hints that kept
// only the labels would bring them back as 14 17 and 20 20.
TEST(TraceForms, InfooutReadsBackToTheSameListing) {
  // Each file is taken through the hints by itself, since their addresses overlap: all twelve
  // start at $2000, where one has LDA #$10 and another LDX #$02. Hints name places by address, so
  // those of one file would mark the wrong bytes in the next. At $2010, for instance, conioString
  // has text, wordJumpTable has words and breakCalls has code.
  for (const Bytes* file : formFiles) {
    // Declared inside the loop, so each pass has a directory object of its own that is destroyed
    // when the pass ends. Every pass uses the same input name, and with one shared directory a
    // hints file left by the previous pass could be read in place of one that was never written.
    // Moving this line above the loop would give up that separation.
    TempDir dir;
    // The input has to be on disk before the check starts, because the helper is handed the
    // directory and a name but not the bytes. The name is spelled out again in the next call and
    // the two must agree. The whole load file is written, with its $FFFF header, block addresses
    // and run entry, and not only the data of its blocks.
    dir.Write("in.xex", *file);
    // The helper makes its own runs of the program, so no options are passed from here and every
    // file is treated alike. Labels inside an instruction are a demanding part of this path. In
    // patchedCall, L200F and L2010 are the two operand bytes of the JSR at $200E and are listed as
    // L200E+1 and L200E+2. If they came back as labels with rows of their own, they would cut the
    // JSR in two and the listings would differ.
    ExpectHintsReadBack(dir, "in.xex");
  }
}

using TracedForms = AssemblerTest;

// Runs once for each assembler, with all the files inside that one test, so a report names the
// assembler in the test's name but not the file. TracedForms is an alias of the shared fixture
// AssemblerTest. It gives this suite a name of its own without adding any state, and the
// instantiation at the end must use the same name. The test goes further than the literal rows,
// because the assemblers have to accept the syntax and work out every expression to the same
// value.
TEST_P(TracedForms, AssembleBack) {
  // Seven of these files have no -xa or -xasm row in formCases, so this loop is what exercises
  // their output in those syntaxes. patchedCall is one of them. Its STA at $200B must assemble to
  // 8D 10 20, and its operand is a label defined as L200E+2, which is $200E+2=$2010. An equate
  // that is off by one or missing shows up here as a wrong byte or an assembler error, even though
  // the default listing looks right.
  for (const Bytes* file : formFiles) {
    // A new directory for each file keeps the input, the listing and the assembled result of one
    // pass away from the next. This matters most when an assembler fails: with a shared directory,
    // the output of the file before could still be lying there and be taken for the result of this
    // one.
    TempDir dir;
    // Written before the call below, which finds the input through the directory and this name.
    // The comparison itself doesn't read this copy again as its reference: it gets the bytes from
    // memory through *file, so a tool that altered the file on disk could not change what is
    // expected.
    dir.Write("in.xex", *file);
    // The inner call runs first and its result is then compared with the original bytes. The
    // options hold only -trace, so the choice of syntax has to follow from assembler(). The two
    // syntaxes rebuild the file differently. For XA the listing spells out the headers as words,
    // and as the start and end addresses take 4 bytes, the origin is set to $2000-4=$1FFC so that
    // the code still lands on $2000. The run entry is three words: $02E0, $02E1 and the label. For
    // XASM, ORG and RUN leave that to the assembler. SameBytes is asked for every file, with no
    // exception for any form.
    ExpectRoundTrip(*file, AssembleListing(assembler(), dir, "in.xex", {"-trace"}), BackFile::SameBytes);
  }
}

// Without this line the body of AssembleBack would never run, as a TEST_P is only a pattern until
// it is given values. ValuesIn takes every element of bothAssemblers, so an assembler added to
// that list is tested here with no change to this file. AssemblerName makes the last part of the
// test's name, as in BothAssemblers/TracedForms.AssembleBack/ followed by its result. GoogleTest
// wants those results to be unique and made of letters, digits and underscores, so a name with a
// dot or a hyphen in it would be refused.
INSTANTIATE_TEST_SUITE_P(BothAssemblers, TracedForms, ::testing::ValuesIn(bothAssemblers), AssemblerName);

}  // namespace
