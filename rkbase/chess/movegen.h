// Move generation in the fixed order that stored games depend on: a stored
// move is its position in the list gen_moves makes for the position before it,
// so the set of entries and their order never change.
#pragma once

#include <array>
#include <cstdint>

#include "rkbase/chess/side_pieces.h"
#include "rkbase/runtime/board.h"

// One generated move. promotion: 0 none, else the piece type 2 queen, 5 rook,
// 4 bishop, 3 knight. En passant and castling carry 0; make_move recognises
// them from the board.
struct move_entry {
  uint8_t from;
  uint8_t to;
  uint8_t promotion;
};
static_assert(sizeof(move_entry) == 3);

constexpr int move_list_capacity = 128;

struct move_list_t {
  std::array<move_entry, move_list_capacity> entries;
  int count;  // 0..move_list_capacity
};

struct log_sink;
struct position;

// The entries gen_moves lists for side (0 = White, anything else = Black) on
// p whose destination is square, counted before the limit of the list and
// without storing any: the definition king_attack_count is held to (see
// legality.h). No messages.
int count_entries_to(const position& p, int side, int square);

// Fills list with the moves of side (0 = White, anything else = Black) on p,
// in the stored order, and returns the count.
// The generator knows no castling rights and no check: castling is listed
// whenever the board allows it, and moves that leave the king attacked are
// listed too. Beyond 128 entries each further entry is dropped with the
// message "movelist overflow!" on log and the result is 128.
// Some entries lead off the board (see move_off_board); they hold their place
// in the list but must never be played.
int gen_moves(const position& p, int side, move_list_t& list, log_sink& log);

// The start of gen_moves(p, side)'s list, made piece by piece for callers
// that need only some of its entries (the walker needs the entry it replays,
// the SAN reader the entries of the pieces that can reach a square). Fills
// list with the entries of the side's pieces in square order, stopping
// before the first piece that stands past last_from (-1: none) once at least
// need entries are held; the whole list when it is shorter. Whenever the
// whole list could pass 128 entries (the entries made plus the bound of the
// pieces left above 128) it makes the whole list, messages included, exactly
// as gen_moves. So the entries held are always the first list.count entries
// of gen_moves' list. Returns list.count.
int gen_moves_prefix(const position& p, int side, int need, int last_from, move_list_t& list,
                     log_sink& log);

// Most entries one piece lists: a queen in the centre.
constexpr int piece_entries_max = 27;

// Writes to out the entries gen_moves lists for the piece on square from (of
// side: 0 White, else Black) on p, in their list order and before any limit
// of the list, and returns their number (0 when from holds none of side's
// pieces or lies off the board). REQUIRES: out has room for
// piece_entries_max.
int gen_piece_moves(const position& p, int side, int from, move_entry* out);

// The squares of b holding exactly value from which that piece, read as one
// of side's, could list an entry to square `to` on some board: every piece
// with such an entry stands on one of them. 0 when value is no piece of side
// or `to` lies off the board.
uint64_t squares_reaching(const board& b, int side, int value, int to);

// More than the entries one side's pieces of one value can list to one
// square: pawns list the most, 4 promotions by the push and 4 by each
// capture (en-passant entries come from the rank that cannot promote).
constexpr int reaching_entries_max = 16;

// What the SAN reader needs of gen_moves(side)'s list, found without making
// it: the entries with one destination from some of the side's pieces, each
// with its position in the uncut list, and the list's length when it passes
// the limit.
struct reaching_entries {
  int count;  // entries found, in list order
  std::array<move_entry, reaching_entries_max> entries;
  std::array<int, reaching_entries_max> positions;  // in the list before the limit
  int cut_length;  // the list's length before the limit when above 128, else 0
};

// Fills out with the entries gen_moves(p, side) lists with destination to for
// the side's pieces of exactly value that stand on the squares of among, in
// list order, and out.cut_length: the pieces squares_reaching(p.squares,
// side, value, to) gives, those outside among left out. The pieces below the
// last of them are counted, the others only when the list could pass 128
// entries (move_count_bound of them decides). planes:
// make_board_planes(p.squares) (side_pieces.h). No messages.
void find_reaching(const position& p, int side, const board_planes& planes, int value, int to,
                   uint64_t among, reaching_entries& out);

// Number of entries gen_moves(p, side) lists, before the limit, for the
// side's pieces on the squares below square (0..64): the position in the
// uncut list of the first entry of a piece on square. No messages.
int count_entries_before(const position& p, int side, int square);

// An upper bound of gen_moves(p, side)'s count before the limit: for each of
// the side's pieces the most entries its type lists from its square on any
// board (both castlings for a king at home, a pawn's pushes, captures and
// en-passant entry all at once). At most 128 means the list is never cut.
int move_count_bound(const board& b, int side);

// True for an entry whose destination lies off the board: the en-passant entry
// of an a-file pawn while the en-passant state is 0 (destination 253 for a
// White pawn on a5, 250 for a Black pawn on a4), of an h-file pawn while it is
// 9, and the entries of a pawn standing on its own last rank (destination byte
// 64 or more). Such an entry is never played: make_move refuses it, the check
// tests count it as illegal, and parse_move never selects it.
constexpr bool move_off_board(const move_entry& e) { return e.from >= 64 || e.to >= 64; }
