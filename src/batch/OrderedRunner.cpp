#include "batch/OrderedRunner.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace batch {
namespace {

struct Slot {
  CollectionEntry item;  // an item of the stream
  Job job;               // or a piece of following work
  FileReport result;
  bool done = false;
};

// The items of one level, the stream or the work that follows a result.
// Item n lives in slot n modulo the window from the moment it is taken until
// its result is handed on.
struct Level {
  explicit Level(std::size_t window, std::unique_ptr<FollowingWork> work = nullptr)
      : slots(window), work(std::move(work)) {}
  Slot& SlotOf(uint64_t number) { return slots[number % slots.size()]; }

  std::vector<Slot> slots;
  std::unique_ptr<FollowingWork> work;  // empty for the stream
  bool more = true;                     // items not yet taken
  std::size_t bytes = 0;                // held by the pieces in flight
  uint64_t added = 0;                   // items taken
  uint64_t claimed = 0;                 // items a thread has started on
  uint64_t emitted = 0;                 // results handed on
};

// Items go out and results come back a few at a time: a small file costs
// less to check than waking a thread for it. The calling thread hands out the
// items of the deepest level and hands on its results; the threads take the
// items of any level, the outer first, whose rest waits meanwhile.
class Window {
 public:
  Window(unsigned jobs, const RunnerCalls& calls) : calls(calls), jobs(jobs), window(itemsPerThread * jobs) {}

  void Work() {
    std::vector<FileReport> results;
    std::unique_lock lock(mutex);
    for (;;) {
      Level* level = nullptr;
      workReady.wait(lock, [&] { return (level = Claimable()) != nullptr || finished; });
      if (level == nullptr) return;
      // A fair share of what is waiting, so that no thread sits idle.
      const uint64_t first = level->claimed;
      const uint64_t count = std::clamp<uint64_t>((level->added - level->claimed) / jobs, 1, itemsPerClaim);
      level->claimed += count;
      lock.unlock();
      results.clear();
      for (uint64_t number = first; number < first + count; ++number) results.push_back(Run(level->SlotOf(number)));
      lock.lock();
      for (uint64_t number = first; number < first + count; ++number) {
        level->SlotOf(number).result = std::move(results[number - first]);
        level->SlotOf(number).done = true;
      }
      if (level == levels.back().get() && first <= level->emitted && level->emitted < first + count) {
        resultReady.notify_one();
      }
    }
  }

  void Feed() {
    std::vector<FileReport> ready;
    std::unique_lock lock(mutex);
    levels.push_back(std::make_unique<Level>(window));
    for (;;) {
      Level& level = *levels.back();
      Fill(level, lock);
      if (level.emitted == level.added) {
        if (level.more) continue;
        if (levels.size() == 1) break;
        levels.pop_back();
        continue;
      }
      resultReady.wait(lock, [&] { return level.SlotOf(level.emitted).done; });
      while (level.emitted < level.added && level.SlotOf(level.emitted).done) {
        Slot& slot = level.SlotOf(level.emitted++);
        ready.push_back(std::move(slot.result));
        level.bytes -= slot.job.bytes;
        slot = Slot{};
        // The work that follows a result comes before the results after it.
        if (ready.back().then) break;
      }
      lock.unlock();
      for (const FileReport& result : ready) calls.emit(result);
      std::unique_ptr<FollowingWork> following = std::move(ready.back().then);
      ready.clear();
      lock.lock();
      if (following) levels.push_back(std::make_unique<Level>(window, std::move(following)));
    }
    finished = true;
    workReady.notify_all();
  }

 private:
  // The outermost level with items that no thread has started on.
  Level* Claimable() {
    for (const std::unique_ptr<Level>& level : levels) {
      if (level->claimed < level->added) return level.get();
    }
    return nullptr;
  }

  FileReport Run(Slot& slot) { return slot.job.run ? slot.job.run() : calls.work(slot.item); }

