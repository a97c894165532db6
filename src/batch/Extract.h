#pragma once
// -extract DIR: every file of every disk image checked, written under
// DIR/IMAGE/PATH, IMAGE the image's name as the collection names it and PATH
// the file's path on the disk. Directories are made as needed; a file that
// exists already is never written over. Safe in any thread.

#include <cstdint>
#include <span>
#include <string>

namespace batch {

// Where the file goes: "." and empty parts of the image's name left out, ".."
// written %2E%2E, so that nothing lands outside directory.
std::string ExtractPath(const std::string& directory, const std::string& image, const std::string& path);

// Writes the file; false, with the line for standard error (without its line
// end), when it is refused or cannot be written.
bool ExtractFile(const std::string& target, std::span<const uint8_t> bytes, std::string& message);

}  // namespace batch
