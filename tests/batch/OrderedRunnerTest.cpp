// The parallel runner hands results on in item order, whatever order the
// threads finish in, and keeps a bounded window of items in flight.

#include "batch/OrderedRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// One thread, two and eight are tried, since a single job has a stricter limit of its own. The
// callbacks next and emit share plain counters without a lock, so the runner must not call them at
// the same time; work touches nothing shared.
TEST(OrderedRunner, ResultsInItemOrderWithABoundedWindow) {
  for (const unsigned jobs : {1u, 2u, 8u}) {
    SCOPED_TRACE("jobs " + std::to_string(jobs));
    constexpr int items = 300;
    int taken = 0;
    int emitted = 0;
    int mostInFlight = 0;
    std::vector<std::string> results;
    batch::RunInOrder(jobs, {
        .next = [&](batch::CollectionEntry& entry) {
          if (taken == items) return false;
          entry = {std::to_string(taken++), {}};
          // Counted after taking, so the new item is included and one job peaks at 1.
          mostInFlight = std::max(mostInFlight, taken - emitted);
          return true;
        },
        .work = [](batch::CollectionEntry& entry) {
          // Later items often finish first.
          const int number = std::stoi(entry.name);
          // The wait is 0 to 600 microseconds: item 6 sleeps 600 and item 7 only 50, so 7 tends to
          // finish first.
          std::this_thread::sleep_for(std::chrono::microseconds((number * 7919) % 13 * 50));
          batch::FileReport report;
          report.text = entry.name;
          return report;
        },
        .emit = [&](const batch::FileReport& report) {
          ++emitted;
          results.push_back(report.text);
        },
    });
    // Stops the test on a wrong count, because the loop below indexes up to items.
    ASSERT_EQ(results.size(), static_cast<std::size_t>(items));
    for (int i = 0; i < items; ++i) EXPECT_EQ(results[static_cast<std::size_t>(i)], std::to_string(i));
    EXPECT_LE(mostInFlight, static_cast<int>(jobs == 1 ? 1 : batch::itemsPerThread * jobs));
  }
}

// Items from a stream that has nothing at hand: each result goes out before
// the runner waits for the next item.
TEST(OrderedRunner, ResultsGoOutBeforeItWaitsForTheNextItem) {
  for (const unsigned jobs : {1u, 2u, 8u}) {
    SCOPED_TRACE("jobs " + std::to_string(jobs));
    int taken = 0;
    int emitted = 0;
    batch::RunInOrder(jobs, {
        .next = [&](batch::CollectionEntry& entry) {
          EXPECT_EQ(taken, emitted);
          if (taken == 20) return false;
          entry = {std::to_string(taken++), {}};
          return true;
        },
        .work = [](batch::CollectionEntry&) { return batch::FileReport{}; },
        .emit = [&](const batch::FileReport&) { ++emitted; },
        .ready = [] { return false; },
    });
    EXPECT_EQ(emitted, 20);
  }
}

// Following work that counts as it is asked for: pieces named PREFIX.0,
// PREFIX.1, ..., each of which, when its number is in nested, brings work of
// its own named PREFIX.N.
class Counted : public batch::FollowingWork {
 public:
  struct Log {
    std::mutex mutex;
    std::set<std::thread::id> threads;  // that ran a piece
    int taken = 0;                      // pieces asked for
    int emitted = 0;                    // results handed on
    int mostInFlight = 0;
  };
  Counted(std::string prefix, int pieces, std::vector<int> nested, Log& log)
      : prefix(std::move(prefix)), pieces(pieces), nested(std::move(nested)), log(log) {}

  bool Next(batch::Job& job) override {
    if (next == pieces) return false;
    const int number = next++;
    ++log.taken;
    log.mostInFlight = std::max(log.mostInFlight, log.taken - log.emitted);
    const bool deeper = std::find(nested.begin(), nested.end(), number) != nested.end();
    job.bytes = 1;
    job.run = [name = prefix + "." + std::to_string(number), deeper, number, &log = log] {
      {
        const std::lock_guard lock(log.mutex);
        log.threads.insert(std::this_thread::get_id());
      }
      std::this_thread::sleep_for(std::chrono::microseconds(number % 7 * 100));
      batch::FileReport report;
      report.text = name + "\n";
      if (deeper) report.then = std::make_unique<Counted>(name, 3, std::vector<int>{}, log);
      return report;
    };
    return true;
  }

 private:
  std::string prefix;
  int pieces;
  std::vector<int> nested;
  int next = 0;
  Log& log;
};

// The work that follows a result goes out right after it, depth first, and
// before the next item's; it is shared among the threads, and asked for as
// the results go out, not all at once.
TEST(OrderedRunner, FollowingWorkComesAfterItsResultInTheThreads) {
  for (const unsigned jobs : {1u, 2u, 8u}) {
    SCOPED_TRACE("jobs " + std::to_string(jobs));
    Counted::Log log;
    constexpr int pieces = 2000;
    int taken = 0;
    std::string out;
    batch::RunInOrder(jobs, {
        .next = [&](batch::CollectionEntry& entry) {
          if (taken == 3) return false;
          entry = {std::to_string(taken++), {}};
          return true;
        },
        .work = [&](batch::CollectionEntry& entry) {
          batch::FileReport report;
          report.text = entry.name + "\n";
          // Item 1 is an archive of 2,000 members, two of them archives.
          if (entry.name == "1") report.then = std::make_unique<Counted>("1", pieces, std::vector<int>{5, 1999}, log);
          return report;
        },
        .emit = [&](const batch::FileReport& report) {
          out += report.text;
          if (report.text.find('.') != std::string::npos) ++log.emitted;
        },
    });
    std::string expected = "0\n1\n";
    for (int piece = 0; piece < pieces; ++piece) {
      expected += "1." + std::to_string(piece) + "\n";
      if (piece == 5 || piece == 1999) {
        for (int inner = 0; inner < 3; ++inner) expected += "1." + std::to_string(piece) + "." + std::to_string(inner) + "\n";
      }
    }
    expected += "2\n";
    EXPECT_EQ(out, expected);
    EXPECT_LE(log.mostInFlight, static_cast<int>(jobs == 1 ? 1 : batch::itemsPerThread * jobs));
    if (jobs == 8) {
      EXPECT_GT(log.threads.size(), 1u);
    }
  }
}

// A source that is empty from the start must still let the runner return, with threads waiting for
// work.
TEST(OrderedRunner, NoItems) {
  int emitted = 0;
  batch::RunInOrder(4, {
      .next = [](batch::CollectionEntry&) { return false; },
      .work = [](batch::CollectionEntry&) { return batch::FileReport{}; },
      .emit = [&](const batch::FileReport&) { ++emitted; },
  });
  EXPECT_EQ(emitted, 0);
}

}  // namespace