  // Fills the window outside the lock once half of it is free. The stream's
  // items are handed out at once: each wake-up of the threads then brings
  // them plenty of work. Only with nothing in flight does the fill wait for
  // an item of the stream, so that the results of a slow stream go out as
  // they are done. A piece of following work, which costs its reading (the
  // unpacking of members), goes out as soon as it is read.
  void Fill(Level& level, std::unique_lock<std::mutex>& lock) {
    const uint64_t room = level.slots.size() - (level.added - level.emitted);
    if (!level.more || room < level.slots.size() / 2 || level.bytes >= followingBytesInFlight) return;
    if (level.work) {
      FillWithFollowing(level, room, lock);
      return;
    }
    const bool idle = level.added == level.emitted;
    lock.unlock();
    items.clear();
    CollectionEntry item;
    const auto takeNext = [&] { return (idle && items.empty()) || !calls.ready || calls.ready(); };
    while (items.size() < room && takeNext() && (level.more = calls.next(item))) items.push_back(std::move(item));
    lock.lock();
    for (CollectionEntry& entry : items) {
      Slot& slot = level.SlotOf(level.added++);
      slot.item = std::move(entry);
      slot.done = false;
    }
    Wake(items.size());
  }

  // Pieces of following work go out as soon as a few of them, or one that
  // holds a member of some size, are read.
  void FillWithFollowing(Level& level, uint64_t room, std::unique_lock<std::mutex>& lock) {
    std::vector<Job> fresh;
    std::size_t freshBytes = 0;
    const auto handOut = [&] {
      lock.lock();
      for (Job& job : fresh) {
        Slot& slot = level.SlotOf(level.added++);
        slot.job = std::move(job);
        slot.done = false;
      }
      level.bytes += freshBytes;
      Wake(fresh.size());
      fresh.clear();
      freshBytes = 0;
    };
    std::size_t bytes = level.bytes;
    lock.unlock();
    Job job;
    for (uint64_t taken = 0; taken < room && (taken == 0 || bytes < followingBytesInFlight); ++taken) {
      if (!(level.more = level.work->Next(job))) break;
      bytes += job.bytes;
      freshBytes += job.bytes;
      fresh.push_back(std::move(job));
      if (fresh.size() >= std::max(1u, jobs / 2) || freshBytes >= pieceBytesToHandOut) {
        handOut();
        lock.unlock();
      }
    }
    handOut();
  }

  // As many threads as the new items keep busy.
  void Wake(std::size_t count) {
    const std::size_t threads = (count + itemsPerClaim - 1) / itemsPerClaim;
    if (threads >= jobs) {
      workReady.notify_all();
      return;
    }
    for (std::size_t thread = 0; thread < threads; ++thread) workReady.notify_one();
  }

  // The most items a thread takes at once.
  static constexpr uint64_t itemsPerClaim = 16;
  // Following work read up to this many bytes goes out at once.
  static constexpr std::size_t pieceBytesToHandOut = std::size_t{64} << 10;

  const RunnerCalls& calls;
  const unsigned jobs;
  const std::size_t window;
  std::vector<std::unique_ptr<Level>> levels;  // the stream first, the deepest level last
  std::vector<CollectionEntry> items;          // taken from the stream, for the calling thread only
  std::mutex mutex;
  std::condition_variable workReady;
  std::condition_variable resultReady;
  bool finished = false;
};

// One job: the following work of a result right after it, depth first.
void EmitWithFollowing(const RunnerCalls& calls, FileReport result) {
  calls.emit(result);
  if (!result.then) return;
  const std::unique_ptr<FollowingWork> following = std::move(result.then);
  Job job;
  while (following->Next(job)) EmitWithFollowing(calls, job.run());
}

}  // namespace

void RunInOrder(unsigned jobs, const RunnerCalls& calls) {
  if (jobs <= 1) {
    CollectionEntry item;
    while (calls.next(item)) EmitWithFollowing(calls, calls.work(item));
    return;
  }
  Window window(jobs, calls);
  std::vector<std::jthread> threads;
  for (unsigned thread = 0; thread < jobs; ++thread) threads.emplace_back([&] { window.Work(); });
  window.Feed();
}

}  // namespace batch
