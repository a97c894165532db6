#pragma once
// The symbol files that assemblers and linkers write, read as the hints
// file's labels, so that the listing carries the names the developer has:
//
//   al 00206F ._bump           ld65 -Ln (VICE's label file; the dot is dropped)
//   Label table:               xasm /t, after that line: flags, value, name
//   n       2008 MSG           ('n' marks a label never used)
//   _main, 0x2000, 0, 0x0000   xa -l
//   label 2000 START           the hints file's own label lines
//
// The form is told from the content; blank lines and ';' comments are
// skipped. Names the assemblers would not both take get a safe form.

#include <span>
#include <string_view>
#include <vector>

#include "plan/HintsFile.h"

namespace plan {

// Reads the names of text, in the file's order, as the file gives them (an
// ld65 name without its dot); a value above $FFFF, and an ld65 count such as
// __CODE_SIZE__, names no address and is left out. Returns 0 with the first
// line that is none of the forms.
int ParseSymbolFile(std::string_view text, std::vector<HintLabel>& names, HintError& error);

// Adds the names to the hints' labels where no label names the address yet
// (the hints file's and the earlier names win, and a name of the program's
// own over one of the linker's, such as __CODE_LOAD__). A name that the assemblers
// would not both take, or that clashes with a word of theirs, the listing's
// own labels, an Atari name of another address or a name given already (in
// any case), goes in its safe form: its other characters as '_', cut to
// labelNameLimit, and where it still clashes with '_' and a number.
void AddSymbolNames(std::span<const HintLabel> names, NameTest systemName, Hints& hints);

}  // namespace plan
