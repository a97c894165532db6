// The build without libarchive: archives are told by their signatures, so
// that a report can say that this build does not read them, and nothing in
// them is read.
#include "archive/ArchiveReader.h"

#include <algorithm>
#include <array>

namespace archives {
namespace {

struct Signature {
  std::size_t offset;
  std::string_view magic;
  std::string_view format;
};

using namespace std::string_view_literals;
// The sv suffix keeps the zero bytes: as a plain C string the RAR magic would end after 6 bytes,
// and so match RAR5 archives too. The xz literal is split because the 7 would otherwise be taken
// as another digit of the \xFD escape.
constexpr std::array<Signature, 17> signatures{{
    {0, "PK\x03\x04"sv, "ZIP"},
    {0, "PK\x05\x06"sv, "ZIP"},  // an empty one
    {0, "7z\xBC\xAF\x27\x1C"sv, "7z"},
    {0, "Rar!\x1A\x07\x00"sv, "RAR"},
    {0, "Rar!\x1A\x07\x01\x00"sv, "RAR5"},
    {257, "ustar"sv, "tar"},
    {0, "070701"sv, "cpio"},
    {0, "070702"sv, "cpio"},
    {0, "070707"sv, "cpio"},
    {32769, "CD001"sv, "ISO 9660"},
    {0, "!<arch>\n"sv, "ar"},
    {0, "\x1F\x8B"sv, "gzip"},
    {4, "1AY&SY"sv, "bzip2"},  // after "BZh" and the block size
    {0, "\xFD" "7zXZ\x00"sv, "xz"},
    {0, "LZIP"sv, "lzip"},
    {0, "\x1F\x9D"sv, "compress"},
    {0, "\x28\xB5\x2F\xFD"sv, "zstd"},
}};

// The first matching row wins and only the outermost layer is seen: a gzipped tar is reported as
// gzip. Empty means no signature matched.
std::string_view Recognise(std::span<const uint8_t> bytes) {
  for (const Signature& row : signatures) {
    // Keeps the comparison inside the bytes: the tar row needs at least 257 + 5 = 262 of them.
    if (bytes.size() < row.offset + row.magic.size()) continue;
    // The cast matters where char is signed: there \xBC would compare as -68, not 188.
    if (std::equal(row.magic.begin(), row.magic.end(), bytes.begin() + static_cast<std::ptrdiff_t>(row.offset),
                   [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; })) {
      return row.format;
    }
  }
  return {};
}

}  // namespace

bool Available() { return false; }

bool Unpacks(std::span<const uint8_t>) { return false; }

struct ArchiveReader::State {
  std::string_view format;
  std::string fault;
};

// The bytes are looked at only here and not kept. Format and fault are set together, so Fault is
// empty exactly when What gives None.
ArchiveReader::ArchiveReader(std::span<const uint8_t> bytes, std::size_t) : state(std::make_unique<State>()) {
  state->format = Recognise(bytes);
  if (!state->format.empty()) state->fault = missingText;
}

// Defined here because unique_ptr needs the complete State to delete it.
ArchiveReader::~ArchiveReader() = default;

Container ArchiveReader::What() const { return state->format.empty() ? Container::None : Container::Unreadable; }

std::string_view ArchiveReader::Format() const { return state->format; }

std::string_view ArchiveReader::Compression() const { return {}; }

// Leaves the member untouched, so only What and Fault tell an unread archive from a plain file.
bool ArchiveReader::Next(Member&, bool) { return false; }

bool ArchiveReader::MembersStandAlone() const { return false; }

const std::string& ArchiveReader::Fault() const { return state->fault; }

bool ArchiveReader::HeadersEncrypted() const { return false; }

bool ArchiveReader::DataDamaged() const { return false; }

}  // namespace archives
