#include "rkbase/runtime/ordered_work.h"

#include <pthread.h>

#include <array>
#include <cassert>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

struct run_state {
  const ordered_work* steps;
  int slots;
  // Held by the worker that takes the next item, so that takes come one at a
  // time and in order.
  std::mutex take_turn;
  // Guards the counters and flags below; changed is signalled whenever one
  // of them changes.
  std::mutex lock;
  std::condition_variable changed;
  long next = 0;             // sequence number of the next item to take
  long given = 0;            // items handed on so far
  long end = -1;             // number of items once the sequence has ended, else -1
  bool stopped = false;      // give asked to stop
  std::vector<char> worked;  // per slot: its item's work is finished
};

void* worker(void* arg) {
  run_state& s = *static_cast<run_state*>(arg);
  for (;;) {
    std::unique_lock<std::mutex> turn(s.take_turn);
    long k = 0;
    {
      std::unique_lock<std::mutex> l(s.lock);
      // Item k goes into slot k % slots, free once item k - slots was given.
      s.changed.wait(l, [&] { return s.stopped || s.end >= 0 || s.next < s.given + s.slots; });
      if (s.stopped || s.end >= 0) return nullptr;
      k = s.next;
    }
    const int slot = static_cast<int>(k % s.slots);
    const int taken = s.steps->take(s.steps->context, slot);
    {
      std::lock_guard<std::mutex> l(s.lock);
      if (taken <= 0)
        s.end = k;
      else
        s.next = k + 1;
    }
    if (taken <= 0) {
      s.changed.notify_all();
      return nullptr;
    }
    turn.unlock();
    s.steps->work(s.steps->context, slot);
    {
      std::lock_guard<std::mutex> l(s.lock);
      s.worked[static_cast<std::size_t>(slot)] = 1;
    }
    s.changed.notify_all();
  }
}

int run_alone(const ordered_work& steps) {
  for (;;) {
    if (steps.take(steps.context, 0) <= 0) return 0;
    steps.work(steps.context, 0);
    if (int r = steps.give(steps.context, 0)) return r;
  }
}

}  // namespace

int run_ordered_work(const ordered_work& steps, int threads, int slots) {
  assert(threads >= 1 && threads <= ordered_work_max_threads && slots >= threads);
  run_state s;
  s.steps = &steps;
  s.slots = slots;
  s.worked.assign(static_cast<std::size_t>(slots), 0);

  std::array<pthread_t, ordered_work_max_threads> ids{};
  int started = 0;
  for (; started < threads; ++started)
    if (pthread_create(&ids[static_cast<std::size_t>(started)], nullptr, worker, &s) != 0) break;
  // With fewer threads than asked the run is only slower; with none, the
  // calling thread does it all.
  if (started == 0) return run_alone(steps);

  int result = 0;
  for (long k = 0;; ++k) {
    const auto slot = static_cast<std::size_t>(k % slots);
    {
      std::unique_lock<std::mutex> l(s.lock);
      s.changed.wait(l, [&] { return s.worked[slot] != 0 || (s.end >= 0 && k >= s.end); });
      if (s.worked[slot] == 0) break;
    }
    result = steps.give(steps.context, static_cast<int>(slot));
    {
      std::lock_guard<std::mutex> l(s.lock);
      s.worked[slot] = 0;
      s.given = k + 1;
      if (result != 0) s.stopped = true;
    }
    s.changed.notify_all();
    if (result != 0) break;
  }
  for (int i = 0; i < started; ++i) {
    // Fails only for a thread that is not joinable, which these all are.
    const int joined = pthread_join(ids[static_cast<std::size_t>(i)], nullptr);
    assert(joined == 0);
    (void)joined;
  }
  return result;
}
