/*
 * Tests run_ordered_work on a sequence whose work squares each number. The checks are that each
 * item is given once, in order, with its square; that no more items are in flight than there are
 * slots; and that a non-zero give stops the run. squares keeps per-slot item and value arrays that
 * take, work and give share through the context pointer. in_flight counts items taken but not yet
 * given, and most_in_flight keeps its peak.
 */
#include "rkbase/runtime/ordered_work.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace {

// A sequence of count numbers 0, 1, ...; the work squares them.
struct squares {
  int count = 0;
  int stop_at = -1;  // give returns 7 at this item
  std::vector<long> slot_value;
  std::vector<int> slot_item;
  // A plain int is enough because only take writes it, and takes never run at the same time.
  int next = 0;
  // This is atomic because take runs on worker threads while give runs on the calling thread.
  std::atomic<int> in_flight{0};  // taken and not yet given
  std::atomic<int> most_in_flight{0};
  std::vector<long> given;  // written by the giving thread only
  std::vector<int> given_items;

  static int take(void* context, int slot) {
    auto& s = *static_cast<squares*>(context);
    if (s.next == s.count) return 0;
    s.slot_item[static_cast<std::size_t>(slot)] = s.next++;
    const int now = ++s.in_flight;
    // Raises most_in_flight to now unless a higher value is already stored; on failure,
    // compare_exchange_weak reloads m and the test is repeated.
    for (int m = s.most_in_flight; now > m && !s.most_in_flight.compare_exchange_weak(m, now);) {
    }
    return 1;
  }
  static void work(void* context, int slot) {
    auto& s = *static_cast<squares*>(context);
    const long n = s.slot_item[static_cast<std::size_t>(slot)];
    s.slot_value[static_cast<std::size_t>(slot)] = n * n;
  }
  static int give(void* context, int slot) {
    auto& s = *static_cast<squares*>(context);
    --s.in_flight;
    const int item = s.slot_item[static_cast<std::size_t>(slot)];
    s.given.push_back(s.slot_value[static_cast<std::size_t>(slot)]);
    s.given_items.push_back(item);
    return item == s.stop_at ? 7 : 0;
  }

  int run(int threads, int slots) {
    slot_value.assign(static_cast<std::size_t>(slots), 0);
    // -1 marks a slot that has not yet held an item.
    slot_item.assign(static_cast<std::size_t>(slots), -1);
    ordered_work steps;
    steps.context = this;
    steps.take = take;
    steps.work = work;
    steps.give = give;
    return run_ordered_work(steps, threads, slots);
  }
};

TEST(OrderedWork, EveryItemGivenOnceInOrderWithinTheSlots) {
  struct shape {
    int count, threads, slots;
  };
  // The shapes cover an empty sequence, more threads than items, a single slot, and more slots
  // than threads.
  for (const shape& c : {shape{0, 1, 1}, shape{1, 4, 4}, shape{5, 1, 1}, shape{300, 1, 3},
                         shape{300, 4, 4}, shape{1000, 8, 32}, shape{200, 64, 64}}) {
    squares s;
    s.count = c.count;
    EXPECT_EQ(s.run(c.threads, c.slots), 0);
    ASSERT_EQ(s.given.size(), static_cast<std::size_t>(c.count)) << c.threads << " " << c.slots;
    for (int i = 0; i < c.count; ++i) {
      EXPECT_EQ(s.given_items[static_cast<std::size_t>(i)], i);
      EXPECT_EQ(s.given[static_cast<std::size_t>(i)], static_cast<long>(i) * i);
    }
    EXPECT_LE(s.most_in_flight, c.slots);
    EXPECT_EQ(s.in_flight, 0);
  }
}

TEST(OrderedWork, GiveStopsTheRun) {
  for (int threads : {1, 3, 8}) {
    squares s;
    s.count = 1000;
    s.stop_at = 40;
    // Twice the threads satisfies slots >= threads. give returns 7 at item 40, and the run returns
    // that value.
    EXPECT_EQ(s.run(threads, threads * 2), 7);
    // Nothing after the item that stopped it was given, and at most the slots'
    // worth was taken beyond it.
    ASSERT_EQ(s.given_items.size(), 41u);
    EXPECT_EQ(s.given_items.back(), 40);
    // next counts takes. Items 0..40 were given, and at most one slot's worth per slot was taken
    // beyond them.
    EXPECT_LE(s.next, 41 + threads * 2);
  }
}

}  // namespace
