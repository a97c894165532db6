#include "batch/OrderedRunner.h"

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
// from the moment it is taken until its result is handed on.
class Window {
 public:
  Window(unsigned jobs, const RunnerCalls& calls) : calls(calls), slots(itemsPerThread * jobs) {}

  void Work() {
    std::unique_lock lock(mutex);
    for (;;) {
      workReady.wait(lock, [&] { return claimed < added || finished; });
      if (claimed == added) return;
      Slot& slot = SlotOf(claimed++);
      lock.unlock();
      FileReport result = calls.work(slot.item);
      lock.lock();
      slot.result = std::move(result);
      slot.done = true;
      if (&slot == &SlotOf(emitted)) resultReady.notify_one();
    }
  }

  void Feed() {
    std::unique_lock lock(mutex);
    bool more = true;
    for (;;) {
      while (more && added - emitted < slots.size()) {
        lock.unlock();
        CollectionEntry item;
        more = calls.next(item);
        lock.lock();
        if (!more) break;
        Slot& slot = SlotOf(added++);
        slot.item = std::move(item);
        slot.done = false;
        workReady.notify_one();
      }
      if (emitted == added) break;
      resultReady.wait(lock, [&] { return SlotOf(emitted).done; });
      Slot& slot = SlotOf(emitted++);
      const FileReport result = std::move(slot.result);
      slot.item = {};
      lock.unlock();
      calls.emit(result);
      lock.lock();
    }
    finished = true;
    workReady.notify_all();
  }

 private:
  Slot& SlotOf(uint64_t number) { return slots[number % slots.size()]; }

  const RunnerCalls& calls;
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
