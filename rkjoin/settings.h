// The merger's run settings, filled once from the command line, and the run
// that holds the output database open from start to end.
#pragma once

#include <cstddef>
#include <cstdint>

struct game_db;
struct log_sink;

struct join_options {
  int quiet = 0;                // "-q": no banner, "creating database", "merging" or progress
  bool fast = true;             // raw copy of the games file; false ("-s"): game by game
  uint32_t first = 1;           // "-r": first game of each source (slow merge only)
  uint32_t last = 4294967295u;  // "-r": last game of each source
};

// The fast merge copies the games file in blocks of this size through the
// run's buffer.
inline constexpr std::size_t join_block_size = 24576;

// One run of the merger. main opens the output and, for a fast merge,
// allocates the buffer; it releases both at the end.
struct join_run {
  log_sink* log = nullptr;  // where the run prints
  const join_options* options = nullptr;
  const char* output_name = nullptr;  // "-o", extension cut off
  game_db* output = nullptr;          // the open output database
  uint8_t* buffer = nullptr;          // join_block_size bytes; null for a slow merge
};
