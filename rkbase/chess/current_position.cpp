// ---- Transitional: see current_position.h.
#include "rkbase/chess/current_position.h"

#include "rkbase/chess/coord_parse.h"
#include "rkbase/chess/king_guard.h"
#include "rkbase/chess/legality.h"
#include "rkbase/chess/san_parse.h"
#include "rkbase/chess/san_write.h"
#include "rkbase/runtime/log.h"

// Each thread has its own position, move list and last-move record, so these wrappers run on
// separate threads without sharing state.
thread_local position current_position{};
thread_local move_list_t move_list{};
thread_local int last_move_flags = 0;
// Only san_text reads last_move here; make_move stores the flags, the captured piece and the en
// passant state before the move, but not the entry.
thread_local move_entry last_move{};
thread_local int last_move_index = 0;
thread_local uint8_t last_move_captured = 0;
thread_local int last_move_ep_before = 0;

void board_log(const board& b) { board_log(log_legacy(), b); }
// Each wrapper passes the thread's position, or its board, and where needed move_list and the
// log_legacy sink to the function taking them explicitly.
int gen_moves(int side) { return gen_moves(current_position, side, move_list, log_legacy()); }
int gen_moves_prefix(int side, int need, int last_from) {
  return gen_moves_prefix(current_position, side, need, last_from, move_list, log_legacy());
}
int gen_piece_moves(int side, int from, move_entry* out) {
  return gen_piece_moves(current_position, side, from, out);
}
uint64_t squares_reaching(int side, int value, int to) {
  return squares_reaching(current_board, side, value, to);
}
void find_reaching(int side, const board_planes& planes, int value, int to, uint64_t among,
                   reaching_entries& out) {
  find_reaching(current_position, side, planes, value, to, among, out);
}
int count_entries_before(int side, int square) {
  return count_entries_before(current_position, side, square);
}
int move_count_bound(int side) { return move_count_bound(current_board, side); }
int make_move(const move_entry& e) {
  // A refused move returns -1 and leaves the last-move record from the previous move untouched.
  const move_effects fx = make_move(current_position, e);
  if (fx.flags == move_refused) return -1;
  last_move_flags = fx.flags;
  last_move_captured = fx.captured;
  last_move_ep_before = fx.ep_before;
  return 0;
}
int make_move(int from, int to, int promotion) {
  // The squares are checked before narrowing to uint8_t, so an off-board int cannot wrap into a
  // valid square.
  if (!on_board(from) || !on_board(to)) return -1;
  return make_move(move_entry{static_cast<uint8_t>(from), static_cast<uint8_t>(to),
                              static_cast<uint8_t>(promotion)});
}
int king_attack_count(int attacker) { return king_attack_count(current_position, attacker); }
int move_leaves_check(int mover, const move_entry& entry) {
  return move_leaves_check(current_position, mover, entry);
}
int no_legal_reply(int mover) { return no_legal_reply(current_position, mover, log_legacy()); }
const char* san_text(int mover) {
  // The buffer is thread-local, so the returned pointer stays valid until this thread's next call
  // to san_text.
  thread_local san_string text;
  text = san_text(current_position, mover, last_move,
                  move_effects{last_move_flags, 0, last_move_captured, last_move_ep_before, 0},
                  log_legacy());
  return text.c_str();
}
int parse_move(int type, const char* text, int ply, const char* file_name, unsigned line,
               const char* note) {
  move_entry chosen{};
  const int found =
      parse_move(current_position, type, text, ply, &chosen, log_legacy(), file_name, line, note);
  if (found >= 0) {
    // parse_move reports only the chosen entry, so it is stored at index found and the count set
    // to found + 1; move_list.entries[found] then holds it, as after the list-filling searches.
    move_list.entries[static_cast<std::size_t>(found)] = chosen;
    move_list.count = found + 1;
  }
  return found;
}
int find_coord_move(const char* text, int ply) {
  // Fills the thread's move_list, so the returned index refers into it.
  return find_coord_move(current_position, text, ply, move_list, log_legacy());
}
int parse_coord_move(const char* text, int ply, const char* file_name, unsigned line) {
  return parse_coord_move(current_position, text, ply, move_list, log_legacy(), file_name, line);
}
int king_guard_leaves_check(const king_guard& g, const move_entry& entry) {
  return king_guard_leaves_check(g, current_position, entry);
}
