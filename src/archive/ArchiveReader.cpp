#include "archive/ArchiveReader.h"

#include <archive.h>
#include <archive_entry.h>
#include <locale.h>

#include <algorithm>
#include <array>
#include <utility>

#include "archive/Unpack.h"

namespace archives {

struct ArchiveFree {
  void operator()(struct archive* reader) const { archive_read_free(reader); }
};
using Handle = std::unique_ptr<struct archive, ArchiveFree>;

namespace {

// The readers that take an archive apart. Left out: raw (it would take any
// file; only a compressed single file is read with it), empty (an empty file
// is no archive), mtree (it reads the files that it names from the disk) and
// xar (it needs libxml2 and ICU, too much for a static program); and the
// filters that run an external program.
constexpr std::array formatReaders{
    archive_read_support_format_7zip,
    archive_read_support_format_ar,
    archive_read_support_format_cab,
    archive_read_support_format_cpio,
    archive_read_support_format_iso9660,
    archive_read_support_format_lha,
    archive_read_support_format_rar,
    archive_read_support_format_rar5,
    archive_read_support_format_tar,
    archive_read_support_format_warc,
    archive_read_support_format_zip,
};
constexpr std::array filterReaders{
    archive_read_support_filter_bzip2,
    archive_read_support_filter_compress,
    archive_read_support_filter_gzip,
    archive_read_support_filter_lzip,
    archive_read_support_filter_lzma,
    archive_read_support_filter_xz,
    archive_read_support_filter_zstd,
};

struct CodeName {
  int code;
  std::string_view name;
};
// By ARCHIVE_FORMAT_BASE_MASK.
constexpr std::array<CodeName, 11> formatNames{{
    {ARCHIVE_FORMAT_7ZIP, "7z"},
    {ARCHIVE_FORMAT_AR, "ar"},
    {ARCHIVE_FORMAT_CAB, "CAB"},
    {ARCHIVE_FORMAT_CPIO, "cpio"},
    {ARCHIVE_FORMAT_ISO9660, "ISO 9660"},
    {ARCHIVE_FORMAT_LHA, "LHA"},
    {ARCHIVE_FORMAT_RAR, "RAR"},
    {ARCHIVE_FORMAT_RAR_V5, "RAR5"},
    {ARCHIVE_FORMAT_TAR, "tar"},
    {ARCHIVE_FORMAT_WARC, "WARC"},
    {ARCHIVE_FORMAT_ZIP, "ZIP"},
}};
constexpr std::array<CodeName, 7> filterNames{{
    {ARCHIVE_FILTER_BZIP2, "bzip2"},
    {ARCHIVE_FILTER_COMPRESS, "compress"},
    {ARCHIVE_FILTER_GZIP, "gzip"},
    {ARCHIVE_FILTER_LZIP, "lzip"},
    {ARCHIVE_FILTER_LZMA, "lzma"},
    {ARCHIVE_FILTER_XZ, "xz"},
    {ARCHIVE_FILTER_ZSTD, "zstd"},
}};

std::string_view NameOf(std::span<const CodeName> table, int code) {
  const auto row = std::find_if(table.begin(), table.end(), [&](const CodeName& r) { return r.code == code; });
  return row == table.end() ? std::string_view() : row->name;
}

// 7z and the Unicode names of ZIP and RAR are UTF-16 in the archive, which
// libarchive converts to the charset of the thread's locale. In the C locale
// that the program runs in, a name that is not ASCII would be lost; under
// C.UTF-8 it comes out as UTF-8, and names stored as bytes (tar, ZIP) pass as
// they are. Every call into libarchive runs under it.
class Utf8Names {
 public:
  Utf8Names() : previous(Locale() != nullptr ? ::uselocale(Locale()) : nullptr) {}
  ~Utf8Names() {
    if (previous != nullptr) ::uselocale(previous);
  }
  Utf8Names(const Utf8Names&) = delete;
  Utf8Names& operator=(const Utf8Names&) = delete;

