#include "rkbase/chess/san_parse.h"

#include <bit>
#include <cstdint>
#include <cstdio>

#include "rkbase/chess/legality.h"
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

bool fits(const move_key& k, const move_entry& e, int side) {
  // The destination first: it rules out nearly every entry of the list.
  if (e.to != k.to || move_off_board(e) || current_board[e.from] != k.piece) return false;
  if (k.file_given && file_of(e.from) != k.from_file) return false;
  if (k.rank_given && rank_of(e.from) != k.from_rank) return false;
  if (k.promotion_given && e.promotion != k.promotion) return false;
  return move_leaves_check(side, e) == 0;
}

int report(const char* what, int type, const char* text, int ply, const char* file_name,
           unsigned line, const char* note) {
  log_msg("%s(%u): %s %s \"%s%s\"%s", file_name, line, what, token_name(type),
          move_number_text(ply), text, note);
  board_log(current_board);
  return -1;
}

}  // namespace

int parse_move(int type, const char* text, int ply, const char* file_name, unsigned line,
               const char* note) {
  if (type < shape_pawn_move || type > shape_castle_queen) {
    log_msg("parse_move(): invalid token %d", type);
    return -1;
  }
  if (!text) text = "";
  if (!file_name) file_name = "";
  const bool black = ply % 2 == 0;
  const int side = black ? 1 : 0;
  const move_key k = read_key(type, text, black);

  // Every entry that can fit comes from a piece of the value asked for on a
  // square that reaches the destination, so the list is made only up to the
  // last of those pieces: the entries after it fit no more than they would
  // in the whole list. The list is made whole when it could be cut.
  const uint64_t candidates = squares_reaching(side, k.piece, k.to);
  const int last = candidates != 0 ? 63 - std::countl_zero(candidates) : -1;
  const int count = gen_moves_prefix(side, 0, last);

  int found = 0;
  while (found < count && !fits(k, move_list.entries[found], side)) ++found;
  if (found == count) return report("illegal", type, text, ply, file_name, line, note);
  if (k.file_given || k.rank_given) return found;
  for (int i = found + 1; i < count; ++i)
    if (fits(k, move_list.entries[i], side))
      return report("ambiguous", type, text, ply, file_name, line, note);
  return found;
}
