// Replays a game's move data on the current board, main line and variations
// in stored order, calling back after each move and at each variation start
// and end. Also the duplicate finder's comparison of two main lines.
#pragma once

#include <cstdint>

struct game_rec;

// Called with the ply of the move just played (odd: White, even: Black), -1
// at a variation start and -2 at a variation end. When called with a ply the
// move has been made on current_board, and move_list holds the start of the
// list it was taken from, up to that entry at least (gen_moves_prefix). A result other than 0 stops the
// walk, which then returns that result. The callback must leave current_board
// and ep_state as it found them.
using walk_callback = int (*)(int ply);

// Walker state, readable by a callback while a walk runs.
extern thread_local const game_rec* walk_game;  // the game being walked
extern thread_local int walk_pos;              // bytes of move data consumed so far
extern thread_local int walk_depth;            // 0 on the main line, n inside n nested variations
extern thread_local int walk_result;           // the last callback result
extern thread_local int last_move_annotated;   // 0x80 when the move just played has a comment entry, else 0

// Replays g's move data from its start_board, ep_file and start_ply, calling
// callback (may be null: then the data is only checked).
// Returns 0 when the data was walked to its end (variations still open at the
// end are not reported), -1 after reporting a defect ("game %lu (h=%d, v=%d):
// spurious variation-end marker" or "game %lu (h=%d, v=%d): move number (%d)
// out of range"), or the first non-zero callback result. current_board and
// ep_state are left as after the last move played on the line the walk ended in
// (lines still open at the end of the data are closed, restoring their parents).
// Not re-entrant.
int walk_moves(const game_rec* g, walk_callback callback);

// The next main-line move of the move data at *data with *remaining bytes left:
// variations standing at the current place are skipped. Returns the move's
// list position + 1 (annotation bit removed) and advances *data and
// *remaining past it; returns -1 when the data runs out (also while skipping).
int next_main_line_move(const uint8_t** data, int* remaining);

// 1 when the main lines of the two move data strings agree as far as the
// shorter one goes (so a prefix compares equal, as does a string that runs out
// inside a variation), else 0. REQUIRES: both lengths are at least 1.
int main_line_equal(const uint8_t* a, int a_len, const uint8_t* b, int b_len);