 private:
  static locale_t Locale() {
    static const locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    return utf8;
  }
  locale_t previous;
};

Handle OpenReader(bool raw) {
  Handle reader(archive_read_new());
  if (!reader) return reader;
  if (raw) {
    archive_read_support_format_raw(reader.get());
  } else {
    for (const auto support : formatReaders) support(reader.get());
  }
  for (const auto support : filterReaders) support(reader.get());
  return reader;
}

std::string ErrorText(struct archive* reader, std::string_view otherwise) {
  const char* text = archive_error_string(reader);
  return text != nullptr && *text != '\0' ? std::string(text) : std::string(otherwise);
}

MemberKind KindOf(struct archive_entry* entry) {
  if (archive_entry_hardlink(entry) != nullptr) return MemberKind::Link;
  switch (archive_entry_filetype(entry)) {
    case AE_IFREG:
      return MemberKind::File;
    case AE_IFDIR:
      return MemberKind::Directory;
    case AE_IFLNK:
      return MemberKind::Link;
    default:
      return MemberKind::Device;
  }
}

// The header of a load file begins no format or filter read here, so a
// load file, sound or broken, is never taken for an archive (LHA, whose
// signature stands at offset 2, could otherwise find one in a broken file),
// and a collection of load files pays nothing for archives.
bool LoadFileHeader(std::span<const uint8_t> bytes) { return bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFF; }

// The most layers of compression taken off a file (game.xex.gz.xz), as
// libarchive would.
constexpr int unpackedLayers = 8;

// A ZIP archive ends in its end of central directory record, up to 64 KiB
// of comment before the end. Without it libarchive reads the members from
// their local headers one after the other and says nothing amiss, though
// the archive is cut or damaged (unzip -t fails it).
bool HasZipEnd(std::span<const uint8_t> bytes) {
  constexpr std::size_t recordSize = 22;
  constexpr std::array<uint8_t, 4> signature{'P', 'K', 5, 6};
  if (bytes.size() < recordSize) return false;
  const std::size_t from = bytes.size() > recordSize + 0xFFFF ? bytes.size() - recordSize - 0xFFFF : 0;
  const auto tail = bytes.subspan(from, bytes.size() - from - recordSize + signature.size());
  return std::search(tail.begin(), tail.end(), signature.begin(), signature.end()) != tail.end();
}

}  // namespace

bool Available() { return true; }

bool Unpacks(std::span<const uint8_t> bytes) { return !UnpackedCompression(bytes).empty(); }

struct ArchiveReader::State {
  std::size_t limit = 0;
  Handle reader;
  Container what = Container::None;
  std::string_view format;
  std::string_view compression;
  std::string fault;
  bool headersEncrypted = false;
  bool anyMember = false;
  // Only a reader that chose a format may be asked about it: when no format
  // bid (the raw format does not bid on a file that decompresses to nothing),
  // libarchive leaves its format pointer past the end of its table.
  bool formatChosen = false;
  // The header read ahead, not yet handed out, and what reading it returned.
  struct archive_entry* entry = nullptr;
  int header = ARCHIVE_EOF;
  // Compressed data that libarchive's filters do not read (see Unpack.h),
  // unpacked here: then the single file, or the part of an archive before a
  // cut or a damage, read from these bytes (and the reason is why they end).
  disk::Unpacked unpacked;
  bool singleFile = false;  // the unpacked bytes are the single file, not yet handed out
  std::span<const uint8_t> packed;
  // Not empty: the archive lacks its end, and this is the fault once its members are read.
  std::string missingEnd;
  // The archive as given, and whether its gzip data failed the check that
  // libarchive's gzip reader skips (made once, after the last member).
  std::span<const uint8_t> whole;
  bool gzipChecked = false;
  bool gzipDamaged = false;

