// The worker pool on its own: every part of every job done exactly once,
// whoever calls and however many call at once, and the thread setting read
// as documented.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "threads/WorkerPool.h"

namespace {

using zentrelfx::WorkerPool;

struct Counts {
  std::vector<std::atomic<int>> done;
  explicit Counts(std::size_t parts) : done(parts) {}
  static void Count(void* context, std::size_t part) {
    static_cast<Counts*>(context)->done[part].fetch_add(1);
  }
  bool EachOnce() const {
    for (const auto& d : done) {
      if (d.load() != 1) return false;
    }
    return true;
  }
};

TEST(WorkerPool, EveryPartOnceForAnyPartCountAndPoolSize) {
  for (unsigned workers : {0u, 1u, 3u}) {
    WorkerPool pool(workers);
    for (std::size_t parts : {0u, 1u, 2u, 7u, 64u}) {
      Counts counts(parts);
      pool.Run(parts, Counts::Count, &counts);
      EXPECT_TRUE(counts.EachOnce()) << workers << " workers, " << parts << " parts";
    }
  }
}

// Callers on several threads at once, each with jobs of its own, as MLT's
// slice threads and several instances call the filter.
TEST(WorkerPool, ManyCallersAtOnce) {
  WorkerPool pool(2);
  constexpr int callers = 6;
  constexpr int jobs = 200;
  std::atomic<bool> go{false};
  std::vector<int> failures(callers, 0);
  std::vector<std::thread> threads;
  for (int c = 0; c < callers; ++c) {
    threads.emplace_back([&, c] {
      while (!go.load()) std::this_thread::yield();
      for (int j = 0; j < jobs; ++j) {
        Counts counts(static_cast<std::size_t>(1 + (c + j) % 17));
        pool.Run(counts.done.size(), Counts::Count, &counts);
        failures[c] += !counts.EachOnce();
      }
    });
  }
  go = true;
  for (std::thread& t : threads) t.join();
  for (int c = 0; c < callers; ++c) EXPECT_EQ(failures[c], 0) << "caller " << c;
}

// A part that writes its result where the caller reads it after Run: the
// caller sees every write (ThreadSanitizer checks the ordering too).
TEST(WorkerPool, ResultsAreVisibleToTheCallerAfterRun) {
  WorkerPool pool(3);
  std::vector<int> results(1000, 0);
  for (int round = 1; round <= 50; ++round) {
    struct Context {
      std::vector<int>* results;
      int round;
    } context{&results, round};
    pool.Run(
        results.size(),
        [](void* p, std::size_t part) {
          auto* c = static_cast<Context*>(p);
          (*c->results)[part] = c->round * 1000 + static_cast<int>(part);
        },
        &context);
    for (std::size_t i = 0; i < results.size(); ++i) {
      ASSERT_EQ(results[i], round * 1000 + static_cast<int>(i)) << "round " << round;
    }
  }
}

TEST(WorkerPool, ThreadSettingAsDocumented) {
  const struct {
    const char* setting;
    unsigned processors;
    unsigned threads;
    bool problem;
  } cases[] = {
      {nullptr, 2, 2, false},
      {"", 4, 4, false},
      {"0", 2, 2, false},
      {"1", 8, 1, false},
      {"3", 2, 3, false},
      {"256", 2, 256, false},
      {"257", 2, 2, true},
      {"-1", 2, 2, true},
      {"two", 2, 2, true},
      {"2x", 2, 2, true},
      {"99999999999999999999", 2, 2, true},
      {nullptr, 0, 1, false},  // the system could not say: the caller's thread alone
  };
  for (const auto& c : cases) {
    const char* problem = nullptr;
    const std::string what = c.setting != nullptr ? c.setting : "(unset)";
    EXPECT_EQ(zentrelfx::ThreadsFromSetting(c.setting, c.processors, problem), c.threads) << what;
    EXPECT_EQ(problem != nullptr, c.problem) << what;
  }
}

}  // namespace
