// A sequence of items worked on by several threads and handed on in its own
// order: items are taken one at a time in order (reading a file), worked on at
// the same time by the worker threads (the costly part), and given to the
// calling thread one at a time in the order they were taken (writing the
// results). The caller owns a fixed number of slots, each holding one item in
// flight, so the memory in use does not grow with the length of the sequence.
#pragma once

// The three steps, called with context and the number of the slot (0 ..
// slots - 1) that holds the item. A slot is used by one step at a time: taken,
// then worked on, then given, then free for a later item.
struct ordered_work {
  void* context = nullptr;
  // Puts the next item of the sequence into the slot. Called on the worker
  // threads, never two calls at once, in sequence order. Returns 1 when an
  // item was taken, 0 at the end of the sequence (the slot then holds nothing).
  int (*take)(void* context, int slot) = nullptr;
  // Does the item's work. Called on a worker thread, at the same time as the
  // work on other slots and as take and give.
  void (*work)(void* context, int slot) = nullptr;
  // Hands the item on. Called on the thread that called run_ordered_work, one
  // item at a time, in the order the items were taken. Returns 0 to go on;
  // any other value stops the run: no later item is given, and no more are
  // taken once the takes under way have ended.
  int (*give)(void* context, int slot) = nullptr;
};

// Most threads run_ordered_work starts.
constexpr int ordered_work_max_threads = 64;

// Runs the sequence to its end (or until give stops it) with threads worker
// threads (1..ordered_work_max_threads) and slots slots (at least threads).
// When no thread can be started, the calling thread takes, works on and gives
// every item itself. Returns 0 after the last item was given, or give's
// non-zero result. Items taken but not given when give stops the run stay in
// their slots for the caller to release.
int run_ordered_work(const ordered_work& steps, int threads, int slots);