  bool Open(std::span<const uint8_t> bytes, bool raw);
  bool OpenUnpacked(std::span<const uint8_t> bytes, std::size_t limit);
  void ReadHeader();
  void TakeFile(Member& member);
  bool TakeUnpacked(Member& member);
  bool CutShort();
  void CheckGzip();
  void ReadData(Member& member);
};

// False when the bytes are no archive; for a compressed file without a
// format that takes it apart, compression is set.
bool ArchiveReader::State::Open(std::span<const uint8_t> bytes, bool raw) {
  reader = OpenReader(raw);
  if (!reader) return false;
  const int opened = archive_read_open_memory(reader.get(), bytes.data(), bytes.size());
  if (archive_filter_count(reader.get()) > 1) compression = NameOf(filterNames, archive_filter_code(reader.get(), 0));
  if (opened != ARCHIVE_OK && opened != ARCHIVE_WARN) {
    if (!raw) return false;
    // A compressed file whose compressed data cannot even be begun.
    header = ARCHIVE_FATAL;
    return true;
  }
  formatChosen = true;
  ReadHeader();
  const int code = archive_format(reader.get()) & ARCHIVE_FORMAT_BASE_MASK;
  // The tar reader takes a block of zeros for the end of an empty archive,
  // but that is more likely the start of a blank disk image or a zeroed file.
  if (code == ARCHIVE_FORMAT_TAR && header == ARCHIVE_EOF) return false;
  format = raw ? compression : NameOf(formatNames, code);
  // The end of a ZIP archive that a filter unpacks is not in these bytes.
  if (code == ARCHIVE_FORMAT_ZIP && compression.empty() && !HasZipEnd(bytes)) {
    missingEnd = "the ZIP archive has no end of central directory record: it is cut or damaged";
  }
  if (format.empty() && archive_format_name(reader.get()) != nullptr) format = archive_format_name(reader.get());
  return true;
}

// gzip, bzip2, xz and zstd data that no archive format takes apart as it
// stands: the file inside it, or, when the data is cut or damaged and what
// comes before that is an archive, that archive. libarchive reads a sound
// compressed archive itself, member by member, never unpacking all of it.
bool ArchiveReader::State::OpenUnpacked(std::span<const uint8_t> bytes, std::size_t limit) {
  std::string_view name = UnpackedCompression(bytes);
  if (name.empty()) return false;
  packed = bytes;
  unpacked = Unpack(bytes, limit);
  // Every layer comes off, as libarchive's filters take them off; the
  // compression named is the innermost, as libarchive names it.
  for (int layer = 1; layer < unpackedLayers && unpacked.result == disk::Unpacked::Result::Done; ++layer) {
    const std::string_view inner = UnpackedCompression(unpacked.bytes);
    if (inner.empty()) break;
    name = inner;
    const disk::Unpacked outer = std::move(unpacked);
    unpacked = Unpack(outer.bytes, limit);
  }
  if (unpacked.result == disk::Unpacked::Result::Damaged && !LoadFileHeader(unpacked.bytes) &&
      Open(unpacked.bytes, false)) {
    compression = name;
    return true;
  }
  reader.reset();
  compression = name;
  format = name;
  singleFile = true;
  return true;
}

void ArchiveReader::State::ReadHeader() {
  do header = archive_read_next_header(reader.get(), &entry);
  while (header == ARCHIVE_RETRY);
}

ArchiveReader::ArchiveReader(std::span<const uint8_t> bytes, std::size_t limit) : state(std::make_unique<State>()) {
  state->limit = limit;
  state->whole = bytes;
  if (LoadFileHeader(bytes)) return;
  const Utf8Names names;
  // A file that no format takes apart but a filter takes is a compressed
  // single file, read with the raw format.
  if (state->Open(bytes, false)) {
    state->what = Container::Archive;
  } else if (state->OpenUnpacked(bytes, limit)) {
    state->what = state->singleFile ? Container::Compressed : Container::Archive;
  } else if (!state->compression.empty() && state->Open(bytes, true)) {
    state->what = Container::Compressed;
  } else {
    state->reader.reset();
    state->compression = {};
    state->header = ARCHIVE_EOF;
  }
}

ArchiveReader::~ArchiveReader() {
  const Utf8Names names;
  state->reader.reset();
}

Container ArchiveReader::What() const { return state->what; }

std::string_view ArchiveReader::Format() const { return state->format; }

std::string_view ArchiveReader::Compression() const { return state->compression; }

const std::string& ArchiveReader::Fault() const {
  state->CheckGzip();
  return state->fault;
}

bool ArchiveReader::HeadersEncrypted() const { return state->headersEncrypted; }

bool ArchiveReader::DataDamaged() const {
  state->CheckGzip();
  return state->gzipDamaged;
}

bool ArchiveReader::MembersStandAlone() const {
  return state->what == Container::Archive && state->format == "ZIP" && state->compression.empty() &&
         state->missingEnd.empty() && state->unpacked.result != disk::Unpacked::Result::Damaged;
}

bool ArchiveReader::Next(Member& member, bool withData) {
  if (state->singleFile) return state->TakeUnpacked(member);
  if (state->header == ARCHIVE_EOF) {
    state->CutShort();
    return false;
  }
  const Utf8Names names;
  struct archive* reader = state->reader.get();
  if (state->header == ARCHIVE_FATAL) {
    if (state->CutShort()) return false;
    // The 7z reader says nothing when the archive stops before its header.
    if (state->fault.empty()) state->fault = ErrorText(reader, "Truncated or damaged archive");
    // Encrypted members are told apart one by one; when not even the first
    // header can be read from an archive with encryption, it is the headers'.
    state->headersEncrypted =
        state->formatChosen && !state->anyMember && archive_read_has_encrypted_entries(reader) == 1;
    return false;
  }
  struct archive_entry* entry = state->entry;
  state->anyMember = true;
  member = Member{};
  const char* path = archive_entry_pathname(entry);
  if (path == nullptr) path = archive_entry_pathname_utf8(entry);
  if (path != nullptr) member.path = path;
  member.kind = KindOf(entry);
  if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > 0) {
    member.size = static_cast<uint64_t>(archive_entry_size(entry));
  }
  if (state->header == ARCHIVE_FAILED) {
    // A header that could not be taken in full; the next one may be sound.
    member.fault = MemberFault::Damaged;
    member.damage = ErrorText(reader, "Damaged member header");
  } else if (member.kind == MemberKind::File && withData) {
    state->TakeFile(member);
  }
  state->ReadHeader();
  return true;
}

