#include "rkbase/chess/san_parse.h"

#include <cstdint>
#include <cstdio>

#include "rkbase/chess/king_guard.h"
#include "rkbase/chess/move_text.h"
#include "rkbase/chess/movegen.h"
#include "rkbase/chess/position.h"
#include "rkbase/runtime/log.h"

const char* token_name(int type) {
  switch (type) {
    case shape_pawn_move:
      return "pawn move";
    case shape_pawn_promotion:
      return "pawn promotion";
    case shape_pawn_capture:
      return "pawn capture";
    case shape_pawn_capture_promotion:
      return "pawn capture and promotion";
    case shape_piece_move:
    case shape_piece_move_file:
    case shape_piece_move_rank:
    case shape_piece_move_square:
      return "piece move";
    case shape_piece_capture:
    case shape_piece_capture_file:
    case shape_piece_capture_rank:
    case shape_piece_capture_square:
      return "piece capture";
    case shape_castle_king:
      return "kingside castle";
    case shape_castle_queen:
      return "queenside castle";
    default:
      return "move";
  }
}

namespace {

// What the text asks for. The destination may come out off the board when the
// text does not fit its shape; then no entry matches.
struct move_key {
  int piece = pawn;
  int to = 0;
  bool file_given = false;
  int from_file = 0;
  bool rank_given = false;
  int from_rank = 0;
  bool promotion_given = false;
  int promotion = 0;
};

// Reads the text one character at a time and never past its terminator.
struct text_cursor {
  const char* p;
  int next() { return *p ? static_cast<unsigned char>(*p++) : 0; }
  void skip_if(int a, int b = -1) {
    if (*p && (*p == a || *p == b)) ++p;
  }
  int file() { return next() - 'a'; }
  int rank() { return next() - '1'; }
  int square() {
    const int f = file();
    return f * 8 + (rank() & 7);
  }
};

move_key read_key(int type, const char* text, bool black) {
  move_key k;
  text_cursor in{text};
  switch (type) {
    case shape_pawn_move:
    case shape_pawn_promotion:
      k.to = in.square();
      break;
    case shape_pawn_capture:
    case shape_pawn_capture_promotion:
      k.file_given = true;
      k.from_file = in.file();
      in.skip_if('x', 'X');
      k.to = in.square();
      break;
    case shape_castle_king:
    case shape_castle_queen:
      k.piece = king;
      k.file_given = k.rank_given = true;
      k.from_file = 4;
      k.from_rank = black ? 7 : 0;
      k.to = square_of(type == shape_castle_king ? 6 : 2, k.from_rank);
      break;
    default: {  // piece moves 5..8 and piece captures 9..12
      const int layout = type >= shape_piece_capture ? type - 4 : type;
      k.piece = piece_code(in.next());
      if (layout == shape_piece_move_file || layout == shape_piece_move_square) {
        k.file_given = true;
        k.from_file = in.file();
      }
      if (layout == shape_piece_move_rank || layout == shape_piece_move_square) {
        k.rank_given = true;
        k.from_rank = in.rank();
      }
      if (type >= shape_piece_capture) in.next();  // the capture mark, whatever it is
      k.to = in.square();
      break;
    }
  }
  if (type == shape_pawn_promotion || type == shape_pawn_capture_promotion) {
    in.skip_if('=');
    k.promotion_given = true;
    k.promotion = piece_code(in.next());
  }
  if (black) k.piece += black_flag;
  return k;
}

// The squares the text's from square part leaves open.
uint64_t from_squares(const move_key& k) {
  uint64_t squares = ~uint64_t{0};
  if (k.file_given)
    squares &= k.from_file >= 0 && k.from_file < 8 ? uint64_t{0xff} << (8 * k.from_file) : 0;
  if (k.rank_given)
    squares &= k.from_rank >= 0 && k.from_rank < 8 ? 0x0101010101010101ULL << k.from_rank : 0;
  return squares;
}

// The list is never made: its entries that can fit k are those of the
// pieces of the value asked for that reach the destination, found with their
// positions in the list (find_reaching). Returns the position of the first
// legal one that fits k among the list's first 128 (written to *chosen), -1
// when none does, -2 when a second one fits and k gives no from square part.
int find_entry(const position& p, const move_key& k, const reaching_entries& r, int side,
               const board_planes& planes, move_entry* chosen) {
  king_guard guard;
  bool guard_ready = false;
  int found = -1;
  for (int i = 0; i < r.count; ++i) {
    const move_entry& e = r.entries[static_cast<std::size_t>(i)];
    const int position = r.positions[static_cast<std::size_t>(i)];
    if (position >= move_list_capacity) break;  // and so are all later ones
    if (k.promotion_given && e.promotion != k.promotion) continue;
    if (!guard_ready) {
      king_guard_prepare(guard, side, planes);
      guard_ready = true;
    }
    if (king_guard_leaves_check(guard, p, e)) continue;
    if (found >= 0) return -2;
    found = position;
    *chosen = e;
    if (k.file_given || k.rank_given) break;
  }
  return found;
}

int report(const position& p, log_sink& log, const char* what, int type, const char* text,
           int ply, const char* file_name, unsigned line, const char* note) {
  log_msg(log, "%s(%u): %s %s \"%s%s\"%s", file_name, line, what, token_name(type),
          move_number_text(ply).c_str(), text, note);
  board_log(log, p.squares);
  return -1;
}

}  // namespace

int parse_move(const position& p, int type, const char* text, int ply, move_entry* chosen,
               log_sink& log, const char* file_name, unsigned line, const char* note) {
  if (type < shape_pawn_move || type > shape_castle_queen) {
    log_msg(log, "parse_move(): invalid token %d", type);
    return -1;
  }
  if (!text) text = "";
  if (!file_name) file_name = "";
  const bool black = ply % 2 == 0;
  const int side = black ? 1 : 0;
  const move_key k = read_key(type, text, black);

  const board_planes planes = make_board_planes(p.squares);
  reaching_entries r;
  find_reaching(p, side, planes, k.piece, k.to, from_squares(k), r);
  for (int i = move_list_capacity; i < r.cut_length; ++i) log_msg(log, "movelist overflow!");
  const int found = find_entry(p, k, r, side, planes, chosen);
  if (found == -2) return report(p, log, "ambiguous", type, text, ply, file_name, line, note);
  if (found < 0) return report(p, log, "illegal", type, text, ply, file_name, line, note);
  return found;
}
