// rk: reading and writing chess game databases of the classic ChessBase
// format (a games file NAME.cbf and an index file NAME.cbi).
//
// The public interface of the rkbase library, installed as <rk/rk.h>; it
// needs nothing but this header and the library (CMake: find_package(rk),
// target rk::rkbase; pkg-config: rk). Plain structs and free functions; every
// function that can fail returns 0 (or a count) on success and a negative
// number on failure, after printing one message on standard output.
// Threads: an open database is used by one thread at a time; each thread may
// use databases of its own at the same time as the others.
#pragma once

#include <cstddef>
#include <cstdint>

// An open database; only the library looks inside.
struct rk_db;

enum class rk_access : uint8_t {
  read_only,   // shared with other readers; the files are opened read-only
  read_write,  // for appending, by this process alone; created when neither file exists
};

// Opens database `name` ("games" for games.cbf and games.cbi; a ".cbf" or
// ".cbi" given by mistake is cut off; the files are found whatever the letter
// case of their names). Null after a message when the files cannot be opened
// (or, for writing, created), when another program holds the database as it
// would need it, or when the index is damaged.
rk_db* rk_open(const char* name, rk_access access);

// Number of games in db (game numbers run from 1 to it).
uint32_t rk_game_count(const rk_db* db);

// Closes db and releases it. 0, or -1 when a file could not be closed cleanly
// (after a message). Null is ignored (0).
int rk_close(rk_db* db);

// Chooses how texts (names, sources, symbols, comments) come out of the calls
// on db from now on: false (as opened) in ASCII, the accented letters and
// chess symbols of the stored character set spelt out ("Mueller" for the
// stored "Müller", "+/-"); true in UTF-8 ("Müller", "±"). Each open database
// keeps its own choice. A null db is ignored.
void rk_texts_utf8(rk_db* db, bool utf8);

// What the index and header of one game hold. Texts are NUL-terminated, in
// ASCII or UTF-8 as rk_texts_utf8 chose for the database. A field holds any stored text of
// letters whole; a text full of long symbols ("<spc.adv.> ") is cut between
// characters.
struct rk_game_info {
  uint32_t number;
  char white[256];   // the players text before its first "-" ("?" when unknown)
  char black[256];   // after it ("" when the text has no "-")
  char source[256];  // event, place, round, annotator as stored in one text
  int year;          // 0 when unknown
  int white_elo;     // 0 when none
  int black_elo;     // 0 when none
  char eco[4];       // "B07", or "" when the game has no ECO code
  char result[8];    // "1-0", "0-1", "1/2", an evaluation symbol such as "+/-", or ""
  int moves;         // number of moves (a game over 255 moves counted in its move data)
  bool setup;        // the game starts from a set-up position
  bool deleted;      // the game is marked deleted
};

// Reads game `number`'s header and texts into *info (its moves are not read).
// 0; -1 for a number outside 1..rk_game_count or a read failure; -2 for a
// header whose checksum fails. Messages as for every failure.
int rk_read_info(rk_db* db, uint32_t number, rk_game_info* info);

// One step of a walk through a game's moves.
enum class rk_step : uint8_t {
  game_comment,     // the comment on the game as a whole, before the first move
  move,             // a move played
  variation_start,  // a variation begins: it replaces the move just played
  variation_end,    // the variation ends; play goes on from before it
};

struct rk_move {
  rk_step step;
  int ply;              // move: 1 for White's first move, 2 for Black's, ...
  int depth;            // 0 on the main line, n inside n nested variations
  const char* san;      // move: "e4", "Nbd2", "exd8=Q+", "O-O-O#"; else ""
  const char* symbols;  // move: its symbols ("!", "?!", "+/-", ...), blank-separated; else ""
  const char* comment;  // move and game_comment: its comment, or ""
};

// Called for every step; a result other than 0 stops the walk, which returns
// it. The texts are valid only during the call.
using rk_visitor = int (*)(const rk_move* move, void* context);

// Reads game `number` whole and replays its moves, main line and variations
// in stored order, calling visit for each step. 0 when the walk reached the
// end; the visitor's non-zero result; -1 after a message for an unreadable
// game or damaged move data (the steps before the damage were visited);
// -2 for a failing checksum.
int rk_walk_game(rk_db* db, uint32_t number, rk_visitor visit, void* context);

// Appends game `number` of `from` to `to` exactly as stored (header, texts,
// moves, comments, start position) as `to`'s next game, and counts it in
// `to`'s index. 0, or a negative number after a message (`from`'s game cannot
// be read, `to` is not open for writing, a write failed: `to` then holds the
// games it held before).
int rk_append_copy(rk_db* to, rk_db* from, uint32_t number);