// The single file, handed out once.
bool ArchiveReader::State::TakeUnpacked(Member& member) {
  singleFile = false;
  member = Member{};
  // As libarchive names the file inside a compressed file.
  member.path = StoredName(packed);
  if (member.path.empty()) member.path = "data";
  switch (unpacked.result) {
    case disk::Unpacked::Result::Done:
      member.bytes = std::move(unpacked.bytes);
      break;
    case disk::Unpacked::Result::TooLarge:
      member.fault = MemberFault::TooLarge;
      break;
    case disk::Unpacked::Result::Damaged:
    case disk::Unpacked::Result::Missing:
      member.fault = MemberFault::Damaged;
      member.damage = unpacked.reason;
      break;
  }
  unpacked = {};
  return true;
}

// An archive read from the part of its compressed data before a cut or a
// damage ends there, whatever libarchive makes of the end of that part: the
// fault is the compression's; a ZIP archive without its end has that fault
// once its members are read. False, with no fault, for any other archive.
// An archive that libarchive unpacked from gzip data whole, members and all,
// may still fail the data's CRC-32: its members' bytes are then not what was
// packed. The data unpacked here is checked as it was unpacked. Checked when
// the fault is asked for once every member is read, so that a second reading
// of the same archive, for its members alone, does not pay for it again.
void ArchiveReader::State::CheckGzip() {
  if (gzipChecked || header != ARCHIVE_EOF || compression != "gzip" ||
      unpacked.result != disk::Unpacked::Result::Missing) {
    return;
  }
  gzipChecked = true;
  std::string damage = disk::GzipDamage(whole);
  if (damage.empty() || !fault.empty()) return;
  fault = std::move(damage);
  gzipDamaged = true;
}

bool ArchiveReader::State::CutShort() {
  if (unpacked.result == disk::Unpacked::Result::Damaged) {
    if (fault.empty()) fault = unpacked.reason;
  } else if (!missingEnd.empty() && header == ARCHIVE_EOF) {
    if (fault.empty()) fault = missingEnd;
    return true;
  } else {
    return false;
  }
  header = ARCHIVE_EOF;
  return true;
}

void ArchiveReader::State::TakeFile(Member& member) {
  if (archive_entry_is_data_encrypted(entry) || archive_entry_is_metadata_encrypted(entry)) {
    member.fault = MemberFault::Encrypted;
  } else if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > static_cast<la_int64_t>(limit)) {
    // Not read: the next header skips its data, by seeking where the format allows it.
    member.fault = MemberFault::TooLarge;
  } else {
    ReadData(member);
  }
}

// Block by block as libarchive hands them out, without a copy through a
// buffer of its own; a sparse member's holes are zeros. A member of unknown
// size gets room for the limit at once: what it does not fill is never
// touched, and so takes no memory, where room grown step by step would hold
// the old and the new room at once, up to one and a half times the limit.
void ArchiveReader::State::ReadData(Member& member) {
  struct archive* archive = reader.get();
  std::vector<uint8_t>& data = member.bytes;
  const bool sized = archive_entry_size_is_set(entry) != 0;
  data.reserve(sized ? static_cast<std::size_t>(archive_entry_size(entry)) : limit);
  for (;;) {
    const void* block = nullptr;
    std::size_t size = 0;
    la_int64_t offset = 0;
    const int got = archive_read_data_block(archive, &block, &size, &offset);
    if (got == ARCHIVE_EOF) break;
    if (got != ARCHIVE_OK) {
      member.fault = MemberFault::Damaged;
      member.damage = ErrorText(archive, "Damaged member data");
      data = {};
      return;
    }
    if (offset < 0 || static_cast<uint64_t>(offset) > limit || size > limit - static_cast<std::size_t>(offset)) {
      member.fault = MemberFault::TooLarge;
      data = {};
      return;
    }
    const std::size_t end = static_cast<std::size_t>(offset) + size;
    // Only a member larger than its header said goes past its room.
    if (end > data.capacity()) data.reserve(std::min(std::max(end, 2 * data.capacity()), limit));
    if (end > data.size()) data.resize(end);
    if (size > 0) std::copy_n(static_cast<const uint8_t*>(block), size, data.begin() + offset);
  }
  // A sparse member may end in a hole.
  if (sized && static_cast<uint64_t>(archive_entry_size(entry)) > data.size()) {
    data.resize(static_cast<std::size_t>(archive_entry_size(entry)));
  }
}

}  // namespace archives
