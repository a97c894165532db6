#pragma once
// The names of a collection as they come on a stream (standard input), so
// that a slow producer such as find over a slow disk is checked as it goes:
// separated by NUL bytes when the list holds any (find -print0), else one a
// line; empty names are skipped. A list of NUL-separated names has its first
// NUL within the first name, so the separator is known once a NUL or more
// than the longest path has come.

#include <string>

namespace batch {

class NameStream {
 public:
  explicit NameStream(int descriptor) : descriptor(descriptor) {}

  // The next name; false at the end of the stream or after a failed read.
  bool Next(std::string& name);
  // Why a read failed; empty when none did.
  const std::string& Failure() const { return failure; }
  // Whether a name has come before the stream ended or failed.
  bool AnyName() const { return anyName; }

 private:
  enum class Separator { Unknown, Nul, Line };

  // Reads more of the stream into pending; false when it ended or failed.
  bool Read();

  int descriptor;
  std::string pending;
  Separator separator = Separator::Unknown;
  bool ended = false;
  bool anyName = false;
  std::string failure;
};

}  // namespace batch
