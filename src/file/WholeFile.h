#pragma once
// A whole file read into memory, for the work that looks at a load file as a
// whole (under 2 GiB, as CFile takes it), and a whole text written out. Safe
// in any thread.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace file {

// Returns 0, with the reason in the words of OpenFailureText, when the file
// cannot be opened as a regular file or a read fails. A file that shrinks
// while it is read gives the bytes that were there; one that grows gives the
// length it had.
int ReadWholeFile(const char* name, std::vector<uint8_t>& bytes, std::string& reason);

// Writes the text as the whole file of that name. Returns false, after the
// message on standard error, when it cannot be opened or written.
bool WriteWholeFile(const char* name, std::string_view text);

}  // namespace file
