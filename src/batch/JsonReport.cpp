#include "batch/JsonReport.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <optional>
#include <nlohmann/json.hpp>
#include <string_view>

#include "archive/ArchiveFaults.h"
#include "compare/LoadFingerprint.h"
#include "digest/Digest.h"
#include "text/Hex.h"
#include "xex/LoadModel.h"

namespace batch {
namespace {

using Json = nlohmann::ordered_json;

// Stable words for the faults, in the order of xex::FaultCode (None has none).
constexpr std::array<std::string_view, 8> faultWords{
    "", "not-load-file", "end-of-file", "end-in-start-address",
    "end-in-end-address", "garbage-fill", "invalid-range", "truncated",
};
constexpr std::string_view headerOnlyWord = "header-only";

std::string_view VerdictWord(Verdict verdict) {
  switch (verdict) {
    case Verdict::Sound:
      return "sound";
    case Verdict::Faulty:
      return "faulty";
    case Verdict::NotLoadFile:
      return "not-load-file";
    case Verdict::Unreadable:
      return "unreadable";
    case Verdict::NotRead:
      return "not-read";
  }
  return {};
}

// A name that is not valid UTF-8 comes out with U+FFFD for its invalid bytes
// (the dump's replacing handler), so it also gets its exact bytes in hex. The
// dump that drops invalid bytes and the one that replaces them agree exactly
// when there are none.
bool ValidUtf8(const std::string& text) {
  const Json value = text;
  return value.dump(-1, ' ', false, Json::error_handler_t::ignore) ==
         value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void AddName(Json& object, const std::string& name) {
  object["name"] = name;
  if (!ValidUtf8(name)) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(name.data());
    object["name_bytes"] = digest::Hex({bytes, name.size()});
  }
}

// A degenerate file (millions of one-byte stores) has millions of segments
// and warnings: its record keeps a bounded size.
constexpr std::size_t listedMost = 10000;
constexpr std::size_t offsetsListed = 10;

Json Segments(const xex::LoadScan& scan) {
  Json segments = Json::array();
  for (const xex::Segment& segment : std::span(scan.segments).first(std::min(scan.segments.size(), listedMost))) {
    segments.push_back({
        {"offset", segment.offset},
        {"first", segment.first},
        {"last", segment.last},
        {"length", segment.Length()},
        {"repeated_header", segment.afterRepeatedHeader},
        {"run_vector", segment.TouchesRunVector()},
        {"init_vector", segment.TouchesInitVector()},
        {"hardware", segment.TouchesHardware()},
    });
  }
  return segments;
}

Json InitCalls(const xex::LoadSummary& facts) {
  Json calls = Json::array();
  for (const xex::InitCall& call : std::span(facts.initCalls).first(std::min(facts.initCalls.size(), listedMost)))
    calls.push_back({{"address", call.address}, {"segment", call.segment}});
  return calls;
}

// The faults of a disk: a code and a sentence.
Json DiskFaults(const std::vector<disk::DiskFault>& found, Json list = Json::array()) {
  for (const disk::DiskFault& fault : found) list.push_back({{"code", disk::FaultWord(fault.code)}, {"text", fault.text}});
  return list;
}

Json Faults(const FileCheck& check) {
  Json faults = Json::array();
  const xex::Fault& fault = check.scan.fault;
  if (check.verdict == Verdict::Faulty && fault.code == xex::FaultCode::None) {
    faults.push_back({{"code", headerOnlyWord}, {"offset", check.bytes.size()}, {"text", headerOnlyText}});
  } else if (fault.code != xex::FaultCode::None) {
    faults.push_back({{"code", faultWords[static_cast<std::size_t>(fault.code)]}, {"offset", fault.offset}, {"text", fault.text}});
  }
  if (check.onImage) faults = DiskFaults(check.onImage->faults, std::move(faults));
  return faults;
}

Json ExecutableFaults(const sdx::Executable& executable) {
  Json faults = Json::array();
  if (!executable.Sound()) {
    faults.push_back({{"code", sdx::FaultWord(executable.fault.code)},
                      {"offset", executable.fault.offset},
                      {"text", executable.fault.text}});
  }
  return faults;
}

// The blocks of an executable: what each holds depends on its type.
Json Blocks(const sdx::Executable& executable) {
  Json blocks = Json::array();
  for (const sdx::Block& block : executable.blocks) {
    Json object = {{"type", sdx::BlockWord(block.type)}, {"offset", block.offset}};
    switch (block.type) {
      case sdx::fixedBlock:
      case sdx::madsProgramBlock:
        object["address"] = block.address;
        break;
      case sdx::relocatableBlock:
        object["number"] = block.number;
        object["memory"] = block.memory;
        object["address"] = block.address;
        break;
      case sdx::fixupBlock:
        object["number"] = block.number;
        break;
      case sdx::symbolBlock:
        object["number"] = block.number;
        object["address"] = block.address;
        object["symbol"] = block.symbol;
        break;
      case sdx::symbolFixupBlock:
      case sdx::madsSymbolBlock:
        object["symbol"] = block.symbol;
        break;
      default:
        break;
    }
    object["length"] = block.length;
    blocks.push_back(std::move(object));
  }
  return blocks;
}

Json Loaders(const LoaderVerdicts& verdicts) {
  Json loaders = Json::object();
  for (const LoaderVerdict& verdict : verdicts) {
    loaders[std::string(loaderWords[static_cast<std::size_t>(verdict.loader)])] = {
        {"verdict", outcomeWords[static_cast<std::size_t>(verdict.outcome)]},
        {"reason", verdict.reason.empty() ? Json(nullptr) : Json(verdict.reason)}};
  }
  return loaders;
}

// One entry per code, in the order the codes first come: how many, the
// offsets of the first ones and the sentence of the first.
Json Warnings(const FileCheck& check) {
  Json warnings = Json::array();
  std::vector<std::pair<WarningCode, std::size_t>> entryOfCode;
  for (const Warning& warning : check.warnings) {
    auto known = std::find_if(entryOfCode.begin(), entryOfCode.end(),
                              [&](const auto& entry) { return entry.first == warning.code; });
    if (known == entryOfCode.end()) {
      entryOfCode.emplace_back(warning.code, warnings.size());
      warnings.push_back({{"code", WarningWord(warning.code)},
                          {"count", 0},
                          {"offsets", Json::array()},
                          {"text", WarningText(warning)}});
      known = entryOfCode.end() - 1;
    }
    Json& entry = warnings[known->second];
    entry["count"] = entry["count"].get<std::size_t>() + 1;
    if (entry["offsets"].size() < offsetsListed) entry["offsets"].push_back(warning.offset);
  }
  return warnings;
}

// "2026-12-22T10:42:59Z": ISO 8601 in UTC, to the second.
std::string IsoTime(int64_t seconds) {
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm parts{};
  if (::gmtime_r(&time, &parts) == nullptr) return {};
  std::array<char, 32> text;
  const std::size_t length = std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%SZ", &parts);
  return std::string(text.data(), length);
}

std::string Crc32Text(uint32_t crc) { return text::Hex(crc, 8, text::HexCase::Lower); }

std::string Dump(const Json& object) { return object.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n"; }

template <typename Value>
Json OrNull(const std::optional<Value>& value) {
  return value ? Json(*value) : Json(nullptr);
}

// The size, CRC-32, SHA-1 and MD5 of a whole file.
void AddDigests(Json& object, std::span<const uint8_t> bytes) {
  object["size"] = bytes.size();
  object["crc32"] = Crc32Text(digest::Crc32(bytes));
  const digest::Sha1Value sha1 = digest::Sha1(bytes);
  object["sha1"] = digest::Hex(sha1);
  const digest::Md5Value md5 = digest::Md5(bytes);
  object["md5"] = digest::Hex(md5);
}

// The archive and the path of a member.
void AddInArchive(Json& object, const std::optional<InArchive>& inArchive) {
  if (!inArchive) return;
  object["archive"] = inArchive->archive;
  object["member"] = inArchive->member;
}

Json ArchiveFault(archives::ArchiveFaultCode code, const std::string& text) {
  return {{"code", archives::ArchiveFaultWord(code)}, {"text", text}};
}

}  // namespace

bool JsonReportAvailable() { return digest::Available(); }

std::string JsonLine(const FileCheck& check, bool checksumsOnly) {
  Json object = Json::object();
  object["kind"] = "file";
  AddName(object, check.name);
  AddInArchive(object, check.inArchive);
  if (!check.compression.empty()) object["compression"] = check.compression;
  if (check.onImage) {
    object["image"] = check.onImage->image;
    object["path"] = check.onImage->path;
    object["locked"] = check.onImage->locked;
    object["sectors"] = check.onImage->sectors;
  }
  object["verdict"] = VerdictWord(check.verdict);
  if (check.verdict == Verdict::Unreadable) {
    object["reason"] = check.unreadable;
  } else if (check.verdict == Verdict::NotRead) {
    object["faults"] = Json::array({ArchiveFault(check.notRead, check.unreadable)});
  } else {
    const bool executable = check.executable.has_value();
    const bool loadFile = check.verdict != Verdict::NotLoadFile && !executable;
    AddDigests(object, check.bytes);
    object["mtime"] = check.modified ? Json(IsoTime(*check.modified)) : Json(nullptr);
    // What the file loads, as -fingerprint prints it: the one part of the
    // report that needs the whole loader model.
    // -checksums leaves it out: it costs more than all the checksums together.
    object["fingerprint"] = loadFile && !checksumsOnly
                                ? Json(digest::Hex(compare::LoadFingerprint(check.bytes)))
                                : Json(nullptr);
    object["segments"] = Segments(check.scan);
    object["init_calls"] = InitCalls(check.facts);
    if (check.scan.segments.size() > listedMost || check.facts.initCalls.size() > listedMost) {
      object["segments_total"] = check.scan.segments.size();
      object["init_calls_total"] = check.facts.initCalls.size();
      object["truncated"] = true;
    }
    object["run_address"] = check.facts.runAddress ? Json(*check.facts.runAddress) : Json(nullptr);
    object["faults"] = executable ? ExecutableFaults(*check.executable) : Faults(check);
    object["warnings"] = Warnings(check);
    object["repaired_differs"] = loadFile && !checksumsOnly ? Json(check.repairedDiffers) : Json(nullptr);
    object["format"] = executable ? Json(sdx::FormatWord(check.executable->format)) : loadFile ? Json("xex") : Json(nullptr);
    // What a load file loads is whole: it is sound, or its fault lies in fill alone.
    object["intact"] = loadFile ? Json(check.verdict == Verdict::Sound || check.fill.intact) : Json(nullptr);
    object["loaders"] = loadFile || executable ? Loaders(check.loaders) : Json(nullptr);
    object["blocks"] = executable ? Blocks(*check.executable) : Json(nullptr);
  }
  // Every record has every list, empty where there is nothing, so that a
  // query over them needs no test for their presence.
  for (const char* list : {"segments", "init_calls", "faults", "warnings"}) {
    if (!object.contains(list)) object[list] = Json::array();
  }
  return Dump(object);
}

std::string ImageJsonLine(const std::string& name, std::span<const uint8_t> bytes, const disk::Disk& disk,
                          const std::optional<InArchive>& inArchive) {
  const disk::Image& image = disk.image;
  const disk::DiskListing& listing = disk.listing;
  const bool readable = image.Readable();
  Json object = Json::object();
  object["kind"] = "disk";
  AddName(object, name);
  AddInArchive(object, inArchive);
  AddDigests(object, bytes);
  object["format"] = image.format;
  object["sector_size"] = image.sectorSize != 0 ? Json(image.sectorSize) : Json(nullptr);
  object["sectors"] = readable ? Json(image.sectorCount) : Json(nullptr);
  const std::string_view layout = disk::BootLayoutWord(image.boot);
  object["boot_layout"] = readable && !layout.empty() ? Json(layout) : Json(nullptr);
  object["file_system"] = readable ? Json(listing.fileSystem) : Json(nullptr);
  object["volume"] = listing.fileSystem.rfind("SpartaDOS", 0) == 0 ? Json(listing.volume) : Json(nullptr);
  object["free_sectors"] = OrNull(listing.freeSectors);
  object["boot"] = listing.boot ? Json{{"sectors", listing.boot->sectors},
                                       {"load_address", listing.boot->load},
                                       {"init_address", listing.boot->init}}
                                : Json(nullptr);
  object["files"] = listing.files.size();
  object["faults"] = DiskFaults(listing.faults, DiskFaults(image.faults));
  object["warnings"] = DiskFaults(listing.warnings, DiskFaults(image.warnings));
  return Dump(object);
}

std::string ArchiveJsonLine(const ArchiveCheck& archive) {
  Json object = Json::object();
  object["kind"] = "archive";
  AddName(object, archive.name);
  AddInArchive(object, archive.inArchive);
  AddDigests(object, archive.bytes);
  object["format"] = archive.format;
  object["compression"] = archive.compression.empty() ? Json(nullptr) : Json(archive.compression);
  object["members"] = archive.opened ? Json(archive.members) : Json(nullptr);
  object["skipped"] = archive.opened ? Json(archive.skipped) : Json(nullptr);
  const bool warning = archive.fault == archives::ArchiveFaultCode::Nested;
  Json faults = Json::array();
  if (archive.fault) faults.push_back(ArchiveFault(*archive.fault, archive.faultText));
  object["faults"] = warning ? Json::array() : faults;
  object["warnings"] = warning ? faults : Json::array();
  return Dump(object);
}

}  // namespace batch
