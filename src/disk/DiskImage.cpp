/*
 * Recognises a disk image by its first bytes and name, and turns it into an Image whose sectors
 * can be fetched by number. OpenImage sends converted formats to their own readers, and ATR and
 * XFD data, unpacked first where gzipped, to the readers here, which settle sector size, layout
 * and count through SetSectors. Problems are gathered as faults in the image; those of Unreadable
 * scope make Sector give nothing. The spans point into the caller's bytes or the image's own
 * unpacked buffer, so that memory must stay in place while they are used.
 */
#include "disk/DiskImage.h"

#include <algorithm>
#include <cctype>

#include "disk/AtxImage.h"
#include "disk/CasTape.h"
#include "disk/DcmImage.h"
#include "disk/Gzip.h"
#include "disk/ProImage.h"

namespace disk {
namespace {

constexpr std::size_t atrHeaderSize = 16;
constexpr uint32_t bootSectors = 3;
constexpr uint32_t shortSector = 128;
constexpr uint32_t mostSectors = 65535;
constexpr uint32_t xfdSingleMost = 1040;  // enhanced density, 128-byte sectors
constexpr uint32_t xfdDoubleLeast = 720;  // double density, 256-byte sectors

// Only the name is lowered, so ending must be given in lower case.
bool EndsWith(std::string_view name, std::string_view ending) {
  if (name.size() < ending.size()) return false;
  const std::string_view tail = name.substr(name.size() - ending.size());
  return std::equal(tail.begin(), tail.end(), ending.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
}

bool IsAtr(std::span<const uint8_t> bytes) { return bytes.size() >= 2 && bytes[0] == 0x96 && bytes[1] == 0x02; }
bool IsGzip(std::span<const uint8_t> bytes) { return bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B; }

// How a name says its image is packed.
enum class Packing : uint8_t { None, GzipAtr, GzipXfd };

// Both the gzip header and a known extension are needed: gzip data under another name counts as
// not packed.
Packing PackingOf(std::string_view name, std::span<const uint8_t> bytes) {
  if (!IsGzip(bytes)) return Packing::None;
  if (EndsWith(name, ".atr.gz") || EndsWith(name, ".atz")) return Packing::GzipAtr;
  if (EndsWith(name, ".xfd.gz")) return Packing::GzipXfd;
  return Packing::None;
}

// The formats whose sectors are read out of another form: their names, or empty.
std::string_view ConvertedFormat(std::string_view name, std::span<const uint8_t> bytes) {
  if (LooksLikeAtx(bytes)) return "ATX";
  if (LooksLikePro(bytes) || (EndsWith(name, ".pro") && bytes.size() >= 3 && bytes[2] == 'P')) return "PRO";
  if (LooksLikeDcm(bytes) || (EndsWith(name, ".dcm") && !bytes.empty() && (bytes[0] == 0xF9 || bytes[0] == 0xFA))) return "DCM";
  return {};
}

void Refuse(Image& image, DiskFault fault) { image.faults.push_back(std::move(fault)); }

// The number of whole sectors in data of the given sector size and layout,
// and the bytes of a partial one after them.
struct SectorCount {
  uint64_t whole = 0;
  uint64_t partial = 0;
};

// A logical image of 183936 bytes at 256 gives 3 boot sectors from its first 384 bytes and 717
// from the other 183552, 720 in all.
SectorCount CountSectors(uint64_t size, uint32_t sectorSize, BootLayout layout) {
  if (layout == BootLayout::Logical) {
    if (size <= bootSectors * shortSector) return {size / shortSector, size % shortSector};
    const uint64_t rest = size - bootSectors * shortSector;
    return {bootSectors + rest / sectorSize, rest % sectorSize};
  }
  // Boot sectors and gap together take 768 bytes, the room of three 256-byte sectors, so plain
  // division serves once those are there; data shorter than the boot sectors is counted in 128s.
  if (layout == BootLayout::Sio2pc && size < bootSectors * shortSector) return {size / shortSector, size % shortSector};
  return {size / sectorSize, size % sectorSize};
}

// Emulators tell the layouts apart so: an odd number of 128-byte units is
// logical; otherwise the image is physical when anything is stored where the
// SIO2PC layout leaves its gap (bytes 384-767 of the sector data).
BootLayout LayoutOf(std::span<const uint8_t> data) {
  // 183936 bytes are 1437 units, odd, so logical; 184320 are 1440, and the gap decides.
  if (data.size() / shortSector % 2 == 1) return BootLayout::Logical;
  const std::size_t first = bootSectors * shortSector;
  const std::size_t end = std::min<std::size_t>(data.size(), 2 * first);
  for (std::size_t at = first; at < end; ++at) {
    if (data[at] != 0) return BootLayout::Physical;
  }
  return BootLayout::Sio2pc;
}

// Sets size and layout even when it refuses, but then leaves sectorCount at 0, which
// ReadAtrSectors tests. A partial last sector is left out of the count, and its fault does not
// make the image unreadable.
void SetSectors(Image& image, uint64_t size, uint32_t sectorSize, BootLayout layout) {
  image.sectorSize = static_cast<uint16_t>(sectorSize);
  image.boot = layout;
  const SectorCount count = CountSectors(size, sectorSize, layout);
  if (count.whole == 0) return Refuse(image, MakeFault(DiskFaultCode::NoSectors));
  if (count.whole > mostSectors) return Refuse(image, MakeFault(DiskFaultCode::TooManySectors, {Decimal(count.whole)}));
  image.sectorCount = static_cast<uint32_t>(count.whole);
  if (count.partial != 0)
    Refuse(image, MakeFault(DiskFaultCode::PartialSector, {Decimal(count.partial), Decimal(count.whole + 1)}));
}

uint32_t AtrSectorSize(std::span<const uint8_t> header) { return header[4] | header[5] << 8; }

// The header's size in 16-byte paragraphs.
uint64_t AtrDataSize(std::span<const uint8_t> header) {
  // The count has 24 bits, the low word in bytes 2 and 3 and the top in byte 6: $2D00 paragraphs
  // are 184320 bytes.
  return uint64_t{header[2] | header[3] << 8 | static_cast<uint32_t>(header[6]) << 16} * 16;
}

// The sectors of an ATR image's data at a sector size. The file's own length
// wins over the header's; a header that gives more whole sectors than the
// image holds is of an image cut short.
void ReadAtrSectors(Image& image, std::span<const uint8_t> bytes, uint32_t sectorSize) {
  const std::span<const uint8_t> data = bytes.subspan(atrHeaderSize);
  const BootLayout layout = sectorSize == 256 ? LayoutOf(data) : BootLayout::None;
  image.data = data;
  SetSectors(image, data.size(), sectorSize, layout);
  const uint64_t headerSize = AtrDataSize(bytes);
  const uint64_t headerSectors = CountSectors(headerSize, sectorSize, layout).whole;
  if (image.sectorCount != 0 && headerSectors > image.sectorCount)
    image.headerSectors = static_cast<uint32_t>(std::min<uint64_t>(headerSectors, mostSectors));
  // A partial last sector is a fault of its own, which says as much.
  const uint64_t begun = image.sectorCount + (CountSectors(data.size(), sectorSize, layout).partial != 0 ? 1 : 0);
  // With 128-byte sectors, a header giving 720 and data of 719 and 50 bytes, begun is 720: only
  // the partial sector is a fault, and the size mismatch becomes a warning.
  if (image.sectorCount != 0 && headerSectors > begun) {
    Refuse(image, MakeFault(DiskFaultCode::ShortImage,
                            {Decimal(image.sectorCount), Decimal(headerSectors), "the ATR header gives"}));
  } else if (headerSize != data.size()) {
    image.warnings.push_back(MakeFault(DiskFaultCode::HeaderSize, {Decimal(headerSize), Decimal(data.size())}));
  }
}

void ReadAtr(Image& image, std::span<const uint8_t> bytes) {
  if (bytes.size() < atrHeaderSize) return Refuse(image, MakeFault(DiskFaultCode::NoSectors));
  const uint32_t sectorSize = AtrSectorSize(bytes);
  if (sectorSize != 128 && sectorSize != 256 && sectorSize != 512)
    return Refuse(image, MakeFault(DiskFaultCode::SectorSize, {Decimal(sectorSize)}));
  image.atr = bytes;
  ReadAtrSectors(image, bytes, sectorSize);
}

void ReadXfd(Image& image, std::span<const uint8_t> bytes) {
  image.data = bytes;
  // The two ranges do not meet: 1040 sectors of 128 are 133120 bytes, 720 of 256 are 184320, so
  // the size alone picks the sector size. An empty file passes here, and SetSectors refuses it for
  // having no sector.
  if (bytes.size() % shortSector == 0 && bytes.size() <= xfdSingleMost * shortSector) {
    SetSectors(image, bytes.size(), shortSector, BootLayout::None);
  } else if (bytes.size() % 256 == 0 && bytes.size() >= xfdDoubleLeast * 256) {
    SetSectors(image, bytes.size(), 256, BootLayout::Physical);
  } else {
    Refuse(image, MakeFault(DiskFaultCode::XfdSize, {Decimal(bytes.size())}));
  }
}

}  // namespace

std::string_view BootLayoutWord(BootLayout layout) {
  switch (layout) {
    case BootLayout::None:
      return {};
    case BootLayout::Logical:
      return "logical";
    case BootLayout::Physical:
      return "physical";
    case BootLayout::Sio2pc:
      return "sio2pc";
  }
  return {};
}

bool Image::Readable() const {
  return std::none_of(faults.begin(), faults.end(),
                      [](const DiskFault& fault) { return FaultRow(fault.code).scope == FaultScope::Unreadable; });
}

std::span<const uint8_t> Image::Sector(uint32_t number) const {
  // subspan does not check its bounds, so the offsets below rely on number lying within the
  // counted sectors.
  if (number == 0 || number > sectorCount || !Readable()) return {};
  const std::size_t index = number - 1;
  if (number <= bootSectors && boot != BootLayout::None) {
    // Sector 2 starts at byte 256 in a physical image and at 128 in the other two; 128 bytes are
    // given in each case.
    const std::size_t stride = boot == BootLayout::Physical ? sectorSize : shortSector;
    return data.subspan(index * stride, shortSector);
  }
  // Sector 4 starts at byte 384 here; below, with 256-byte sectors, at 768, which physical and
  // SIO2PC images share.
  if (boot == BootLayout::Logical) return data.subspan(bootSectors * shortSector + (index - bootSectors) * sectorSize, sectorSize);
  return data.subspan(index * sectorSize, sectorSize);
}

std::optional<Image> AtrAtSectorSize(const Image& image, uint16_t sectorSize) {
  if (image.atr.empty() || !image.Readable() || image.sectorSize == sectorSize) return std::nullopt;
  if (sectorSize != 128 && sectorSize != 256) return std::nullopt;
  Image other;
  other.format = image.format;
  other.atr = image.atr;
  // Count and layout are worked out afresh from the whole file; other.data points into image's
  // bytes, not into a buffer of other's own.
  ReadAtrSectors(other, image.atr, sectorSize);
  if (!other.Readable()) return std::nullopt;
  other.faults.insert(other.faults.begin(), MakeFault(DiskFaultCode::HeaderSectorSize, {Decimal(AtrSectorSize(image.atr)),
                                                                                       Decimal(sectorSize)}));
  return other;
}

// The data is copied as it lies, any boot gap included, so the layout is kept. For 184320 bytes
// the size field holds 11520 paragraphs, the low word first and bits 16-23 in byte 6.
std::vector<uint8_t> AtrBytes(const Image& image) {
  const uint64_t paragraphs = image.data.size() / 16;
  std::vector<uint8_t> atr = {0x96,
                              0x02,
                              static_cast<uint8_t>(paragraphs),
                              static_cast<uint8_t>(paragraphs >> 8),
                              static_cast<uint8_t>(image.sectorSize),
                              static_cast<uint8_t>(image.sectorSize >> 8),
                              static_cast<uint8_t>(paragraphs >> 16)};
  atr.resize(atrHeaderSize, 0);
  atr.insert(atr.end(), image.data.begin(), image.data.end());
  return atr;
}

bool LooksLikeImage(std::string_view name, std::span<const uint8_t> bytes) {
  return IsAtr(bytes) || IsCasTape(bytes) || EndsWith(name, ".xfd") || PackingOf(name, bytes) != Packing::None ||
         !ConvertedFormat(name, bytes).empty();
}

std::optional<Image> OpenImage(std::string_view name, std::span<const uint8_t> bytes) {
  if (!LooksLikeImage(name, bytes)) return std::nullopt;
  Image image;
  // An ATR header wins, even in a file named .pro whose third byte, the low byte of an ATR's size,
  // happens to be a P.
  if (const std::string_view format = ConvertedFormat(name, bytes); !format.empty() && !IsAtr(bytes)) {
    if (format == "ATX") {
      ReadAtx(image, bytes);
    } else if (format == "PRO") {
      ReadPro(image, bytes);
    } else {
      ReadDcm(image, bytes, name);
    }
    return image;
  }
  const Packing packing = PackingOf(name, bytes);
  if (packing == Packing::None) {
    const bool atr = IsAtr(bytes);
    image.format = atr ? "ATR" : "XFD";
    if (atr) {
      ReadAtr(image, bytes);
    } else {
      ReadXfd(image, bytes);
    }
    return image;
  }
  image.format = packing == Packing::GzipAtr ? "ATR.gz" : "XFD.gz";
  Unpacked unpacked = Gunzip(bytes, unpackLimit);
  switch (unpacked.result) {
    case Unpacked::Result::Done:
      break;
    case Unpacked::Result::Damaged:
      Refuse(image, MakeFault(DiskFaultCode::Gzip, {unpacked.reason}));
      return image;
    case Unpacked::Result::TooLarge:
      Refuse(image, MakeFault(DiskFaultCode::TooLarge));
      return image;
    case Unpacked::Result::Missing:
      Refuse(image, MakeFault(DiskFaultCode::Gzip, {"this build of Tolvane has no zlib (Debian: zlib1g-dev)"}));
      return image;
  }
  // The bytes must move into the image before it is read, since data and atr will point into this
  // buffer. Returning the image moves the vector, which keeps its buffer, so the spans stay good.
  image.unpacked = std::move(unpacked.bytes);
  if (packing == Packing::GzipXfd) {
    ReadXfd(image, image.unpacked);
  } else if (IsAtr(image.unpacked)) {
    ReadAtr(image, image.unpacked);
  } else {
    // Only the name promised an ATR; unlike a bare file, unpacked data without the header is not
    // tried as an XFD.
    Refuse(image, MakeFault(DiskFaultCode::AtrHeader));
  }
  return image;
}

}  // namespace disk
