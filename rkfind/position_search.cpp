#include "rkfind/position_search.h"

#include <array>
#include <vector>

#include "rkbase/chess/make_move.h"
#include "rkbase/chess/movegen.h"
#include "rkbase/chess/position.h"
#include "rkbase/runtime/log.h"
#include "rkbase/store/game.h"
#include "rkbase/store/layout.h"
#include "rkbase/walk/walker.h"
#include "rkfind/open_lines.h"

namespace {

constexpr uint8_t all_rights =
    castle_white_king | castle_white_queen | castle_black_king | castle_black_queen;

// The first squares whose king or rook a castling right needs, with the
// rights a move from or onto the square ends.
struct castling_square {
  int square;
  uint8_t rights;
};
constexpr std::array<castling_square, 6> castling_squares = {{
    {square_of(4, 0), castle_white_king | castle_white_queen},
    {square_of(7, 0), castle_white_king},
    {square_of(0, 0), castle_white_queen},
    {square_of(4, 7), castle_black_king | castle_black_queen},
    {square_of(7, 7), castle_black_king},
    {square_of(0, 7), castle_black_queen},
}};

uint8_t rights_after(uint8_t rights, int from, int to) {
  for (const castling_square& c : castling_squares)
    if (c.square == from || c.square == to) rights &= static_cast<uint8_t>(~c.rights);
  return rights;
}

// A right whose king or rook is not on its first square cannot be used again.
uint8_t rights_on_board(uint8_t rights, const board& b) {
  for (int sq : {square_of(4, 0), square_of(7, 0), square_of(0, 0)})
    if (b[sq] != (sq == square_of(4, 0) ? king : rook)) rights = rights_after(rights, sq, sq);
  for (int sq : {square_of(4, 7), square_of(7, 7), square_of(0, 7)})
    if (b[sq] != ((sq == square_of(4, 7) ? king : rook) | black_flag))
      rights = rights_after(rights, sq, sq);
  return rights;
}

// The en-passant file (1..8) when the side to move has a pawn beside the
// pawn that just advanced on that file, else 0.
uint8_t ep_capturable(const board& b, int ep_file, bool black_to_move) {
  if (ep_file < 1 || ep_file > 8) return 0;
  const int f = ep_file - 1;
  const int rank = black_to_move ? 3 : 4;  // where the advanced pawn stands
  const uint8_t capturer = black_to_move ? (pawn | black_flag) : pawn;
  const uint8_t advanced = black_to_move ? pawn : (pawn | black_flag);
  if (b[square_of(f, rank)] != advanced) return 0;
  if (f > 0 && b[square_of(f - 1, rank)] == capturer) return static_cast<uint8_t>(ep_file);
  if (f < 7 && b[square_of(f + 1, rank)] == capturer) return static_cast<uint8_t>(ep_file);
  return 0;
}

// The en-passant file a move just played on b leaves: its pawn's file + 1
// after a two-square step, else 0. Taken from the move rather than from the
// en-passant state, which a castling move leaves as it was.
int ep_after(const board& b, int from, int to) {
  const bool two_steps = file_of(from) == file_of(to) &&
                         (rank_of(from) - rank_of(to) == 2 || rank_of(to) - rank_of(from) == 2);
  return two_steps && (b[to] & 7) == pawn ? file_of(to) + 1 : 0;
}

bool same_position(const fen_position& t, const board& b, bool black_to_move, uint8_t rights,
                   int ep_file) {
  return t.black_to_move == black_to_move && t.castling == rights && t.squares == b &&
         t.ep_file == ep_capturable(b, ep_file, black_to_move);
}

uint8_t start_rights(const game_rec* g) {
  const uint8_t flags = g->header[hb_flags];
  if ((flags & hf_start) == 0) return all_rights;
  uint8_t r = 0;
  if ((flags & hf_castle_wk) != 0) r |= castle_white_king;
  if ((flags & hf_castle_wq) != 0) r |= castle_white_queen;
  if ((flags & hf_castle_bk) != 0) r |= castle_black_king;
  if ((flags & hf_castle_bq) != 0) r |= castle_black_queen;
  return rights_on_board(r, g->start_board);
}

int piece_count(const board& b) {
  int n = 0;
  for (uint8_t v : b) n += v != empty ? 1 : 0;
  return n;
}

int main_line_reaches(const game_rec* g, const fen_position& target, log_sink& log) {
  position p{g->start_board, g->ep_file};
  move_list_t list;
  int ply = g->start_ply;
  uint8_t rights = start_rights(g);
  if (same_position(target, p.squares, (ply & 1) == 0, rights, g->ep_file)) return 1;
  // Pieces never come back: once fewer stand than in the target, it is out of reach.
  const int wanted = piece_count(target.squares);
  int pieces = piece_count(p.squares);
  const uint8_t* data = g->moves;
  int remaining = g->moves_len;
  for (int m; pieces >= wanted && (m = next_main_line_move(&data, &remaining)) >= 0; ++ply) {
    gen_moves(p, (ply & 1) != 0 ? 0 : 1, list, log);
    const int pos = m - 1;
    if (pos < 0 || pos >= list.count || move_off_board(list.entries[pos])) {
      log_msg(log, "game %lu (h=%d, v=%d): move number (%d) out of range",
              static_cast<unsigned long>(g->number), ply, 0, pos);
      return -1;
    }
    const move_entry e = list.entries[pos];
    rights = rights_after(rights, e.from, e.to);
    const move_effects fx = make_move(p, e);
    if ((fx.flags & move_capture) != 0) --pieces;
    if (same_position(target, p.squares, (ply & 1) != 0, rights, ep_after(p.squares, e.from, e.to)))
      return 1;
  }
  return 0;
}

// The walk step of a search with variations, for the move just made at ply
// (-1 and -2 at a variation's start and end): 1 when the position after it
// is the target.
int walk_step(position_search& s, const walker& w, int ply) {
  if (follow_line_event(s.open_lines, ply)) return 0;
  line_rights& line = s.open_lines.back();
  line.before = line.now;
  const move_entry& e = w.move();
  const board& b = w.pos().squares;
  line.now = rights_after(line.now, e.from, e.to);
  return same_position(s.target, b, (ply & 1) != 0, line.now, ep_after(b, e.from, e.to)) ? 1 : 0;
}

int all_lines_reach(position_search& s, walker& w, const game_rec* g) {
  const uint8_t rights = start_rights(g);
  if (same_position(s.target, g->start_board, (g->start_ply & 1) == 0, rights, g->ep_file))
    return 1;
  s.open_lines.assign(1, line_rights{rights, rights});
  return w.walk(g, [&s](walker& wk, int ply) { return walk_step(s, wk, ply); });
}

}  // namespace

int position_target_parse(const char* text, fen_position* target, const char** why) {
  if (fen_parse(text, target, why) != 0) return -1;
  target->ep_file = ep_capturable(target->squares, target->ep_file, target->black_to_move);
  return 0;
}

int game_reaches(position_search& s, walker& w, const game_rec* g) {
  return s.variations ? all_lines_reach(s, w, g) : main_line_reaches(g, s.target, w.log());
}
