// ---- Transitional: the position of each thread and the rules played on it,
// for the callers not yet given a position of their own. Removed once every
// caller passes its position, list and sink.
#pragma once

#include <cstdint>

struct king_guard;
#include "rkbase/chess/make_move.h"
#include "rkbase/chess/movegen.h"
#include "rkbase/chess/position.h"
#include "rkbase/chess/side_pieces.h"

extern thread_local position current_position;
#define current_board (current_position.squares)
#define ep_state (current_position.ep)
extern thread_local move_list_t move_list;
extern thread_local int last_move_flags;
extern thread_local move_entry last_move;
extern thread_local int last_move_index;
extern thread_local uint8_t last_move_captured;
extern thread_local int last_move_ep_before;

void board_log(const board& b);
int gen_moves(int side);
int gen_moves_prefix(int side, int need, int last_from);
int gen_piece_moves(int side, int from, move_entry* out);
uint64_t squares_reaching(int side, int value, int to);
void find_reaching(int side, const board_planes& planes, int value, int to, uint64_t among,
                   reaching_entries& out);
int count_entries_before(int side, int square);
int move_count_bound(int side);
int make_move(int from, int to, int promotion);
int make_move(const move_entry& e);
int king_attack_count(int attacker);
int move_leaves_check(int mover, const move_entry& entry);
int no_legal_reply(int mover);
const char* san_text(int mover);
int parse_move(int type, const char* text, int ply, const char* file_name, unsigned line,
               const char* note = "");
int find_coord_move(const char* text, int ply);
int parse_coord_move(const char* text, int ply, const char* file_name, unsigned line);
int king_guard_leaves_check(const king_guard& g, const move_entry& entry);
