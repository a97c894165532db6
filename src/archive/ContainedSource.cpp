/*
 * Finds the bytes that a name stands for inside a disk image or an archive, and words a hint for a
 * file that is itself such a container. The disk lookup goes first, and archives are tried only
 * when it does not claim the name; both results are moved into the same ContainedSource.
 */
#include "archive/ContainedSource.h"

#include <utility>

#include "archive/ArchiveReader.h"
#include "disk/DiskSource.h"
#include "text/ShellWord.h"

namespace archives {

ContainedSource ReadContainedSource(const std::string& name, Stored stored) {
  ContainedSource source;
  disk::SourceOnDisk onDisk = disk::ResolveSource(name);
  // A claimed name ends the search even if reading it failed: the reason goes back with it.
  if (onDisk.named) {
    source.named = true;
    source.reason = std::move(onDisk.reason);
    source.bytes = std::move(onDisk.bytes);
    // Copied before the next line moves the string away.
    source.file = onDisk.image;
    source.container = std::move(onDisk.image);
    source.path = std::move(onDisk.path);
    source.onDisk = true;
    source.locked = onDisk.locked;
    source.sectors = onDisk.sectors;
    source.faults = std::move(onDisk.faults);
    return source;
  }
  MemberSource member = ReadMemberSource(name, stored);
  if (!member.named) return source;
  source.named = true;
  source.reason = std::move(member.error);
  source.bytes = std::move(member.bytes);
  source.file = member.archive;
  source.container = std::move(member.archive);
  // Must run before within is moved: archive a.zip with the step b.zip gives both names joined by
  // the separator.
  for (const std::string& step : member.within) source.container += memberSeparator + step;
  source.within = std::move(member.within);
  source.path = std::move(member.inner);
  source.onDisk = member.onDisk;
  source.locked = member.locked;
  source.sectors = member.sectors;
  source.faults = std::move(member.faults);
  return source;
}

std::string ContainerHint(std::string_view name, std::span<const uint8_t> bytes) {
  std::string hint = disk::BareImageHint(name, bytes);
  // The archive is opened only when the disk hint is empty; a compressed single file gets no hint
  // here.
  if (hint.empty() && ArchiveReader(bytes).What() == Container::Archive) {
    hint = std::string(name) + " is an archive: \"Tolvane -batch " + text::ShellWord(name) + "\" checks its members\n";
  }
  return hint;
}

}  // namespace archives
