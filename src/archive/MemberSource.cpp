#include "archive/MemberSource.h"

#include <sys/stat.h>

#include <cerrno>
#include <utility>

#include "archive/MemberName.h"
#include "file/OpenFailure.h"
#include "file/WholeFile.h"

namespace archives {
namespace {

MemberSource Refused(std::string why) { return {{}, std::move(why)}; }

std::string SizeText(std::size_t limit) {
  constexpr std::size_t mebibyte = std::size_t{1} << 20;
  return limit % mebibyte == 0 ? std::to_string(limit / mebibyte) + " MiB" : std::to_string(limit) + " bytes";
}

MemberSource Find(std::span<const uint8_t> bytes, std::string_view path, std::size_t limit, int depth);

// A file member's bytes, the file inside it when it is a compressed single file.
MemberSource Content(Member member, std::size_t limit) {
  ArchiveReader reader(member.bytes, limit);
  if (reader.What() != Container::Compressed) return {std::move(member.bytes), {}};
  Member inside;
  if (!reader.Next(inside)) return Refused("damaged compressed data: " + reader.Fault());
  if (inside.fault == MemberFault::TooLarge)
    return Refused("member is larger than " + SizeText(limit) + " uncompressed");
  if (inside.fault != MemberFault::None) return Refused("damaged compressed data: " + inside.damage);
  return {std::move(inside.bytes), {}};
}

MemberSource Taken(Member member, std::size_t limit) {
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
  return Content(std::move(member), limit);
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

MemberSource Find(std::span<const uint8_t> bytes, std::string_view path, std::size_t limit, int depth) {
  std::size_t inner = 0;  // the length of the longest file member that the path goes on past
  {
    ArchiveReader reader(bytes, limit);
    if (reader.What() != Container::Archive) return Refused(ArchiveRefusal(reader));
    Member member;
    while (reader.Next(member)) {
      if (member.path == path) return Taken(std::move(member), limit);
      if (member.kind == MemberKind::File && member.path.size() < path.size() && path.starts_with(member.path) &&
          path[member.path.size()] == memberSeparator) {
        inner = std::max(inner, member.path.size());
      }
    }
    if (!reader.Fault().empty()) return Refused(ArchiveRefusal(reader));
  }
  if (inner == 0) return Refused("no such member");
  if (depth == nestingLimit) return Refused("archives nested more than " + std::to_string(nestingLimit) + " deep");
  ArchiveReader reader(bytes, limit);
  Member member;
  while (reader.Next(member)) {
    if (member.kind != MemberKind::File || member.path != path.substr(0, inner)) continue;
    MemberSource outer = Taken(std::move(member), limit);
    if (!outer.error.empty()) return outer;
    return Find(outer.bytes, path.substr(inner + 1), limit, depth + 1);
  }
  return Refused("no such member");
}

}  // namespace

MemberSource FindMember(std::span<const uint8_t> archive, std::string_view path, std::size_t limit) {
  return Find(archive, path, limit, 1);
}

MemberSource ReadMemberSource(const std::string& name) {
  for (std::size_t end = name.rfind(memberSeparator); end != std::string::npos && end > 0;
       end = name.rfind(memberSeparator, end - 1)) {
    const std::string file = name.substr(0, end);
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
    MemberSource source;
    if (!ReadWholeFile(file.c_str(), source.bytes, source.error)) return source;
    return FindMember(source.bytes, std::string_view(name).substr(end + 1));
  }
  return Refused(SystemReason(ENOENT));
}

}  // namespace archives
