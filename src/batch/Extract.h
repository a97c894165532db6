#pragma once
// -extract DIR: every file of every disk image checked, written under
// DIR/IMAGE/PATH, IMAGE the image's name as the collection names it and PATH
// the file's path on the disk. Directories are made as needed. Below DIR
// nothing is written through a symbolic link: each directory is opened from
// the one above it without following one. A file that exists already is never
// written over; one with the same bytes is left as it is. Safe in any thread.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace batch {

// The folder under DIR for what a file of the collection holds: its name
// without "." and empty parts, ".." written %2E%2E, so that nothing lands
// outside DIR.
std::string ExtractFolder(const std::string& name);

// How the writing of one file went.
enum class Extracted : uint8_t {
  Written,
  AlreadyThere,  // a file of the same bytes was there, and is left as it is
  Refused,       // not written: the message says why
};

// Writes the file at DIR/relative, relative being parts joined by "/" of
// which none is empty, "." or "..". Refused, with the line for standard
// error (without its line end), when it is refused or cannot be written.
Extracted ExtractFile(const std::string& directory, const std::string& relative, std::span<const uint8_t> bytes,
                      std::string& message);

// Where each of the files of one disk goes, in the order of paths: the first
// of a path under it, a later one under the path with ".2", ".3" and so on
// added, the first of those that no file of the disk has (DOS 2 lets two
// files have one name).
std::vector<std::string> DistinctPaths(const std::vector<std::string>& paths);

}  // namespace batch
