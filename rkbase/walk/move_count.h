// The number of moves of a game as the listing and the move-count search show
// it. The header holds it in one byte, saturated at move_count_saturated; the
// real count of a longer game is counted from its move data.
#pragma once

struct game_db;
struct game_rec;

// The moves of g's main line, counted as the import counts them: its plies,
// one more when a set-up game starts with Black to move, halved rounding up.
// REQUIRES: g's move data is read (game_read or game_read_body).
int main_line_move_count(const game_rec* g);

// For a game read at least with game_read_header: when its stored count is
// saturated, sets g->move_count to the real count, reading the move data
// first when the record lacks it (game_read_body, its messages silenced: a
// game whose move data cannot be read keeps its stored count). Any other
// game is left as it is.
void settle_move_count(game_db* db, game_rec* g);
