#pragma once
// A whole file read into memory through CFile, for the work that looks at a
// load file as a whole (at most 2 GiB, as CFile takes it).

#include <cstdint>
#include <vector>

// Returns 0 when the file cannot be opened as a regular file or a read fails.
// A file that shrinks while it is read gives the bytes that were there.
int ReadWholeFile(const char* name, std::vector<uint8_t>& bytes);
