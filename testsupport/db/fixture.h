// Builds fixture databases for tests from a compact description, so that a
// test shows its games in a line or two instead of checking in binary files.
//
//   fixture_game g;
//   g.players = "Aldo,J-Berg,K";
//   g.moves = "e2e4! e7e5 ( c7c5 d2d4 ) g1f3 e7e8q";
//   g.comments = {{0, 0, 0, "a comment"}};
//   write_fixture_db(dir.file("games"), {g, g2});
//
// Moves are coordinate moves (from, to, optional promotion letter q r b n)
// turned into list positions with the move generator; "!" right after a move
// sets its annotation bit; "(" and ")" open and close a variation (the
// variation replaces the move before it). A token "#N" stores the raw byte N.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rkbase/runtime/board.h"

struct fixture_comment {
  uint8_t move_eval = 0;      // move evaluation symbol code
  uint8_t position_eval = 0;  // position evaluation symbol code
  uint8_t prefix = 0;         // prefix symbol code
  std::string text;           // stored character set; "\xFE" separates lines
};

struct fixture_game {
  std::string players = "White-Black";
  std::string source = "Event";
  int year = 0;               // 0 = unknown
  int result = 1;             // header result code: 0 = 0-1, 1 = draw, 2 = 1-0
  std::string eco;            // "B20" or "B20/5"; empty = none
  int white_elo = 0;
  int black_elo = 0;
  bool deleted = false;
  // Start position as FEN (placement, side, castling, en passant, halfmove,
  // move number); empty = the initial position.
  std::string fen;
  std::string moves;
  std::vector<fixture_comment> comments;
  // Raw comment bytes; used instead of comments when not empty.
  std::vector<uint8_t> raw_comments;
  int move_count = -1;        // header move count; -1 = the main line's move number count
};

// Move data for the description, played from the given position. Appends a
// description of the first problem to *error (when given) and returns what was
// encoded so far when a move is not in the list.
std::vector<uint8_t> encode_moves(const board& start, int start_ply, int ep_file,
                                  const std::string& moves, std::string* error = nullptr);

// Comment data bytes for the entries (255, then each entry ended by 255);
// empty for no entries.
std::vector<uint8_t> encode_comments(const std::vector<fixture_comment>& entries);

// Creates the database `name` (any existing files replaced) holding the games
// in order. Returns "" on success, else a description of the problem.
std::string write_fixture_db(const std::string& name, const std::vector<fixture_game>& games);

// n games (1.e4 e5) whose players texts are "Player <first>-Other",
// "Player <first+1>-Other", ...
std::vector<fixture_game> numbered_games(int n, int first = 1);

// A game described by the header fields that sorting and listing read:
// players, source, year (0 = unknown), ECO code ("B20"; empty = none) and the
// header move count; its move data is the two bytes 11 and 12 ("#11 #12").
fixture_game header_game(std::string players, std::string source = "", int year = 1990,
                         std::string eco = "", int move_count = 0);

// Parses a FEN into a board, start ply, en-passant file (1..8, 0 none) and
// castling flags (header bits 2-5). Returns false on a malformed FEN.
bool fixture_fen(const std::string& fen, board* b, int* start_ply, int* ep_file, int* castling);
