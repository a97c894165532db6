#pragma once
// What can be wrong with a disk image: the image itself (its container), the
// structure of its file system, and each file's sectors. Each has a stable code
// word and a sentence with blanks ("{}") for the sectors and names it is
// about; the table below is the whole list.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace disk {

enum class DiskFaultCode : uint8_t {
  // A file's sectors, or a directory's.
  FileNumber,
  BadLink,
  Loop,
  CrossLink,
  Count,
  ByteCount,
  OpenFile,
  Size,
  Depth,
  CutOff,
  FlawedSector,
  // A file's records, on a tape.
  RecordLength,
  Markers,
  ControlByte,
  Checksum,
  PartialCount,
  NoEndOfFile,
  BootCount,
  // The image, reported once for it.
  Bitmap,
  HeaderSize,
  NotRecords,
  Baud,
  DcmHeader,
  DcmPart,
  SectorOrder,
  TrailingBytes,
  ImageEnd,
  AtxTrack,
  PartialSector,
  CutChunk,
  ShortImage,
  HeaderSectorSize,
  WeakSectors,
  DuplicateSectors,
  DamagedSectors,
  MissingSectors,
  DcmCut,
  DcmRecord,
  DcmPass,
  DcmParts,
  AtxStructure,
  ProStructure,
  SectorSize,
  XfdSize,
  NoSectors,
  TooManySectors,
  Gzip,
  TooLarge,
  AtrHeader,
};

enum class FaultScope : uint8_t {
  File,          // on the file's line; a directory's on the image's line
  ImageWarning,  // on the image's line; the image is read as usual
  ImageFault,    // the image cannot be read as it should (a partial last sector)
  Unreadable,    // the image cannot be read at all
};

struct DiskFaultRow {
  DiskFaultCode code;
  std::string_view word;      // the code as the reports show it
  FaultScope scope;
  std::string_view sentence;  // with a "{}" for each detail, in order
};

