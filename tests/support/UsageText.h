/*
 * Holds the expected usage text in two parts, the list of switches and the whole text built around
 * it, so a test can compare either one. As inline constants they are one object each, however many
 * test sources include them.
 */
#pragma once
// The usage text, to the byte, as the user sees it.

#include <string>

// Comparison is to the byte, so spacing counts: each switch with its argument is padded to 21
// characters before the description's dash, and every line, the last included, ends in a line
// feed. A switch added to the program's help needs its line here at the same place in the order.
inline const std::string usageSwitchList =
    "-help                -this help\n"
    "-xa                  -uses XA format for disassembler output\n"
    "-xasm                -uses XASM format for disassembler output\n"
    "-d                   -disassembles\n"
    "-silent              -silent operation\n"
    "-gaps hexnum         -length of gap fill (hexadecimal)\n"
    "-split               -split into blocks\n"
    "-allow_zpage_lo      -allow zpage lo symbols\n"
    "-allow_zpage_hi      -allow zpage hi symbols\n"
    "-allow_osvars        -allow os variables symbols\n"
    "-allow_chips         -allow hw chips symbols\n"
    "-allow_mathrom       -allow math rom symbols\n"
    "-allow_osrom         -allow os rom symbols\n"
    "-disallow_zpage_lo   -disallow zpage lo symbols\n"
    "-disallow_zpage_hi   -disallow zpage hi symbols\n"
    "-disallow_osvars     -disallow os variables symbols\n"
    "-disallow_chips      -disallow hw chips symbols\n"
    "-disallow_mathrom    -disallow math rom symbols\n"
    "-disallow_osrom      -disallow os rom symbols\n"
    "-disallow_all        -disallows all symbols\n"
    "-dumps               -dump symbol table\n"
    "-compare A B         -compare what files A and B load\n"
    "-fingerprint         -print the SHA-256 fingerprint of the load\n"
    "-batch               -check every file named, or named on standard input\n"
    "-json                -report as JSON, one object per file\n"
    "-lint                -show load warnings\n"
    "-jobs n              -files checked in parallel (decimal)\n"
    "-trace               -traces the code: data as data, with labels\n"
    "-info file           -reads hints for the trace\n"
    "-infoout file        -writes the trace's findings as hints\n"
    "-extract dir         -writes the files on disk images and in archives into dir\n"
    "-html file           -writes the study view of the traced listing as HTML\n"
    "-checksums           -with -json, the checksums without the load fingerprint\n"
    "-alldiffs            -with -compare, every differing byte and its offsets\n"
    "-0                   -with -batch, names on standard input end in NUL\n"
    "-labels file         -reads the names of a symbol file for the trace\n"
    "-labelsout file      -writes the listing's names as a debugger's label file\n"
    "-strict              -with -lint, exit status 3 for a load warning or a failing loader\n";

// Must stay below usageSwitchList, which has to be initialised before it is appended here. The
// literals join into one before the + applies. The first line repeats the banner in ProgramRun.h,
// so a new version number has to be changed in both.
inline const std::string usageText =
    "Tolvane v2.71\n"
    "Atari executable checker/decompiler.\n"
    "\n"
    "Usage:  Tolvane [options] sourcefile [destfile]\n" +
    usageSwitchList;
