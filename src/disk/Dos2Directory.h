#pragma once
// The directory and the sector chains of the DOS 2 family (Atari DOS 2.0S,
// 2.0D, 2.5 and MyDOS), which share them. A directory is 8 sectors of 8
// entries of 16 bytes (the first 128 bytes of a 256-byte sector): flags, the
// sector count and the first sector (low byte first), the name (8) and the
// extension (3). Each data sector ends in three bytes: the file number (bits
// 7-2) and bits 9-8 of the next sector, bits 7-0 of the next sector, and the
// number of data bytes used.

#include <cstdint>
#include <string>

#include "disk/DiskImage.h"
#include "disk/DiskListing.h"
#include "disk/SectorUse.h"

namespace disk {

inline constexpr uint32_t vtocSector = 360;
inline constexpr uint32_t directorySector = 361;
inline constexpr uint32_t directorySectors = 8;

// The members of the family, as the VTOC and the disk's size tell them; an
// image cut short keeps its file system when its VTOC is as DOS lays it out.
enum class Dos2Kind : uint8_t { None, AtariDos2, AtariDos25, MyDos };
Dos2Kind Dos2KindOf(const Image& image);

struct Dos2Rules {
  bool subdirectories = false;   // MyDOS: flag $10 marks a directory of 8 sectors
  bool wideLinks = false;        // MyDOS on a large disk: flag $04 marks 16-bit links without file numbers
  bool highSectorFiles = false;  // DOS 2.5: flags $03, without $40, mark a file in use, not one left open
};

// The sectors of the disk the image was taken from: more than the image holds
// when it was cut short, which the VTOC shows by the sectors it counts (told
// then in listing as a fault, unless the ATR header told it already).
uint32_t Dos2DiskSectors(const Image& image, DiskListing& listing);

// Lists the files of the directory at sectors 361-368 and, with
// subdirectories, of those below it, in directory order, depth first: the
// directories first, then the files' chains in step, so that a sector two
// chains reach goes to the one that reaches it first from its start; each
// chain reads the sectors its entry counts before any reads on past its count.
// diskSectors tells a link past the end of an image cut short from a bad one.
void ListDos2Files(const Image& image, const Dos2Rules& rules, uint32_t diskSectors, SectorUse& use,
                   DiskListing& listing);

}  // namespace disk
