/*
 * Resolves a name with separators to the bytes of one member, by recursion through nested archives
 * and disk images. ReadMemberSource finds the real file at the front of the name, and FindMember
 * starts Find on its bytes. Find either takes the member that matches or hands the rest of the
 * path to Within, which looks on a disk image or calls Find again one level deeper. Failures come
 * back as a MemberSource with an error text, and the levels passed through are gathered on the way
 * back out.
 */
#include "archive/MemberSource.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>

#include "archive/MemberName.h"
#include "disk/DiskWalk.h"
#include "file/OpenFailure.h"
#include "file/WholeFile.h"

namespace archives {
namespace {

MemberSource Refused(std::string why) {
  MemberSource source;
  source.named = true;
  source.error = std::move(why);
  return source;
}

MemberSource Found(std::vector<uint8_t> bytes) {
  MemberSource source;
  source.named = true;
  source.bytes = std::move(bytes);
  return source;
}

// A whole number of MiB is shown as such: 3 << 20 gives "3 MiB", while 1500 gives "1500 bytes".
std::string SizeText(std::size_t limit) {
  constexpr std::size_t mebibyte = std::size_t{1} << 20;
  return limit % mebibyte == 0 ? std::to_string(limit / mebibyte) + " MiB" : std::to_string(limit) + " bytes";
}

// held: the bytes of the archives around this one but the outermost.
MemberSource Find(std::span<const uint8_t> bytes, std::string_view path, std::size_t limit, int depth, std::size_t held,
                  Stored stored);

// A file member's bytes, the file inside it when it is a compressed single
// file and not asked for as stored.
MemberSource Content(Member member, std::size_t limit, Stored stored) {
  if (stored == Stored::AsStored) return Found(std::move(member.bytes));
  ArchiveReader reader(member.bytes, limit);
  // Data that is no compressed single file, a nested archive or disk image included, is handed on
  // as it is.
  if (reader.What() != Container::Compressed) return Found(std::move(member.bytes));
  Member inside;
  if (!reader.Next(inside)) return Refused("damaged compressed data: " + reader.Fault());
  // This limit applies to the unpacked size, hence the word "uncompressed", which sets it apart
  // from the refusal in Taken.
  if (inside.fault == MemberFault::TooLarge) return Refused("member is larger than " + SizeText(limit) + " uncompressed");
  if (inside.fault != MemberFault::None) return Refused("damaged compressed data: " + inside.damage);
  return Found(std::move(inside.bytes));
}

// Kind is tested before fault, so a directory or link is refused as what it is, whatever fault it
// carries. What passes both tests goes to Content for unpacking.
MemberSource Taken(Member member, std::size_t limit, Stored stored) {
  switch (member.kind) {
    case MemberKind::Directory:
      return Refused("member is a directory");
    case MemberKind::Link:
      return Refused("member is a link");
    case MemberKind::Device:
      return Refused("member is a device");
    case MemberKind::File:
      break;
  }
  switch (member.fault) {
    case MemberFault::Encrypted:
      return Refused("member is encrypted");
    case MemberFault::TooLarge:
      return Refused("member is larger than " + SizeText(limit));
    case MemberFault::Damaged:
      return Refused("damaged member: " + member.damage);
    case MemberFault::None:
      break;
  }
  return Content(std::move(member), limit, stored);
}

// The reason when the archive itself stops the search.
std::string ArchiveRefusal(const ArchiveReader& reader) {
  switch (reader.What()) {
    case Container::None:
      return "not an archive";
    case Container::Unreadable:
      return reader.Fault();
    case Container::Compressed:
      return "not an archive: a compressed single file";
    case Container::Archive:
      break;
  }
  return "damaged archive: " + reader.Fault();
}

// The file at path on a disk image, with the words of a file on a loose image.
MemberSource OnDisk(disk::Disk& disk, std::string_view path) {
  if (!disk.image.Readable()) {
    // The text of the first fault that makes the image unreadable becomes the reason. Lesser
    // faults are passed over here.
    for (const disk::DiskFault& fault : disk.image.faults) {
      if (disk::FaultRow(fault.code).scope == disk::FaultScope::Unreadable) return Refused(fault.text);
    }
  }
  for (disk::DiskFile& file : disk.listing.files) {
    if (file.path != path) continue;
    MemberSource source = Found(std::move(file.bytes));
    source.inner = path;
    source.onDisk = true;
    source.locked = file.locked;
    source.sectors = file.sectors;
    source.faults = std::move(file.faults);
    return source;
  }
  return Refused("no such file on the disk");
}

// The rest of the path in a member's bytes, which are a disk image or an archive.
MemberSource Within(std::span<const uint8_t> bytes, std::string_view name, std::string_view rest, std::size_t limit,
                    int depth, std::size_t held, Stored stored) {
  MemberSource source;
  // The disk test comes before the archive test, so an image is searched by its directory and does
  // not count against the nesting limits.
  if (std::optional<disk::Disk> disk = disk::ReadDisk(name, bytes)) {
    source = OnDisk(*disk, rest);
  } else if (ArchiveReader(bytes, limit).What() == Container::Archive &&
             (depth == nestingLimit || held + bytes.size() > nestedBytesLimit)) {
    return Refused("archives nested more than " + std::to_string(nestingLimit) + " deep or " +
                   SizeText(nestedBytesLimit) + " in all");
  } else {
    source = Find(bytes, rest, limit, depth + 1, held + bytes.size(), stored);
  }
  // Each level puts its name in front as the recursion returns: for "inner.7z!deep.zip!x.xex" the
  // list is first "deep.zip", then "inner.7z", "deep.zip". A deeper search that failed gets the
  // names too.
  source.within.insert(source.within.begin(), std::string(name));
  return source;
}

MemberSource Find(std::span<const uint8_t> bytes, std::string_view path, std::size_t limit, int depth, std::size_t held,
                  Stored stored) {
  // Zero means no such member was seen.
  std::size_t inner = 0;  // the length of the longest file member that the path goes on past
  {
    ArchiveReader reader(bytes, limit);
    if (reader.What() != Container::Archive) return Refused(ArchiveRefusal(reader));
    Member member;
    while (reader.Next(member)) {
      // An exact match ends the search at once, so it wins over any shorter member that the path
      // goes on past, and damage later in the archive does not matter to it.
      if (member.path == path) {
        MemberSource source = Taken(std::move(member), limit, stored);
        source.inner = path;
        return source;
      }
      // The separator must follow directly: for "a!b!c" both "a" and "a!b" qualify and the longer
      // is kept, while a member "a!" does not. The size test comes first so that the index stays
      // inside the path.
      if (member.kind == MemberKind::File && member.path.size() < path.size() && path.starts_with(member.path) &&
          path[member.path.size()] == memberSeparator) {
        inner = std::max(inner, member.path.size());
      }
    }
    // With no exact match before the damage, one might lie beyond it, so the search stops here
    // even if a member to go on in was seen.
    if (!reader.Fault().empty()) return Refused(ArchiveRefusal(reader));
  }
  if (inner == 0) return Refused("no such member");
  // The longest candidate is known after a full pass, and the reader goes forward through the
  // members, so a second reading fetches its bytes. The first reader is gone by now, closed with
  // its block.
  ArchiveReader reader(bytes, limit);
  Member member;
  while (reader.Next(member)) {
    if (member.kind != MemberKind::File || member.path != path.substr(0, inner)) continue;
    // A member on the way is unpacked even when the caller asked for AsStored, since that choice
    // concerns the last member of the path; it is passed on to Within unchanged.
    const MemberSource outer = Taken(std::move(member), limit, Stored::Unpacked);
    if (!outer.error.empty()) return outer;
    return Within(outer.bytes, path.substr(0, inner), path.substr(inner + 1), limit, depth, held, stored);
  }
  return Refused("no such member");
}

}  // namespace

MemberSource FindMember(std::span<const uint8_t> archive, std::string_view path, std::size_t limit, Stored stored) {
  return Find(archive, path, limit, 1, 0, stored);
}

MemberSource ReadMemberSource(const std::string& name, Stored stored) {
  // File names may hold the separator themselves, so each one is tried in turn as the end of the
  // file's name: "a!b.zip!x" tries "a", then "a!b.zip".
  for (std::size_t end = name.find(memberSeparator); end != std::string::npos;
       end = name.find(memberSeparator, end + 1)) {
    const std::string file = name.substr(0, end);
    struct stat status {};
    // Directories, devices and missing files are passed over without being opened, as is the empty
    // name in front of a leading separator.
    if (file.empty() || ::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
    std::vector<uint8_t> bytes;
    std::string reason;
    if (!file::ReadWholeFile(file.c_str(), bytes, reason)) continue;
    // A file that is no container lets the search go on to the next separator. Any other kind
    // settles the name, so a compressed single file or an unreadable container gives its own
    // reason.
    if (ArchiveReader(bytes).What() == Container::None) continue;
    MemberSource source = FindMember(bytes, std::string_view(name).substr(end + 1), memberLimit, stored);
    source.archive = file;
    source.path = name.substr(end + 1);
    return source;
  }
  // Here named stays false, which tells the caller that the name was not taken for a member,
  // unlike a refusal from FindMember.
  MemberSource none;
  none.error = file::SystemReason(ENOENT);
  return none;
}

}  // namespace archives
