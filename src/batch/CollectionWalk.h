#pragma once
// The files of a collection, in a fixed order: the sources in the order given,
// each directory walked recursively with its entries in byte order of their
// names, a subdirectory's files where its name sorts. Only regular files are
// taken; a symbolic link to a file is followed, one to a directory is not.
// A source named by the user is followed wherever it points.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace batch {

struct CollectionEntry {
  std::string name;
  std::string unreadable;  // not empty: the reason this file or directory cannot be read
};

class CollectionWalk {
 public:
  explicit CollectionWalk(std::vector<std::string> sources);
  // The sources as they come: nextSource gives one, false after the last;
  // sourceReady tells whether it would give its answer without waiting.
  CollectionWalk(std::function<bool(std::string&)> nextSource, std::function<bool()> sourceReady)
      : nextSource(std::move(nextSource)), sourceReady(std::move(sourceReady)) {}
  // The next file, or a name that could not be read; false after the last.
  bool Next(CollectionEntry& entry);
  // Whether Next gives its answer without waiting for the next source.
  bool Ready() const;
  // The entries of directories left out so far: FIFOs, devices, sockets and
  // links to directories.
  uint64_t Skipped() const { return skipped; }

 private:
  struct Entry {
    std::string name;
    unsigned char type;  // as readdir tells it, DT_UNKNOWN when it does not
    bool operator<(const Entry& other) const { return name < other.name; }
  };
  struct Directory {
    std::string path;
    std::vector<Entry> entries;  // sorted by name
    std::size_t next = 0;
  };
  // Opens a directory for the walk; false, with the reason, when it cannot be listed.
  bool Enter(const std::string& path, std::string& reason);

  std::function<bool(std::string&)> nextSource;
  std::function<bool()> sourceReady;  // empty: the sources are all at hand
  uint64_t skipped = 0;
  std::vector<Directory> open;  // the directories being walked, innermost last
};

}  // namespace batch
