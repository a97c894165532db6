#pragma once
// One member of an archive as the source of a run: pack.zip!games/jumpman.xex,
// or through nested archives, pack.zip!inner.7z!x.xex. A member that is a
// compressed single file (game.xex.gz) is the file inside it, as in -batch.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "archive/ArchiveReader.h"

namespace archives {

struct MemberSource {
  std::vector<uint8_t> bytes;
  // Not empty: why there are no bytes, in words that follow the name as the
  // reasons of OpenFailureText do ("no such member", "member is encrypted", ...).
  std::string error;
};

// The member at path of the archive held in bytes. The path is matched byte
// for byte, the first member of that path in archive order; a path that
// matches no member but goes on past one that is a file ("inner.zip!x.xex")
// is looked up in that member, the longest such, up to nestingLimit deep.
MemberSource FindMember(std::span<const uint8_t> archive, std::string_view path, std::size_t limit = memberLimit);

// For a source named FILE!PATH when no file has the whole name: FILE is the
// longest part of the name in front of a "!" that is a regular file, read
// whole, and PATH is looked up in it with FindMember. With no such file, the
// reason is that of a file that does not exist.
MemberSource ReadMemberSource(const std::string& name);

}  // namespace archives
