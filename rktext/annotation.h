// Comment data of the game being imported: comments, move symbols and NAGs
// turned into comment-data entries.
//
// The stored comment data holds exactly one entry per move whose byte carries
// the annotation bit, in the order the walker plays the moves (variations
// included), plus at most one last entry for the game comment. PGN allows
// token orders that would break this (a second comment on a move, a symbol
// after a comment, a comment after a variation's ")" or before a variation's
// first move), so every annotation goes to one move, the anchor (game.anchor):
// the last move played on the current line, or at the start of a variation
// the move the variation replaces. An anchor that already has an entry gets
// the new text added to its words and the symbols it has none of yet; an
// anchor without one gets a new entry at its place, before the entries of any
// variations stored after it.
// Each function works on the game it is given alone; messages go to log and
// name the place at in the PGN file.
#pragma once

#include <cstdint>

#include "rktext/pgn_place.h"

struct import_game;
struct log_sink;

// Stores the pending symbol codes (game.pending_*) on the anchor and clears
// them. Nothing happens when none is pending or the comment data is full;
// without an anchor (before the game's first move) they are dropped.
void flush_symbols(import_game& game, log_sink& log, const pgn_place& at);

// Drops the pending symbol codes.
void drop_symbols(import_game& game);

// Stores the words of text (laid out in at most three lines, comment_layout.h)
// and the pending symbol codes on the anchor, and clears the pending codes.
// Words that do not fit set game.comment_cut.
// A text without words stores the symbols alone.
// REQUIRES: there is an anchor (game.anchor.byte_pos >= 0).
// 0, or -1 when nothing was stored: the comment data is full (reported once as
// "%s(%u): comment buffer full!"), or the anchor's byte cannot carry the
// annotation bit (a move at list position 126, reported).
int store_comment(import_game& game, const char* text, log_sink& log, const pgn_place& at);

// Adds the words of text to the game comment (the comment before the first
// move, game.game_comment); a later comment before the first move is added
// after the first.
void add_game_comment(import_game& game, const char* text);

// Appends the game comment, when it has words, as the last entry of the
// comment data and forgets it; words of it that did not fit set
// game.comment_cut. -1 when it does not fit (reported as for
// store_comment) or the comment data is already full.
int store_game_comment(import_game& game, log_sink& log, const pgn_place& at);

// Forgets the game comment.
void clear_game_comment(import_game& game);
