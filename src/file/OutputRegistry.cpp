#include "file/OutputRegistry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <climits>

namespace file {

namespace {

// The word a refusal gives the file an output would land on. Only the source,
// the destination and the hints file have words of their own: every other
// output is a file the run writes, a destination too.
struct RefusalWord {
  FileRole role;
  std::string_view word;
};

constexpr std::array<RefusalWord, 8> refusalWords{{
    {FileRole::Source, "source"},
    {FileRole::Destination, "destination"},
    {FileRole::Hints, "hints"},
    {FileRole::LabelFile, "label"},
    {FileRole::Page, "page"},
    {FileRole::IncludeFile, "include"},
    {FileRole::BlockFile, "block"},
    {FileRole::ExtractDirectory, "destination"},
}};

constexpr bool OneRowEachInOrder() {
  for (std::size_t row = 0; row < refusalWords.size(); ++row) {
    if (static_cast<std::size_t>(refusalWords[row].role) != row) return false;
  }
  return refusalWords.back().role == FileRole::ExtractDirectory;
}
static_assert(OneRowEachInOrder(), "the words are looked up by role");

// The system gives up on a longer chain of links as a loop (ELOOP).
constexpr int maxLinks = 40;

// Where a write to a name lands.
struct Landing {
  FileId file;       // known when the name names a file now
  FileId directory;  // known when the directory it would be in exists
  std::string name;  // its name in that directory
};

// The directory part of a path: "." for a bare name, "/" for one at the root.
std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// What a write to name would create or replace: a link that points nowhere yet
// creates its target, so the links are followed to the last name.
Landing LandingOf(const char* name) {
  Landing landing{IdentifyPath(name), {}, {}};
  std::string path = name;
  for (int followed = 0;; ++followed) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) break;
    std::array<char, PATH_MAX> target;
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (followed == maxLinks || length <= 0 || static_cast<std::size_t>(length) == target.size()) return landing;
    const std::string_view to(target.data(), static_cast<std::size_t>(length));
    path = to.front() == '/' ? std::string(to) : DirectoryOf(path) + "/" + std::string(to);
  }
  const std::size_t slash = path.rfind('/');
  std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
  // A name that ends in "/", "." or ".." is a directory that exists, or
  // nothing a write could make: it is known by its identity alone.
  if (last.empty() || last == "." || last == "..") return landing;
  landing.directory = IdentifyPath(DirectoryOf(path).c_str());
  landing.name = std::move(last);
  return landing;
}

}  // namespace

void OutputRegistry::AddSource(const FileId& source) { sources.push_back(source); }

std::optional<FileRole> OutputRegistry::Claim(FileRole output, const char* name) {
  const Landing landing = LandingOf(name);
  for (const FileId& source : sources) {
    if (SameFile(landing.file, source)) return FileRole::Source;
  }
  const std::pair<dev_t, ino_t> file{landing.file.device, landing.file.inode};
  const std::tuple<dev_t, ino_t, std::string> place{landing.directory.device, landing.directory.inode, landing.name};
  if (landing.file.known) {
    if (const auto found = files.find(file); found != files.end()) return found->second;
  }
  if (landing.directory.known) {
    if (const auto found = places.find(place); found != places.end()) return found->second;
  }
  if (landing.file.known) files.emplace(file, output);
  if (landing.directory.known) places.emplace(place, output);
  return std::nullopt;
}

std::string RefusalText(FileRole overwritten, std::string_view name) {
  std::string text = "Refusing to overwrite the ";
  text += refusalWords[static_cast<std::size_t>(overwritten)].word;
  text += " file ";
  text += name;
  return text;
}

}  // namespace file
