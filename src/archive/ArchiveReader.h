#pragma once
// The members of an archive held in memory (ZIP, 7z, RAR, tar, cpio, ISO 9660,
// ar, LHA, CAB, WARC, each maybe compressed with gzip, bzip2, xz, lzma, lzip,
// compress or zstd), read by libarchive in the archive's order, one at a time.
// An archive is known by its content, never by its name; a compressed file
// that holds no archive is a single file, read as the file inside it. Nothing
// is ever written to disk, and a member's path is only data.
//
// A member is read into memory only up to a limit: one that says it is larger
// is not read at all, and one that turns out larger is given up at the limit,
// so that a small archive whose members expand to gigabytes costs neither the
// memory nor the time. Safe to use in several threads, a reader each.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace archives {

// False in a build without libarchive: then every archive is Unreadable.
bool Available();

// What a build without libarchive says of an archive it meets.
inline constexpr std::string_view missingText =
    "this build of Tolvane does not read archives: it needs libarchive-dev";

// The largest member read into memory.
inline constexpr std::size_t memberLimit = std::size_t{64} << 20;

// Archives are opened inside archives while those that hold a member, which
// are all in memory while it is read, come to at most nestedBytesLimit in all
// (the outermost, a file of its own, not counted), and at most nestingLimit
// deep, the outermost counted, so that an archive that holds itself (a ZIP
// quine) ends: a member of the last is read, but not taken apart.
inline constexpr int nestingLimit = 32;
inline constexpr std::size_t nestedBytesLimit = 4 * memberLimit;

// Whether the bytes begin as gzip, bzip2, xz or zstd data, which this build
// unpacks itself (a packed disk image among them, whatever its name).
bool Unpacks(std::span<const uint8_t> bytes);

enum class Container : uint8_t {
  None,        // neither an archive nor a compressed file: the bytes are what they are
  Archive,     // members
  Compressed,  // a compressed single file (game.xex.gz): one member, the file inside
  Unreadable,  // an archive this build cannot read (see missingText)
};

enum class MemberKind : uint8_t { File, Directory, Link, Device };

enum class MemberFault : uint8_t {
  None,
  Encrypted,  // not read: no passphrase is ever given
  TooLarge,   // larger than the limit, as its header says or as found reading it: not kept
  Damaged,    // its data could not be read (text: libarchive's words)
};

struct Member {
  // The path as the archive stores it, byte for byte; formats that store
  // UTF-16 (7z, Unicode names in ZIP and RAR) give it as UTF-8.
  std::string path;
  MemberKind kind = MemberKind::File;
  MemberFault fault = MemberFault::None;
  std::string damage;          // for Damaged
  std::vector<uint8_t> bytes;  // a file's bytes, when it has no fault
  uint64_t size = 0;           // as its header says; 0 when it does not say
};

class ArchiveReader {
 public:
  // The bytes must outlive the reader.
  explicit ArchiveReader(std::span<const uint8_t> bytes, std::size_t limit = memberLimit);
  ~ArchiveReader();
  ArchiveReader(const ArchiveReader&) = delete;
  ArchiveReader& operator=(const ArchiveReader&) = delete;

  Container What() const;
  // "ZIP", "7z", "tar", ... (for Compressed: the compression's name).
  std::string_view Format() const;
  // The compression of the whole archive ("gzip", "xz", ...); empty for none.
  std::string_view Compression() const;
  // The next member; false after the last one, or where the archive cannot be
  // read any further (Fault tells why). Without data, a file's bytes are not
  // read, and its fault is only that of its header.
  bool Next(Member& member, bool withData = true);
  // Whether the members can be read on their own (a ZIP archive read from its
  // central directory): a reader that skips the data of those before one
  // reads it as a reader that reads them all does.
  bool MembersStandAlone() const;
  // Not empty when the archive could not be read to its end: it ends early or
  // its headers are damaged (libarchive's words), or this build reads none;
  // or, asked after the last member, when its gzip data fails its CRC-32.
  const std::string& Fault() const;
  // The fault is that the archive's own headers are encrypted (7z -mhe):
  // not one member could be read.
  bool HeadersEncrypted() const;
  // The fault is that the compressed data fails its check (a gzip CRC-32)
  // though every member was read: their bytes may not be what was packed.
  bool DataDamaged() const;

 private:
  struct State;
  std::unique_ptr<State> state;
};

}  // namespace archives
