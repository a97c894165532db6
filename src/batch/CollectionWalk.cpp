/*
 * Flattens files and directory trees into one sequence that the caller pulls entry by entry. Next
 * keeps a stack of sorted directory listings: it advances the innermost, enters subdirectories as
 * it meets them, and asks for another source once the stack is empty. What cannot be read comes
 * out as an entry with a reason, and the walk goes on after it.
 */
#include "batch/CollectionWalk.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "file/OpenFailure.h"

namespace batch {
namespace {

// "games" and "games/" both give "games/a.xex", so a trailing slash on a source is not doubled.
std::string Join(const std::string& directory, const std::string& name) {
  return !directory.empty() && directory.back() == '/' ? directory + name : directory + "/" + name;
}

enum class Kind { File, Directory, Skipped, Unreadable };

// What a directory entry is to the walk: links are followed to files only.
// Most file systems tell regular files and directories in the listing.
Kind EntryKind(const std::string& path, unsigned char type, std::string& reason) {
  if (type == DT_REG) return Kind::File;
  if (type == DT_DIR) return Kind::Directory;
  // Links and entries of unknown type need a closer look below; the rest, such as FIFOs and
  // sockets, are settled without a system call.
  if (type != DT_LNK && type != DT_UNKNOWN) return Kind::Skipped;
  struct stat status {};
  // With lstat a link shows as a link, so that one to a directory is not entered, which could send
  // the walk round in a loop.
  if (::lstat(path.c_str(), &status) != 0) {
    reason = file::SystemReason(errno);
    return Kind::Unreadable;
  }
  if (S_ISREG(status.st_mode)) return Kind::File;
  if (S_ISDIR(status.st_mode)) return Kind::Directory;
  if (!S_ISLNK(status.st_mode)) return Kind::Skipped;
  // A link that leads nowhere is reported: it stands for a file that is missing.
  if (::stat(path.c_str(), &status) != 0) {
    reason = file::SystemReason(errno);
    return Kind::Unreadable;
  }
  return S_ISREG(status.st_mode) ? Kind::File : Kind::Skipped;
}

}  // namespace

// The list becomes a source function that hands out one name per call and keeps its place in next.
// sourceReady stays empty, as no source has to be waited for.
CollectionWalk::CollectionWalk(std::vector<std::string> sources)
    : nextSource([sources = std::move(sources), next = std::size_t{0}](std::string& source) mutable {
        if (next == sources.size()) return false;
        source = std::move(sources[next++]);
        return true;
      }) {}

bool CollectionWalk::Ready() const {
  for (const Directory& level : open) {
    if (level.next != level.entries.size()) return true;
  }
  // The emptiness test must come first, since calling an empty std::function throws.
  return !sourceReady || sourceReady();
}

bool CollectionWalk::Enter(const std::string& path, std::string& reason) {
  DIR* directory = ::opendir(path.c_str());
  if (directory == nullptr) {
    reason = file::SystemReason(errno);
    return false;
  }
  Directory level{path, {}, 0};
  // readdir returns null both at the end and on an error, and errno tells them apart, so it has to
  // be zero beforehand.
  errno = 0;
  while (const dirent* entry = ::readdir(directory)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") level.entries.push_back({std::string(name), entry->d_type});
  }
  // Saved before closedir, which may change errno.
  const int error = errno;
  ::closedir(directory);
  // A listing that broke off is dropped whole, so none of its entries are walked.
  if (error != 0) {
    reason = file::SystemReason(error);
    return false;
  }
  std::sort(level.entries.begin(), level.entries.end());
  open.push_back(std::move(level));
  return true;
}

bool CollectionWalk::Next(CollectionEntry& entry) {
  for (;;) {
    if (open.empty()) {
      std::string source;
      if (!nextSource(source)) return false;
      struct stat status {};
      if (::stat(source.c_str(), &status) != 0) {
        entry = {std::move(source), file::SystemReason(errno)};
        return true;
      }
      // A source that is no directory is handed out whatever its type; the sorting out of FIFOs
      // and devices applies to directory entries.
      if (!S_ISDIR(status.st_mode)) {
        entry = {std::move(source), {}};
        return true;
      }
      std::string reason;
      if (!Enter(source, reason)) {
        entry = {std::move(source), std::move(reason)};
        return true;
      }
      continue;
    }
    Directory& level = open.back();
    if (level.next == level.entries.size()) {
      open.pop_back();
      continue;
    }
    // The index moves on before a subdirectory is entered, so the walk resumes behind it later.
    // Enter may reallocate the stack, so level and next must not be used after that call.
    const Entry& next = level.entries[level.next++];
    std::string path = Join(level.path, next.name);
    std::string reason;
    switch (EntryKind(path, next.type, reason)) {
      case Kind::File:
        entry = {std::move(path), {}};
        return true;
      case Kind::Unreadable:
        entry = {std::move(path), std::move(reason)};
        return true;
      case Kind::Directory:
        // On success nothing is returned yet: the next turn of the loop starts on the new
        // innermost directory.
        if (!Enter(path, reason)) {
          entry = {std::move(path), std::move(reason)};
          return true;
        }
        break;
      case Kind::Skipped:
        ++skipped;
        break;
    }
  }
}

}  // namespace batch
