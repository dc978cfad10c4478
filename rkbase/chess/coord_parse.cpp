/*
 * Checks whether text starts with a coordinate move and resolves one against a position. The
 * squares and an optional promotion letter are read, the mover's full move list is generated, and
 * the first entry with matching from square, to square and promotion that does not leave the
 * mover's king attacked is chosen. parse_coord_move wraps this search and, on failure, logs an
 * error line followed by the board picture.
 */
#include "rkbase/chess/coord_parse.h"

#include <cstdio>

#include "rkbase/chess/legality.h"
#include "rkbase/chess/make_move.h"
#include "rkbase/chess/move_text.h"
#include "rkbase/chess/movegen.h"
#include "rkbase/chess/position.h"
#include "rkbase/runtime/log.h"

namespace {

bool is_file(int c) { return c >= 'a' && c <= 'h'; }
bool is_rank(int c) { return c >= '1' && c <= '8'; }

// Promotion type of a letter (move_entry.promotion), 0 for any other
// character.
int promotion_of(int c) {
  switch (c) {
    case 'q':
    case 'Q':
      return queen;
    case 'r':
    case 'R':
      return rook;
    case 'b':
    case 'B':
      return bishop;
    case 'n':
    case 'N':
      return knight;
    default:
      return 0;
  }
}

}  // namespace

int coord_move_length(const unsigned char* text, int size) {
  // All four characters are checked only when size is at least 4, so the text needs no terminator.
  if (size < 4 || !is_file(text[0]) || !is_rank(text[1]) || !is_file(text[2]) || !is_rank(text[3]))
    return 0;
  // A fifth character counts only when size allows it and it is a promotion letter; "e7e8=Q" gives
  // 4 because '=' is not one.
  return size > 4 && promotion_of(text[4]) != 0 ? 5 : 4;
}

int find_coord_move(const position& p, const char* text, int ply, move_list_t& list,
                    log_sink& log) {
  const auto* t = reinterpret_cast<const unsigned char*>(text);
  int size = 0;
  while (size < 5 && t[size] != '\0') ++size;
  const int length = coord_move_length(t, size);
  if (length == 0) return -1;
  const int from = square_of(t[0] - 'a', t[1] - '1');
  const int to = square_of(t[2] - 'a', t[3] - '1');
  const int promotion = length == 5 ? promotion_of(t[4]) : 0;
  // Odd ply is White (side 0) and even ply is Black (side 1); for example, ply 3 gives 0.
  const int side = ply % 2 == 0 ? 1 : 0;
  const int count = gen_moves(p, side, list, log);
  // The first legal entry that fits, as the SAN reading takes it when the
  // text gives the from square.
  for (int i = 0; i < count; ++i) {
    const move_entry& e = list.entries[static_cast<std::size_t>(i)];
    // The promotion must match exactly: "e7e8" has promotion 0 and so skips every promotion entry
    // on that square pair.
    if (e.from != from || e.to != to || e.promotion != promotion || move_off_board(e)) continue;
    // The index returned is the entry's position in the whole generated list, which the caller
    // passes to make_move.
    if (move_leaves_check(p, side, e) == 0) return i;
  }
  return -1;
}

int parse_coord_move(const position& p, const char* text, int ply, move_list_t& list,
                     log_sink& log, const char* file_name, unsigned line) {
  const int k = find_coord_move(p, text, ply, list, log);
  if (k >= 0) return k;
  // The prefix comes from move_number_text(ply), e.g. "2. " for ply 3; a null file_name prints as
  // empty.
  log_msg(log, "%s(%u): illegal move \"%s%s\"", file_name ? file_name : "", line,
          move_number_text(ply).c_str(), text);
  board_log(log, p.squares);
  return -1;
}
