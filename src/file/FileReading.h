#pragma once
// A regular file read from one descriptor in steps: its first bytes, a look
// at its last ones, then the rest at once or piece by piece, so that a large
// file is read no further than its first bytes need. Safe in any thread, an
// object each.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace file {

class FileReading {
 public:
  FileReading() = default;
  ~FileReading();
  FileReading(const FileReading&) = delete;
  FileReading& operator=(const FileReading&) = delete;

  // Returns 0, with the reason in the words of OpenFailureText, when the file
  // cannot be opened as a regular file under 2 GiB (the refusals of CFile::OpenRead).
  int Open(const char* name, std::string& reason);

  // The length the file had when it was opened: reading stops there, so that
  // a file that grows gives that length and one that shrinks what is left.
  // The files under /proc say 0 and hold bytes all the same.
  uint64_t Length() const { return length; }
  // When it was last written, in seconds since 1970 (UTC).
  int64_t Modified() const { return modified; }

  // Appends the next bytes, up to most of them; false, with the reason, when
  // a read fails. Fewer than most only at the end.
  bool ReadMore(std::vector<uint8_t>& bytes, std::size_t most, std::string& reason);
  // Appends the rest: to the length it had, or for a file that says it is
  // empty, to its end, as far as a file may go (2 GiB, else the reason).
  bool ReadRest(std::vector<uint8_t>& bytes, std::string& reason);
  // Up to count bytes before the length it had, wherever the reading stands;
  // fewer when the file has shrunk, none when that read fails.
  std::vector<uint8_t> Last(std::size_t count) const;

 private:
  int fd = -1;
  uint64_t length = 0;
  uint64_t position = 0;  // the bytes read in order so far
  int64_t modified = 0;
};

}  // namespace file
