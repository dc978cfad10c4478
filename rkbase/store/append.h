// Appending games to a database: every program that adds games goes through
// here, so that a game lands where the index says the next game goes and the
// count is raised only over games written whole.
#pragma once

#include <cstdint>

struct game_db;
struct game_rec;

// Puts the games file where the next game goes: index_append_offset, which
// refuses an end entry that lies inside the last game. *offset (when offset is
// not null) gets that position.
// 0, or -1 after index_append_offset's message ("index file \"%s\" is damaged",
// or the read message of an index entry) or file_seek's. Writes nothing.
int db_append_begin(game_db* db, uint32_t* offset);

// When db_append_game writes the count.
enum class append_count {
  each_game,  // after every game: each game belongs to the database once written
  by_caller,  // never: the caller writes it (index_write_count) after its last game
};

// Appends g as game db->count + 1 (g->number is set to that) at the games
// file's position, which must be where the next game goes: db_append_begin puts
// it there, and every db_append_game leaves it there for the next one, also when
// it fails. Writes the game with game_write, adds 1 to db->count and, with
// append_count::each_game, writes the count with index_write_count.
// 0 on success; -1 after the message of game_write or index_write_count. On
// failure db->count is as before and the games file is back where this game
// began; an index entry written past the count describes nothing, and the next
// game appended replaces it and the bytes.
// REQUIRES: g->moves and g->comments hold moves_len and comments_len bytes.
int db_append_game(game_db* db, game_rec* g, append_count when);
