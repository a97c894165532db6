#pragma once
// The names of files on a disk as Tolvane writes them: NAME.EXT, each part
// without the blanks that pad it, and every byte that could not stand in one
// token of a command line or a path written as %XX.

#include <cstdint>
#include <span>
#include <string>

namespace disk {

// Bytes of a name as Tolvane writes them: the trailing blanks left out, bytes
// outside $21-$7E, "/", "!" and "%" written %XX (upper-case hex).
std::string EscapedName(std::span<const uint8_t> part);

// An eight-byte name and a three-byte extension from a directory entry: the
// parts escaped, no dot when the extension is blank. A name that would be
// empty, "." or ".." has its blank or dots written %XX too.
std::string AtariFileName(std::span<const uint8_t> name, std::span<const uint8_t> extension);

// A path on a disk: the names of the directories from the root and of the file, joined by "/".
std::string JoinPath(const std::string& directory, const std::string& name);

}  // namespace disk
