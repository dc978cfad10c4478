// Adding one game's main line to the opening tree: the walk callback and the
// per-game state it keeps (current node, repetition list, comment position).
#pragma once

#include <cstdint>

struct game_rec;
struct opening_options;

// Starts a run with options (kept for book_callback until book_line_free):
// allocates the repetition list of book_ply_limit(options) boards (its
// contents describe the current line). 0, or -1 after "memory exhausted".
int book_line_init(const opening_options* options);

// Releases the repetition list and forgets the run's options.
void book_line_free();

// Starts a line for game g: the current node is book_root, the repetition
// list is empty and the comment read position is the start of g's comment
// data (none when it has none). g must stay alive while it is walked.
void book_line_start(const game_rec* g);

// Set by book_callback when a node could not be allocated ("memory exhausted").
extern int book_memory_short;

// Move mark of the move just played, read from the game's comment data: the
// move evaluation code of its entry gives 1 for "?" (2) and "??" (6), 2 for
// "!?" (3), 3 for "?!" (4), 0 otherwise. 0 also when the game has no comment
// data, the move has no annotation bit, or no entry starts at the read
// position. Every annotated move read moves the position on to the next entry,
// so it must be called for every move played, variations included.
int move_weight();

// The walk callback (walk_moves) that enters a game's main line into the tree,
// up to the move limit, a promotion, the ply limit or a repeated position,
// with a verbose line when the options' verbose is above 0.
// Results: 0 go on, 1 this game's line ends here, -1 out of memory.
int book_callback(int h);
