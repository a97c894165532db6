// The parallel runner hands results on in item order, whatever order the
// threads finish in, and keeps a bounded window of items in flight.

#include "batch/OrderedRunner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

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
          mostInFlight = std::max(mostInFlight, taken - emitted);
          return true;
        },
        .work = [](batch::CollectionEntry& entry) {
          // Later items often finish first.
          const int number = std::stoi(entry.name);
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
