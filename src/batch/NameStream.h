#pragma once
// The names of a collection as they come on a stream (standard input), so
// that a slow producer such as find over a slow disk is checked as it goes:
// each name is given once its separator has come (or the stream has ended).
// Names are separated by NUL bytes (find -print0) or one a line; empty names
// are skipped. The separator is known from the first one that comes: a NUL
// among the bytes read by then makes the list NUL-separated, else it is one a
// line. A list whose first name holds a line end is told apart only when the
// NUL comes with it; forceNul (-0) takes NUL-separated names whatever comes.

#include <cstddef>
#include <string>

namespace batch {

class NameStream {
 public:
  NameStream(int descriptor, bool forceNul)
      : descriptor(descriptor), separator(forceNul ? Separator::Nul : Separator::Unknown) {}

  // The next name; false at the end of the stream or after a failed read.
  bool Next(std::string& name);
  // Whether Next gives its answer without waiting for the stream: reads what
  // has come so far without blocking.
  bool Ready();
  // Why a read failed; empty when none did.
  const std::string& Failure() const { return failure; }
  // Whether a name has come before the stream ended or failed.
  bool AnyName() const { return anyName; }

 private:
  enum class Separator { Unknown, Nul, Line };

  // Reads more of the stream into pending; false when it ended or failed.
  bool Read();
  // Sets the separator once the first one has come.
  void Decide();
  // Where the next name that is not empty ends in pending (at its separator),
  // past leading separators; npos when it has not ended yet.
  std::size_t NextNameEnd();

  int descriptor;
  std::string pending;
  std::size_t start = 0;  // pending before start has been given out
  Separator separator;
  bool ended = false;
  bool anyName = false;
  std::string failure;
};

}  // namespace batch