// In the order of the codes.
inline constexpr std::array<DiskFaultRow, 49> diskFaultTable{{
    {DiskFaultCode::FileNumber, "file-number", FaultScope::File, "sector {} holds file number {}, not {}"},
    {DiskFaultCode::BadLink, "bad-link", FaultScope::File, "{} names sector {}, which a disk of {} sectors does not have"},
    {DiskFaultCode::Loop, "loop", FaultScope::File, "{} leads back to sector {}, which it used before"},
    {DiskFaultCode::CrossLink, "cross-link", FaultScope::File, "sector {} is also used by {}"},
    {DiskFaultCode::Count, "count", FaultScope::File, "the directory gives {} sectors, the chain has {}"},
    {DiskFaultCode::ByteCount, "byte-count", FaultScope::File, "sector {} says it holds {} bytes, more than its {}"},
    {DiskFaultCode::OpenFile, "open-file", FaultScope::File, "the directory marks the file open for write"},
    {DiskFaultCode::Size, "size", FaultScope::File, "the directory gives {} bytes, the sector map holds {}"},
    {DiskFaultCode::Depth, "depth", FaultScope::File, "the directory {} is nested more than {} deep, and is not read"},
    {DiskFaultCode::CutOff, "cut-off", FaultScope::File, "{} names sector {}, which the disk has but the image, cut short after sector {}, does not hold"},
    {DiskFaultCode::FlawedSector, "flawed-sector", FaultScope::File, "sector {} {}"},
    {DiskFaultCode::RecordLength, "record-length", FaultScope::File, "record {} holds {} bytes, not 132, and is left out"},
    {DiskFaultCode::Markers, "markers", FaultScope::File, "record {} does not begin with the $55 $55 markers"},
    {DiskFaultCode::ControlByte, "control-byte", FaultScope::File, "record {} has the control byte {}, not $FC, $FA or $FE, and is left out"},
    {DiskFaultCode::Checksum, "checksum", FaultScope::File, "record {} has the checksum {}, its bytes sum to {}"},
    {DiskFaultCode::PartialCount, "partial-count", FaultScope::File, "record {} gives a count of {} bytes, not 1 to 127"},
    {DiskFaultCode::NoEndOfFile, "no-end-of-file", FaultScope::File, "the file ends without its end-of-file record"},
    {DiskFaultCode::BootCount, "boot-count", FaultScope::File, "the boot header gives {} records, the file holds {}"},
    {DiskFaultCode::Bitmap, "bitmap", FaultScope::ImageWarning, "the {} marks free {} that files use"},
    {DiskFaultCode::HeaderSize, "header-size", FaultScope::ImageWarning, "the header gives {} bytes of sectors, the image holds {}"},
    {DiskFaultCode::NotRecords, "not-records", FaultScope::ImageWarning, "{} chunks of signals that are no standard records ({}) are not read"},
    {DiskFaultCode::Baud, "baud", FaultScope::ImageWarning, "a baud chunk at offset {} gives a rate of 0"},
    {DiskFaultCode::DcmHeader, "dcm-header", FaultScope::ImageWarning, "{}"},
    {DiskFaultCode::DcmPart, "dcm-part", FaultScope::ImageWarning, "part {} of a split set, whose sectors are read with its first part"},
    {DiskFaultCode::SectorOrder, "sector-order", FaultScope::ImageWarning, "the record of sector {} comes after that of sector {}; the later record is taken"},
    {DiskFaultCode::TrailingBytes, "trailing-bytes", FaultScope::ImageWarning, "{} bytes follow the end of the image, and are not read"},
    {DiskFaultCode::ImageEnd, "image-end", FaultScope::ImageWarning, "the header gives the image's end at {}, the file holds {} bytes"},
    {DiskFaultCode::AtxTrack, "atx-track", FaultScope::ImageWarning, "{}"},
    {DiskFaultCode::PartialSector, "partial-sector", FaultScope::ImageFault, "the image ends {} bytes into sector {}, which is left out"},
    {DiskFaultCode::CutChunk, "cut-chunk", FaultScope::ImageFault, "the image ends inside the {} chunk at offset {}, after {} of its bytes"},
    {DiskFaultCode::ShortImage, "short-image", FaultScope::ImageFault, "the image ends after sector {}, short of the {} sectors that {}"},
    {DiskFaultCode::HeaderSectorSize, "header-sector-size", FaultScope::ImageFault, "the ATR header gives sectors of {} bytes, the file system on it is laid out in sectors of {}, as it is read"},
    {DiskFaultCode::WeakSectors, "weak-sectors", FaultScope::ImageFault, "weak bits in {}, which read back differently each time"},
    {DiskFaultCode::DuplicateSectors, "duplicate-sectors", FaultScope::ImageFault, "copies of {} that differ; the first sound copy is read"},
    {DiskFaultCode::DamagedSectors, "damaged-sectors", FaultScope::ImageFault, "no sound copy of {}: each was read with an error (CRC, deleted or no data)"},
    {DiskFaultCode::MissingSectors, "missing-sectors", FaultScope::ImageFault, "no copy of {} at all; read as zeros"},
    {DiskFaultCode::DcmCut, "dcm-cut", FaultScope::Unreadable, "the DCM archive ends inside {}"},
    {DiskFaultCode::DcmRecord, "dcm-record", FaultScope::Unreadable, "the record of sector {} {}"},
    {DiskFaultCode::DcmPass, "dcm-pass", FaultScope::Unreadable, "pass {} {}"},
    {DiskFaultCode::DcmParts, "dcm-parts", FaultScope::Unreadable, "{}"},
    {DiskFaultCode::AtxStructure, "atx-structure", FaultScope::Unreadable, "in the ATX image, {}"},
    {DiskFaultCode::ProStructure, "pro-structure", FaultScope::Unreadable, "in the PRO image, {}"},
    {DiskFaultCode::SectorSize, "sector-size", FaultScope::Unreadable, "the ATR header gives a sector size of {}, not 128, 256 or 512"},
    {DiskFaultCode::XfdSize, "xfd-size", FaultScope::Unreadable, "{} bytes are neither up to 1040 sectors of 128 bytes nor 720 or more of 256"},
    {DiskFaultCode::NoSectors, "no-sectors", FaultScope::Unreadable, "the image holds no sector"},
    {DiskFaultCode::TooManySectors, "too-many-sectors", FaultScope::Unreadable, "the image holds {} sectors, more than the 65535 a drive can address"},
    {DiskFaultCode::Gzip, "gzip", FaultScope::Unreadable, "the gzip data cannot be unpacked: {}"},
    {DiskFaultCode::TooLarge, "too-large", FaultScope::Unreadable, "the gzip data unpacks to larger than 16 MiB"},
    {DiskFaultCode::AtrHeader, "atr-header", FaultScope::Unreadable, "the unpacked data does not begin with an ATR header"},
}};

struct DiskFault {
  DiskFaultCode code = DiskFaultCode::BadLink;
  std::string text;  // the sentence with its details filled in
};

const DiskFaultRow& FaultRow(DiskFaultCode code);
std::string_view FaultWord(DiskFaultCode code);

// The fault with the row's blanks filled by details, in order; a blank
// without a detail stays empty.
DiskFault MakeFault(DiskFaultCode code, std::initializer_list<std::string_view> details = {});

// A number as the sentences show it: decimal.
std::string Decimal(uint64_t value);

// Sector numbers, ascending, as the sentences name them: "sector 4",
// "sectors 4-6, 9".
std::string SectorNumbers(std::span<const uint32_t> numbers);

}  // namespace disk
