// Where a game's comment on the game as a whole is kept in its comment data.
#pragma once

struct game_rec;

// Position of the leading comment mark (255) of the game comment: the entry
// left over when the comment data holds more entries than the move data has
// annotated moves; -1 when there is none. The game comment stands before the
// first move, and a game without moves can hold nothing else.
// REQUIRES: g->moves and g->comments hold moves_len and comments_len bytes
// (either may be null with its length 0).
int game_comment_entry(const game_rec* g);
