#include "bench/corpus_play.h"

#include <array>
#include <cstdlib>

#include "rkbase/chess/chess.h"
#include "rkbase/store/layout.h"

namespace {

constexpr int sq_a1 = square_of(0, 0);
constexpr int sq_e1 = square_of(4, 0);
constexpr int sq_h1 = square_of(7, 0);
constexpr int sq_a8 = square_of(0, 7);
constexpr int sq_e8 = square_of(4, 7);
constexpr int sq_h8 = square_of(7, 7);

// A move byte with the annotation bit must not read as a variation start (255),
// so list position 126 is never chosen.
constexpr int highest_choice = 125;

// Choice weights: captures and moves to the centre make the games look less
// like a random walk and end in mates and simplified endings more often.
constexpr int weight_capture = 4;
constexpr int weight_centre = 2;
constexpr int weight_other = 1;

bool is_castling(const board& b, const move_entry& e) {
  return (b[e.from] & 7) == king && std::abs(file_of(e.to) - file_of(e.from)) == 2;
}

// The generator lists castling whenever the squares allow it; the rules also
// want the right still held, the king out of check and the square it passes
// not attacked (the destination is covered by the legality test itself).
bool castling_allowed(const position& p, int side, const move_entry& e, uint8_t rights) {
  bool king_side = file_of(e.to) > file_of(e.from);
  uint8_t need = side == 0 ? (king_side ? hf_castle_wk : hf_castle_wq)
                           : (king_side ? hf_castle_bk : hf_castle_bq);
  if ((rights & need) == 0) return false;
  if (king_attack_count(p, side == 0 ? 1 : 0) != 0) return false;
  move_entry pass{e.from, static_cast<uint8_t>(king_side ? e.from + 8 : e.from - 8), 0};
  return move_leaves_check(p, side, pass) == 0;
}

// A king or rook leaving its square, or a rook captured on it, ends the right.
uint8_t rights_after(uint8_t rights, int square) {
  switch (square) {
    case sq_e1:
      return static_cast<uint8_t>(rights & ~(hf_castle_wk | hf_castle_wq));
    case sq_a1:
      return static_cast<uint8_t>(rights & ~hf_castle_wq);
    case sq_h1:
      return static_cast<uint8_t>(rights & ~hf_castle_wk);
    case sq_e8:
      return static_cast<uint8_t>(rights & ~(hf_castle_bk | hf_castle_bq));
    case sq_a8:
      return static_cast<uint8_t>(rights & ~hf_castle_bq);
    case sq_h8:
      return static_cast<uint8_t>(rights & ~hf_castle_bk);
    default:
      return rights;
  }
}

bool is_en_passant(const board& b, const move_entry& e) {
  return (b[e.from] & 7) == pawn && file_of(e.from) != file_of(e.to) && b[e.to] == empty;
}

int choice_weight(const board& b, const move_entry& e) {
  if (b[e.to] != empty || is_en_passant(b, e)) return weight_capture;
  int f = file_of(e.to), r = rank_of(e.to);
  if (f >= 2 && f <= 5 && r >= 2 && r <= 5) return weight_centre;
  return weight_other;
}

struct legal_choices {
  move_list_t list;  // the generated list the choices point into
  std::array<int, move_list_capacity> choice;
  std::array<int, move_list_capacity> weight;
  int n;
  int total;
};

// The legal moves of side on line.pos with their weights; list positions
// above highest_choice are left out.
void collect_legal(int side, const play_line& line, legal_choices& c, log_sink& log) {
  const position& p = line.pos;
  gen_moves(p, side, c.list, log);
  c.n = 0;
  c.total = 0;
  for (int i = 0; i < c.list.count && i <= highest_choice; ++i) {
    const move_entry& e = c.list.entries[i];
    if (move_off_board(e)) continue;
    if (is_castling(p.squares, e) && !castling_allowed(p, side, e, line.castling)) continue;
    if (is_en_passant(p.squares, e) && line.ep_file != file_of(e.to) + 1) continue;
    if (move_leaves_check(p, side, e) != 0) continue;
    c.choice[c.n] = i;
    c.weight[c.n] = choice_weight(p.squares, e);
    c.total += c.weight[c.n];
    ++c.n;
  }
}

int side_of(const play_line& line) { return (line.ply & 1) ? 0 : 1; }

int no_move_ending(const position& p, int side) {
  return king_attack_count(p, side == 0 ? 1 : 0) != 0 ? play_mate : play_stalemate;
}

}  // namespace

int play_ending(const play_line& line, log_sink& log) {
  legal_choices c;
  collect_legal(side_of(line), line, c, log);
  return c.n == 0 ? no_move_ending(line.pos, side_of(line)) : 0;
}

int play_random_move(seeded_random& r, play_line& line, int avoid, log_sink& log) {
  int side = side_of(line);
  legal_choices c;
  collect_legal(side, line, c, log);
  if (c.n == 0) return no_move_ending(line.pos, side);

  // A few draws to get past avoid, then the first legal move that is not it.
  int picked = -1;
  for (int attempt = 0; attempt < 4 && (picked < 0 || (picked == avoid && c.n > 1)); ++attempt) {
    int w = random_below(r, c.total);
    for (int k = 0; k < c.n; ++k) {
      w -= c.weight[k];
      if (w < 0) {
        picked = c.choice[k];
        break;
      }
    }
  }
  if (picked == avoid && c.n > 1) picked = c.choice[0] == avoid ? c.choice[1] : c.choice[0];

  const move_entry& e = c.list.entries[picked];
  line.castling = rights_after(rights_after(line.castling, e.from), e.to);
  bool double_step = (line.pos.squares[e.from] & 7) == pawn && std::abs(e.to - e.from) == 2;
  line.ep_file = double_step ? file_of(e.from) + 1 : 0;
  make_move(line.pos, e);
  ++line.ply;
  return picked;
}
