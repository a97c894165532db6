#include "batch/JsonReport.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <optional>
#include <nlohmann/json.hpp>
#include <string_view>

#include "archive/ArchiveFaults.h"
#include "batch/JsonWriter.h"
#include "digest/Digest.h"
#include "text/Hex.h"
#include "xex/LoadModel.h"

namespace batch {
namespace {

using Json = nlohmann::ordered_json;

// A name that is not valid UTF-8 comes out with U+FFFD for its invalid bytes
// (the dump's replacing handler), so it also gets its exact bytes in hex. The
// dump that drops invalid bytes and the one that replaces them agree exactly
// when there are none.
bool ValidUtf8(const std::string& text) {
  // Plain ASCII is valid UTF-8, so usual names avoid the two dumps below.
  if (PlainText(text)) return true;
  const Json value = text;
  return value.dump(-1, ' ', false, Json::error_handler_t::ignore) ==
         value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The bytes $41 $80 appear in name as A and U+FFFD, from which the $80 cannot be recovered;
// name_bytes keeps it. The second field is left out for a valid name.
void AddName(JsonWriter& json, const std::string& name) {
  json.Field("name", name);
  if (!ValidUtf8(name)) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(name.data());
    json.Field("name_bytes", digest::Hex({bytes, name.size()}));
  }
}

// A degenerate file (millions of one-byte stores) has millions of segments
// and warnings: its record keeps a bounded size.
constexpr std::size_t listedMost = 10000;
// The offsets listed for one warning code; its count still covers those beyond them.
constexpr std::size_t offsetsListed = 10;

void Segments(JsonWriter& json, const xex::LoadScan& scan) {
  json.Key("segments").BeginArray();
  // The minimum is needed as well as the limit: first() with a count above the span's size is
  // undefined.
  for (const xex::Segment& segment : std::span(scan.segments).first(std::min(scan.segments.size(), listedMost))) {
    json.BeginObject()
        .Field("offset", segment.offset)
        .Field("first", segment.first)
        .Field("last", segment.last)
        .Field("length", segment.Length())
        .Field("repeated_header", segment.afterRepeatedHeader)
        .Field("run_vector", segment.TouchesRunVector())
        .Field("init_vector", segment.TouchesInitVector())
        .Field("hardware", segment.TouchesHardware())
        .EndObject();
  }
  json.EndArray();
}

void InitCalls(JsonWriter& json, const xex::LoadSummary& facts) {
  json.Key("init_calls").BeginArray();
  for (const xex::InitCall& call : std::span(facts.initCalls).first(std::min(facts.initCalls.size(), listedMost)))
    json.BeginObject().Field("address", call.address).Field("segment", call.segment).EndObject();
  json.EndArray();
}

// The faults of a disk: a code and a sentence, in a list begun already.
void DiskFaults(JsonWriter& json, const std::vector<disk::DiskFault>& found) {
  // One list may take several calls, as when ImageJsonLine joins the faults of the image and of
  // its listing.
  for (const disk::DiskFault& fault : found)
    json.BeginObject().Field("code", disk::FaultWord(fault.code)).Field("text", fault.text).EndObject();
}

void Faults(JsonWriter& json, const FileCheck& check) {
  json.Key("faults").BeginArray();
  const xex::Fault fault = check.analysis.scan.EndFault();
  if (fault.code != xex::FaultCode::None) {
    json.BeginObject()
        .Field("code", xex::FaultWord(fault.code))
        .Field("offset", fault.offset)
        .Field("text", xex::FaultText(fault))
        .EndObject();
  }
  if (check.onImage) DiskFaults(json, check.onImage->faults);
  json.EndArray();
}

// The fault of its structure, then those of its sectors on a disk image.
void ExecutableFaults(JsonWriter& json, const FileCheck& check) {
  const sdx::Executable& executable = *check.analysis.executable;
  json.Key("faults").BeginArray();
  if (!executable.Sound()) {
    json.BeginObject()
        .Field("code", sdx::FaultWord(executable.fault.code))
        .Field("offset", executable.fault.offset)
        .Field("text", executable.fault.text)
        .EndObject();
  }
  if (check.onImage) DiskFaults(json, check.onImage->faults);
  json.EndArray();
}

// The blocks of an executable: what each holds depends on its type.
void Blocks(JsonWriter& json, const sdx::Executable& executable) {
  json.Key("blocks").BeginArray();
  for (const sdx::Block& block : executable.blocks) {
    // The object stays open through the switch, so the fields of each type land between offset and
    // length.
    json.BeginObject().Field("type", sdx::BlockWord(block.type)).Field("offset", block.offset);
    switch (block.type) {
      case sdx::fixedBlock:
      case sdx::madsProgramBlock:
        json.Field("address", block.address);
        break;
      case sdx::relocatableBlock:
        json.Field("number", block.number).Field("memory", block.memory).Field("address", block.address);
        break;
      case sdx::fixupBlock:
        json.Field("number", block.number);
        break;
      case sdx::symbolBlock:
        json.Field("number", block.number).Field("address", block.address).Field("symbol", block.symbol);
        break;
      case sdx::symbolFixupBlock:
      case sdx::madsSymbolBlock:
        json.Field("symbol", block.symbol);
        break;
      // Other types get no fields of their own, only type, offset and length.
      default:
        break;
    }
    json.Field("length", block.length).EndObject();
  }
  json.EndArray();
}

void Loaders(JsonWriter& json, const analysis::LoaderVerdicts& verdicts) {
  json.Key("loaders").BeginObject();
  for (const analysis::LoaderVerdict& verdict : verdicts) {
    json.Key(analysis::loaderWords[static_cast<std::size_t>(verdict.loader)])
        .BeginObject()
        .Field("verdict", analysis::outcomeWords[static_cast<std::size_t>(verdict.outcome)]);
    if (verdict.reason.empty()) {
      json.Key("reason").Null();
    } else {
      json.Field("reason", verdict.reason);
    }
    // What the loader calls and starts.
    json.Key("init_calls").BeginArray();
    for (const uint16_t address : verdict.run.initCalls) json.Number(address);
    json.EndArray().Key("run").Number(verdict.run.run).Field("opens", verdict.run.opens);
    json.EndObject();
  }
  json.EndObject();
}

// One entry per code, in the order the codes first come: how many, the
// offsets of the first ones and the sentence of the first.
void Warnings(JsonWriter& json, const FileCheck& check) {
  struct Entry {
    const analysis::Warning* first;
    std::size_t count;
    std::vector<uint32_t> offsets;
  };
  std::vector<Entry> entries;
  for (const analysis::Warning& warning : check.analysis.warnings) {
    auto known = std::find_if(entries.begin(), entries.end(),
                              [&](const Entry& entry) { return entry.first->code == warning.code; });
    if (known == entries.end()) known = entries.insert(entries.end(), Entry{&warning, 0, {}});
    ++known->count;
    if (known->offsets.size() < offsetsListed) known->offsets.push_back(warning.offset);
  }
  json.Key("warnings").BeginArray();
  for (const Entry& entry : entries) {
    json.BeginObject().Field("code", analysis::WarningWord(entry.first->code)).Field("count", entry.count).Key("offsets").BeginArray();
    for (const uint32_t offset : entry.offsets) json.Number(offset);
    json.EndArray().Field("text", analysis::WarningText(*entry.first)).EndObject();
  }
  json.EndArray();
}

// "2026-12-22T10:42:59Z": ISO 8601 in UTC, to the second.
std::string IsoTime(int64_t seconds) {
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm parts{};
  // gmtime_r fills the caller's own tm, where gmtime shares one between threads. It returns null
  // when the year does not fit, and the text is then empty.
  if (::gmtime_r(&time, &parts) == nullptr) return {};
  std::array<char, 32> text;
  // A four-digit year makes 20 characters and the closing null, well inside the 32. The length
  // returned is used, so the null is not copied.
  const std::size_t length = std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%SZ", &parts);
  return std::string(text.data(), length);
}

std::string Crc32Text(uint32_t crc) { return text::Hex(crc, 8, text::HexCase::Lower); }

// The size, CRC-32, SHA-1 and MD5 of a whole file.
void AddDigests(JsonWriter& json, const digest::Checksums& sums) {
  json.Field("size", sums.size)
      .Field("crc32", Crc32Text(sums.crc32))
      .Field("sha1", digest::Hex(sums.sha1))
      .Field("md5", digest::Hex(sums.md5));
}

void AddDigests(JsonWriter& json, std::span<const uint8_t> bytes) { AddDigests(json, digest::ChecksumsOf(bytes)); }

// The archive and the path of a member.
void AddInArchive(JsonWriter& json, const std::optional<InArchive>& inArchive) {
  // A file outside an archive gets neither key, unlike the fields that are written as null when
  // they have no value.
  if (!inArchive) return;
  json.Field("archive", inArchive->archive).Field("member", inArchive->member);
}

void ArchiveFault(JsonWriter& json, archives::ArchiveFaultCode code, const std::string& text) {
  json.BeginObject().Field("code", archives::ArchiveFaultWord(code)).Field("text", text).EndObject();
}

// A string, or null when there is none.
void StringOrNull(JsonWriter& json, std::string_view key, bool present, std::string_view text) {
  // The text is evaluated by the caller even when present is false, so a caller must not read an
  // empty optional to make it.
  json.Key(key);
  if (present) {
    json.String(text);
  } else {
    json.Null();
  }
}

void BoolOrNull(JsonWriter& json, std::string_view key, bool present, bool value) {
  json.Key(key);
  if (present) {
    json.Bool(value);
  } else {
    json.Null();
  }
}

void EmptyList(JsonWriter& json, std::string_view key) { json.Key(key).BeginArray().EndArray(); }

// What a load file or an executable says of itself, after its verdict.
void LoadFields(JsonWriter& json, const FileCheck& check, bool checksumsOnly) {
  const bool executable = check.analysis.executable.has_value();
  const bool loadFile = check.analysis.IsLoadFile();
  if (check.checksums) {
    AddDigests(json, *check.checksums);
  } else {
    AddDigests(json, check.bytes);
  }
  StringOrNull(json, "mtime", check.modified.has_value(), check.modified ? IsoTime(*check.modified) : std::string());
  // What the file loads, as -fingerprint prints it: the one part of the
  // report that needs the whole loader model.
  // -checksums leaves it out: it costs more than all the checksums together.
  const std::optional<digest::Sha256Value>& fingerprint = check.analysis.fingerprint;
  StringOrNull(json, "fingerprint", fingerprint.has_value(), fingerprint ? digest::Hex(*fingerprint) : std::string());
  Segments(json, check.analysis.scan);
  InitCalls(json, check.analysis.facts);
  if (check.analysis.scan.segments.size() > listedMost || check.analysis.facts.initCalls.size() > listedMost) {
    json.Field("segments_total", check.analysis.scan.segments.size())
        .Field("init_calls_total", check.analysis.facts.initCalls.size())
        .Field("truncated", true);
  }
  json.Key("run_address").Number(check.analysis.facts.runAddress);
  if (executable) {
    ExecutableFaults(json, check);
  } else {
    Faults(json, check);
  }
  Warnings(json, check);
  BoolOrNull(json, "repaired_differs", loadFile && !checksumsOnly, check.analysis.repairedDiffers);
  StringOrNull(json, "format", executable || loadFile,
               executable ? std::string_view(sdx::FormatWord(check.analysis.executable->format)) : std::string_view("xex"));
  // What a load file loads is whole: it is sound, or its fault lies in fill alone.
  BoolOrNull(json, "intact", loadFile, check.analysis.verdict == Verdict::Sound || check.analysis.fill.intact);
  if (loadFile || executable) {
    Loaders(json, check.analysis.loaders);
  } else {
    json.Key("loaders").Null();
  }
  if (executable) {
    Blocks(json, *check.analysis.executable);
  } else {
    json.Key("blocks").Null();
  }
}

// A disk's geometry and file system.
void DiskFields(JsonWriter& json, const disk::Image& image, const disk::DiskListing& listing, bool readable) {
  json.Key("sector_size");
  if (image.sectorSize != 0) {
    json.Number(image.sectorSize);
  } else {
    json.Null();
  }
  json.Key("sectors");
  if (readable) {
    json.Number(image.sectorCount);
  } else {
    json.Null();
  }
  const std::string_view layout = disk::BootLayoutWord(image.boot);
  StringOrNull(json, "boot_layout", readable && !layout.empty(), layout);
  StringOrNull(json, "file_system", readable, listing.fileSystem);
  StringOrNull(json, "volume", listing.fileSystem.rfind("SpartaDOS", 0) == 0, listing.volume);
  json.Key("free_sectors").Number(listing.freeSectors);
  json.Key("boot");
  if (listing.boot) {
    json.BeginObject()
        .Field("sectors", listing.boot->sectors)
        .Field("load_address", listing.boot->load)
        .Field("init_address", listing.boot->init)
        .EndObject();
  } else {
    json.Null();
  }
  json.Field("files", listing.files.size());
}

// A tape's records and what its boot file loads.
void TapeFields(JsonWriter& json, const disk::TapeSummary& tape, const disk::DiskListing& listing) {
  json.Field("records", tape.records).Field("description", tape.description);
  json.Key("boot");
  if (tape.boot) {
    json.BeginObject()
        .Field("records", tape.boot->records)
        .Field("load_address", tape.boot->load)
        .Field("init_address", tape.boot->init)
        .EndObject();
  } else {
    json.Null();
  }
  json.Field("files", listing.files.size());
}

}  // namespace

// The digests are the part that can be absent at run time; nlohmann-json is already needed to
// compile this code.
bool JsonReportAvailable() { return digest::Available(); }

std::string JsonLine(const FileCheck& check, bool checksumsOnly) {
  JsonWriter json;
  json.BeginObject().Field("kind", "file");
  AddName(json, check.name);
  AddInArchive(json, check.inArchive);
  if (!check.compression.empty()) json.Field("compression", check.compression);
  if (check.onImage) {
    json.Field("image", check.onImage->image)
        .Field("path", check.onImage->path)
        .Field("locked", check.onImage->locked)
        .Field("sectors", check.onImage->sectors);
  }
  // The bytes' own verdict decides which fields follow; the record's is the
  // file's, which a fault of its sectors makes faulty.
  json.Field("verdict", analysis::VerdictWord(check.Judged()));
  // Every record has every list, empty where there is nothing, so that a
  // query over them needs no test for their presence.
  if (check.analysis.verdict == Verdict::Unreadable) {
    json.Field("reason", check.unreadable);
    for (const char* list : {"segments", "init_calls", "faults", "warnings"}) EmptyList(json, list);
  } else if (check.analysis.verdict == Verdict::NotRead) {
    json.Key("faults").BeginArray();
    ArchiveFault(json, check.notRead, check.unreadable);
    json.EndArray();
    for (const char* list : {"segments", "init_calls", "warnings"}) EmptyList(json, list);
  } else {
    LoadFields(json, check, checksumsOnly);
  }
  return std::move(json.EndObject()).Line();
}

std::string ImageJsonLine(const std::string& name, std::span<const uint8_t> bytes, const disk::Disk& disk,
                          const std::optional<InArchive>& inArchive, std::optional<int64_t> modified,
                          std::string_view compression) {
  const disk::Image& image = disk.image;
  const disk::DiskListing& listing = disk.listing;
  const bool readable = image.Readable();
  JsonWriter json;
  json.BeginObject().Field("kind", listing.tape ? "tape" : "disk");
  AddName(json, name);
  AddInArchive(json, inArchive);
  AddDigests(json, bytes);
  StringOrNull(json, "mtime", modified.has_value(), modified ? IsoTime(*modified) : std::string());
  json.Field("format", image.format);
  if (!compression.empty()) json.Field("compression", compression);
  if (listing.tape) {
    TapeFields(json, *listing.tape, listing);
  } else {
    DiskFields(json, image, listing, readable);
  }
  json.Key("faults").BeginArray();
  DiskFaults(json, image.faults);
  DiskFaults(json, listing.faults);
  json.EndArray().Key("warnings").BeginArray();
  DiskFaults(json, image.warnings);
  DiskFaults(json, listing.warnings);
  json.EndArray();
  return std::move(json.EndObject()).Line();
}


std::string ArchiveJsonLine(const ArchiveCheck& archive) {
  JsonWriter json;
  json.BeginObject().Field("kind", "archive");
  AddName(json, archive.name);
  AddInArchive(json, archive.inArchive);
  AddDigests(json, archive.bytes);
  json.Field("format", archive.format);
  StringOrNull(json, "compression", !archive.compression.empty(), archive.compression);
  json.Key("members");
  if (archive.opened) {
    json.Number(archive.members);
  } else {
    json.Null();
  }
  json.Key("skipped");
  if (archive.opened) {
    json.Number(archive.skipped);
  } else {
    json.Null();
  }
  json.Key("faults").BeginArray();
  if (archive.fault) ArchiveFault(json, *archive.fault, archive.faultText);
  json.EndArray().Key("warnings").BeginArray();
  json.EndArray();
  return std::move(json.EndObject()).Line();
}

}  // namespace batch
