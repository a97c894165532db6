#pragma once
// One member of an archive as the source of a run: pack.zip!games/jumpman.xex,
// through nested archives pack.zip!inner.7z!x.xex, and a file on a disk image
// in an archive, pack.zip!disks/games.atr!JUMPMAN.COM. A member that is a
// compressed single file (game.xex.gz) is the file inside it, as in -batch,
// unless it is asked for as stored (the collection report unpacks it itself).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "archive/ArchiveReader.h"
#include "disk/DiskFaults.h"

namespace archives {

struct MemberSource {
  // The name names a member: the part in front of one of its "!" is a
  // regular file that is an archive, and the rest is the path in it
  // (ReadMemberSource only).
  bool named = false;
  std::string archive;
  std::string path;
  // Where it was found, as the collection report names it: the members
  // passed through on the way, outermost first ("inner.tgz", "deeper.zip"),
  // each an archive but the last, which may be a disk image; and the path of
  // the member in the last of them (or in the archive searched, when there
  // are none), or of the file on the image.
  std::vector<std::string> within;
  std::string inner;
  // A file on a disk image: what the directory says of it, and the faults of
  // its sectors (its bytes are what could be read).
  bool onDisk = false;
  bool locked = false;
  uint32_t sectors = 0;
  std::vector<disk::DiskFault> faults;
  std::vector<uint8_t> bytes;
  // Not empty: why there are no bytes, in words that follow the name as the
  // reasons of OpenFailureText do ("no such member", "member is encrypted", ...).
  std::string error;
};

// The member at path of the archive held in bytes. The path is matched byte
// for byte, the first member of that path in archive order. A path that
// matches no member but goes on past one that is a file ("inner.zip!x.xex")
// goes on in that member, the longest such: in the disk image, or in the
// archive, up to nestingLimit archives deep.
enum class Stored : bool { Unpacked, AsStored };  // a compressed single file: the file inside, or as stored
MemberSource FindMember(std::span<const uint8_t> archive, std::string_view path, std::size_t limit = memberLimit,
                        Stored stored = Stored::Unpacked);

// For a source named FILE!PATH when no file has the whole name: FILE is the
// part of the name in front of the first "!" that is a regular file and an
// archive, read whole, and PATH is looked up in it with FindMember. Without
// such a file, named is false and the reason is that of a missing file.
MemberSource ReadMemberSource(const std::string& name, Stored stored = Stored::Unpacked);

}  // namespace archives
