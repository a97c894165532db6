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
  CollectionEntry item;
  FileReport result;
  bool done = false;
};

// Items are numbered as they come; item n lives in slot n modulo the window
// from the moment it is taken until its result is handed on. Items go out and
// results come back a few at a time: a small file costs less to check than
// waking a thread for it.
class Window {
 public:
  Window(unsigned jobs, const RunnerCalls& calls) : calls(calls), jobs(jobs), slots(itemsPerThread * jobs) {}

  void Work() {
    std::vector<FileReport> results;
    std::unique_lock lock(mutex);
    for (;;) {
      workReady.wait(lock, [&] { return claimed < added || finished; });
      if (claimed == added) return;
      // A fair share of what is waiting, so that no thread sits idle.
      const uint64_t first = claimed;
      const uint64_t count = std::clamp<uint64_t>((added - claimed) / jobs, 1, itemsPerClaim);
      claimed += count;
      lock.unlock();
      results.clear();
      for (uint64_t number = first; number < first + count; ++number) results.push_back(calls.work(SlotOf(number).item));
      lock.lock();
      for (uint64_t number = first; number < first + count; ++number) {
        SlotOf(number).result = std::move(results[number - first]);
        SlotOf(number).done = true;
      }
      if (first <= emitted && emitted < first + count) resultReady.notify_one();
    }
  }

  void Feed() {
    std::vector<CollectionEntry> fresh;
    std::vector<FileReport> ready;
    bool more = true;
    std::unique_lock lock(mutex);
    for (;;) {
      // Fill the window outside the lock once half of it is free, then hand
      // the items out at once: each wake-up of the threads then brings them
      // plenty of work. Only with nothing in flight does the fill wait for an
      // item, so that the results of a slow stream go out as they are done.
      const uint64_t room = slots.size() - (added - emitted);
      if (more && room >= slots.size() / 2) {
        const bool idle = added == emitted;
        lock.unlock();
        fresh.clear();
        CollectionEntry item;
        const auto takeNext = [&] { return (idle && fresh.empty()) || !calls.ready || calls.ready(); };
        while (fresh.size() < room && takeNext() && (more = calls.next(item))) fresh.push_back(std::move(item));
        lock.lock();
        for (CollectionEntry& entry : fresh) {
          Slot& slot = SlotOf(added++);
          slot.item = std::move(entry);
          slot.done = false;
        }
        Wake(fresh.size());
      }
      if (emitted == added) break;
      resultReady.wait(lock, [&] { return SlotOf(emitted).done; });
      while (emitted < added && SlotOf(emitted).done) {
        Slot& slot = SlotOf(emitted++);
        ready.push_back(std::move(slot.result));
        slot.item = {};
      }
      lock.unlock();
      for (const FileReport& result : ready) calls.emit(result);
      ready.clear();
      lock.lock();
    }
    finished = true;
    workReady.notify_all();
  }

 private:
  Slot& SlotOf(uint64_t number) { return slots[number % slots.size()]; }

  // As many threads as the new items keep busy.
  void Wake(std::size_t items) {
    const std::size_t threads = (items + itemsPerClaim - 1) / itemsPerClaim;
    if (threads >= jobs) {
      workReady.notify_all();
      return;
    }
    for (std::size_t thread = 0; thread < threads; ++thread) workReady.notify_one();
  }

  // The most items a thread takes at once.
  static constexpr uint64_t itemsPerClaim = 16;

  const RunnerCalls& calls;
  const unsigned jobs;
  std::vector<Slot> slots;
  std::mutex mutex;
  std::condition_variable workReady;
  std::condition_variable resultReady;
  uint64_t added = 0;    // items taken from the stream
  uint64_t claimed = 0;  // items a thread has started on
  uint64_t emitted = 0;  // results handed on
  bool finished = false;
};

}  // namespace

void RunInOrder(unsigned jobs, const RunnerCalls& calls) {
  if (jobs <= 1) {
    CollectionEntry item;
    while (calls.next(item)) calls.emit(calls.work(item));
    return;
  }
  Window window(jobs, calls);
  std::vector<std::jthread> threads;
  for (unsigned thread = 0; thread < jobs; ++thread) threads.emplace_back([&] { window.Work(); });
  window.Feed();
}

}  // namespace batch
