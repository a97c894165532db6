/*
 * Keeps the record of which user holds each sector and words the faults that come of it. A walker
 * registers a file or structure first, gets a number for it, and passes that number to Take for
 * every sector it wants. The claims also feed the count behind the bitmap warning, so
 * AddBitmapWarning belongs after the last Take.
 */
#include "disk/SectorUse.h"

#include <algorithm>
#include <utility>

namespace disk {
namespace {

// Marks a user that is a structure, whose faults go to the listing itself.
constexpr std::size_t noFile = static_cast<std::size_t>(-1);

}  // namespace

std::optional<DiskFault> FlawFault(const Image& image, uint32_t sector) {
  std::string_view what;
  switch (image.FlawOf(sector)) {
    case SectorFlaw::None:
      return std::nullopt;
    case SectorFlaw::Weak:
      what = "has weak bits on the image";
      break;
    case SectorFlaw::Duplicate:
      what = "is on the image in copies that differ";
      break;
    case SectorFlaw::Damaged:
      what = "has no sound copy on the image";
      break;
    case SectorFlaw::Missing:
      what = "is not on the image";
      break;
  }
  return MakeFault(DiskFaultCode::FlawedSector, {Decimal(sector), what});
}

// The first fault of a code stays and later ones are dropped, so its text names the first place
// met.
void AddFileFault(DiskFile& file, DiskFault fault) {
  const bool known = std::any_of(file.faults.begin(), file.faults.end(),
                                 [&](const DiskFault& other) { return other.code == fault.code; });
  if (!known) file.faults.push_back(std::move(fault));
}

// With 700 sectors in the image and 720 on the disk, a link to 710 is CutOff, while 800 is a
// BadLink with 720 as the limit. Sector 0 is a BadLink too.
DiskFault LinkFault(const std::string& from, uint32_t sector, uint32_t imageSectors, uint32_t diskSectors) {
  if (sector > imageSectors && sector <= diskSectors)
    return MakeFault(DiskFaultCode::CutOff, {from, Decimal(sector), Decimal(imageSectors)});
  return MakeFault(DiskFaultCode::BadLink, {from, Decimal(sector), Decimal(std::max(imageSectors, diskSectors))});
}

// One slot more than the sectors, so that a sector's number is its index.
SectorUse::SectorUse(uint32_t sectorCount, VolumeBitmap bitmap, std::string bitmapName)
    : owner(sectorCount + 1, 0), bitmap(std::move(bitmap)), bitmapName(std::move(bitmapName)) {}

// The number is an index into users, from which nothing is removed, so it stays valid.
uint32_t SectorUse::AddFile(std::size_t fileIndex, const std::string& path) {
  users.push_back({path, fileIndex});
  return static_cast<uint32_t>(users.size() - 1);
}

uint32_t SectorUse::AddStructure(std::string name) {
  users.push_back({std::move(name), noFile});
  return static_cast<uint32_t>(users.size() - 1);
}

// A file's entry must already be in listing.files at the index given to AddFile.
void SectorUse::AddFault(uint32_t user, DiskFault fault, DiskListing& listing) {
  User& who = users[user];
  if (who.fileIndex != noFile) return AddFileFault(listing.files[who.fileIndex], std::move(fault));
  // A structure is told once, whatever else meets it.
  if (who.crossLinked) return;
  who.crossLinked = true;
  fault.text = who.name + ": " + fault.text;
  listing.faults.push_back(std::move(fault));
}

// The sector must not exceed the sector count, as the slot is not range-checked. User 0 is stored
// as 1, since 0 means unclaimed.
SectorUse::Claim SectorUse::Take(uint32_t sector, uint32_t user, DiskListing& listing) {
  uint32_t& slot = owner[sector];
  if (slot == user + 1) return Claim::Loop;
  if (slot != 0) {
    const uint32_t other = slot - 1;
    const std::string number = Decimal(sector);
    AddFault(user, MakeFault(DiskFaultCode::CrossLink, {number, users[other].name}), listing);
    return Claim::CrossLink;
  }
  slot = user + 1;
  // Reached once a sector at most, as the slot is now filled, so no sector counts twice.
  // Structures' sectors are left out.
  if (users[user].fileIndex != noFile && bitmap.MarkedFree(sector)) ++markedFree;
  return Claim::Taken;
}

void SectorUse::AddBitmapWarning(DiskListing& listing) const {
  if (markedFree == 0) return;
  const std::string count = Decimal(markedFree) + (markedFree == 1 ? " sector" : " sectors");
  listing.warnings.push_back(MakeFault(DiskFaultCode::Bitmap, {bitmapName, count}));
}

}  // namespace disk
