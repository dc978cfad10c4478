// The merger's run settings, filled once from the command line, and the output
// database that stays open for the whole run.
#pragma once

#include <cstddef>
#include <cstdint>

struct game_db;

extern int join_quiet;                // "-q": no banner, "creating database", "merging" or progress
extern int join_fast;                 // 1: raw copy of the games file; 0 ("-s"): game by game
extern uint32_t join_first;           // "-r": first game of each source (slow merge only)
extern uint32_t join_last;            // "-r": last game of each source (4294967295 when not given)
extern const char* join_output_name;  // "-o", extension cut off
extern game_db* join_output;          // the open output database

// The fast merge copies the games file in blocks of this size through
// join_buffer, which main allocates once for the run.
inline constexpr std::size_t join_block_size = 24576;
extern uint8_t* join_buffer;
