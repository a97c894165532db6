#pragma once
// Reads, checks, reports and loads one segment of an Atari binary load file.
//
// The load format: the header word $FFFF, then segments of a first address, a
// last address (little-endian words) and the bytes first..last. A $FFFF where a
// first address is expected is a repeated header. RUNAD ($02E0-$02E1) holds
// where the program starts once loaded; INITAD ($02E2-$02E3) is called as soon
// as the segment that stored it has been loaded.

#include "file/GenFile.h"

// Prints the offset column "[%04lX] " of the word about to be read, unless silent.
void PrintOffset(CGenFile& source);

// Reads the segment at the source position. Returns 1 when the scan may go on,
// 0 after printing the "Error:" text of a fault that ends it. dest receives the
// blocks whenever a group is closed.
int ReadSegment(CGenFile& source, CGenFile& dest);
