#pragma once
// Work on a stream of items in several threads, with the results handed on in
// the order of the items, whatever order the threads finish in. At most a
// window of itemsPerThread items a thread is in flight, so memory does not
// grow with the length of the stream (an item waiting or done is a name and
// its report; a thread takes a few at once and works on one at a time).
//
// A result may bring work of its own that follows it (the members of an
// archive): that work goes to the threads as the items do, and its results
// are handed on after the result that brought it and before the next item's,
// the items of a deeper level before those of the level that holds them.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "batch/CollectionWalk.h"
#include "batch/ReportTally.h"

namespace batch {

// The window, in items a thread: enough that the threads seldom wait for the
// calling thread to hand out work or take results, which costs more than
// checking a small file.
inline constexpr std::size_t itemsPerThread = 64;

// The bytes that the pieces of following work in flight at one level may
// hold at once, beyond the first: a few members of 64 MiB, or thousands of
// small ones.
inline constexpr std::size_t followingBytesInFlight = std::size_t{256} << 20;

struct FileReport;

// A piece of following work: it runs in any thread.
struct Job {
  std::function<FileReport()> run;
  std::size_t bytes = 0;  // what it holds until its result is handed on
};

// The work that follows a result, piece by piece, asked for in the calling thread.
class FollowingWork {
 public:
  virtual ~FollowingWork() = default;
  // The next piece; false after the last.
  virtual bool Next(Job& job) = 0;
};

// What the report keeps of a checked file, or of a disk image and the files on it.
struct FileReport {
  Tally tally;
  std::string text;    // its lines, or its JSON objects
  std::string errors;  // for standard error, after the text
  std::unique_ptr<FollowingWork> then;  // the work whose results follow this one's
};

struct RunnerCalls {
  std::function<bool(CollectionEntry&)> next;                  // the next item; false after the last
  std::function<FileReport(CollectionEntry&)> work;            // in any thread
  std::function<void(const FileReport&)> emit;                 // in the calling thread, in item order
  // Whether next gives its answer without waiting (items from a pipe): while
  // items are in flight, the results done are handed on rather than wait for
  // the next item. Empty: next never waits.
  std::function<bool()> ready = {};
};

// With one job everything runs in the calling thread.
void RunInOrder(unsigned jobs, const RunnerCalls& calls);

}  // namespace batch
