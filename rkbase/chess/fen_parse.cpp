/*
 * Parses FEN text into a fen_position and refuses positions no game can reach. split cuts the text
 * into blank-separated fields, each held as a pointer and a length, without copying. The fields
 * are then checked in order: placement, side to move, castling, en passant and counters. After
 * that come material, castling squares and check, and the first failure found becomes the reason.
 * All the work is done on a local fen_position, so *out is written only when every check passes.
 */
#include "rkbase/chess/fen_parse.h"

#include <array>
#include <cstring>

#include "rkbase/chess/legality.h"
#include "rkbase/chess/position.h"

namespace {

// Blank-separated fields of the text; at most fen_max_fields are kept.
constexpr int fen_max_fields = 6;
// The one slot beyond fen_max_fields lets a seventh field be recorded, so fen_parse can tell "more
// than six fields" apart from six.
struct fields {
  std::array<const char*, fen_max_fields + 1> at{};
  std::array<int, fen_max_fields + 1> len{};
  int count = 0;
};

// Leading, repeated and trailing blanks or tabs are skipped. Each field runs to the next blank or
// the end, and scanning stops once seven fields are recorded even if text remains.
void split(const char* text, fields* f) {
  const char* p = text;
  for (;;) {
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '\0' || f->count == fen_max_fields + 1) return;
    f->at[f->count] = p;
    while (*p != '\0' && *p != ' ' && *p != '\t') ++p;
    // The field is not terminated in place: at[] points into text and len[] gives its extent, so
    // readers must stay within len.
    f->len[f->count] = static_cast<int>(p - f->at[f->count]);
    ++f->count;
  }
}

bool all_digits(const char* p, int n) {
  for (int i = 0; i < n; ++i)
    if (p[i] < '0' || p[i] > '9') return false;
  // An empty run counts as not a number.
  return n > 0;
}

// Ranks 8 down to 1, each exactly eight squares, separated by "/".
bool read_placement(const char* p, int n, board& b) {
  // The board is cleared first, so the squares a digit skips are left empty.
  b = board{};
  // rank starts at 7 because FEN writes the eighth rank first.
  int rank = 7;
  int file = 0;
  for (int i = 0; i < n; ++i) {
    const char c = p[i];
    if (c == '/') {
      // A slash is allowed only after a full rank of eight and never after rank 0, so a ninth rank
      // is refused here.
      if (file != 8 || rank == 0) return false;
      --rank;
      file = 0;
    } else if (c >= '1' && c <= '8') {
      // Digits add empty squares. In "4K4" the file reaches 5 and then 9, which fails at once.
      file += c - '0';
      if (file > 8) return false;
    } else {
      const int code = piece_code(c);
      // Codes below king, the marker value, type bits 0 or above pawn, and a ninth square in a
      // rank are all refused.
      if (code < king || code == marker_square || (code & 7) > pawn || (code & 7) == 0 || file >= 8)
        return false;
      b[square_of(file, rank)] = static_cast<uint8_t>(code);
      ++file;
    }
  }
  // Both conditions together require exactly eight complete ranks. "4K2" ends at file 7, and seven
  // ranks end at rank 1.
  return rank == 0 && file == 8;
}

// What is wrong with the material of b, or null.
const char* check_material(const board& b) {
  std::array<int, 2> kings{}, pawns{}, pieces{};
  for (int sq = 0; sq < 64; ++sq) {
    const uint8_t v = b[sq];
    if (v == empty) continue;
    // Any value with black_flag set counts for Black; read_placement has already limited the
    // values to real pieces.
    const int side = (v & black_flag) != 0 ? 1 : 0;
    ++pieces[side];
    if ((v & 7) == king) ++kings[side];
    if ((v & 7) == pawn) {
      ++pawns[side];
      // A pawn on rank 0 or 7 is reported at once, before the king and count checks.
      if (rank_of(sq) == 0 || rank_of(sq) == 7) return "pawn on the first or last rank";
    }
  }
  // White's missing king is reported before Black's, so a board with no kings gives "no white
  // king".
  if (kings[0] == 0) return "no white king";
  if (kings[1] == 0) return "no black king";
  if (kings[0] > 1 || kings[1] > 1) return "more than one king of a colour";
  if (pawns[0] > 8 || pawns[1] > 8) return "more than 8 pawns of a colour";
  if (pieces[0] > 16 || pieces[1] > 16) return "more than 16 pieces of a colour";
  return nullptr;
}

// Each right needs its king and rook on their first squares.
bool castling_fits(const board& b, uint8_t rights) {
  struct right {
    uint8_t bit;
    int king_sq;
    int rook_sq;
    uint8_t colour;
  };
  constexpr std::array<right, 4> rights_table = {{
      {castle_white_king, square_of(4, 0), square_of(7, 0), 0},
      {castle_white_queen, square_of(4, 0), square_of(0, 0), 0},
      {castle_black_king, square_of(4, 7), square_of(7, 7), black_flag},
      {castle_black_queen, square_of(4, 7), square_of(0, 7), black_flag},
  }};
  for (const right& r : rights_table) {
    if ((rights & r.bit) == 0) continue;
    // The colour is ORed into the type, so a Black right needs a Black king on e8 and a Black rook
    // on h8 or a8.
    if (b[r.king_sq] != (king | r.colour) || b[r.rook_sq] != (rook | r.colour)) return false;
  }
  return true;
}

}  // namespace

int fen_parse(const char* text, fen_position* out, const char** why) {
  const char* reason = nullptr;
  fields f;
  split(text, &f);
  fen_position p{};
  // Each branch runs only if the ones before it passed, so the first failing check gives the
  // reason. Fields 1 to 3 are read below only when at least four exist.
  if (f.count < 4) {
    reason = "fewer than four fields";
  } else if (f.count > fen_max_fields) {
    reason = "more than six fields";
  } else if (!read_placement(f.at[0], f.len[0], p.squares)) {
    reason = "bad piece placement";
  } else if (f.len[1] != 1 || (f.at[1][0] != 'w' && f.at[1][0] != 'b')) {
    reason = "bad side to move";
  }
  if (reason == nullptr) {
    p.black_to_move = f.at[1][0] == 'b';
    // A lone "-" means no rights; any other text must consist of letters from "KQkq".
    if (!(f.len[2] == 1 && f.at[2][0] == '-')) {
      for (int i = 0; i < f.len[2] && reason == nullptr; ++i) {
        const char* letters = "KQkq";
        const char* at = std::strchr(letters, f.at[2][i]);
        // A letter's index in "KQkq" gives its bit: K 1, Q 2, k 4, q 8, matching the castle_*
        // values.
        const auto bit = static_cast<uint8_t>(at != nullptr ? 1 << (at - letters) : 0);
        // strchr also matches the terminating '\0' of letters, so that character is refused
        // explicitly. A letter whose bit is already set, as in "KK", is a duplicate.
        if (f.at[2][i] == '\0' || at == nullptr || (p.castling & bit) != 0)
          reason = "bad castling rights";
        p.castling |= bit;
      }
    }
  }
  if (reason == nullptr && !(f.len[3] == 1 && f.at[3][0] == '-')) {
    const char file = f.at[3][0];
    // Any length other than two leaves rank as '\0', which matches no rank and is refused.
    const char rank = f.len[3] == 2 ? f.at[3][1] : '\0';
    // With White to move the square must be on the sixth rank, and with Black to move on the
    // third.
    if (file < 'a' || file > 'h' || rank != (p.black_to_move ? '3' : '6')) {
      reason = "bad en-passant square";
    } else {
      // The pawn that advanced stands in front of the square; the square and
      // the one it started from are empty.
      const int f0 = file - 'a';
      const int step = p.black_to_move ? 1 : -1;  // towards the pawn's side
      const int ep_rank = rank - '1';
      // The pawn that advanced belongs to the side not to move. For e6 with White to move, f0 is
      // 4, ep_rank 5 and step -1, so e5 must hold a Black pawn while e6 and e7 are empty.
      const uint8_t mover_pawn = p.black_to_move ? pawn : (pawn | black_flag);
      if (p.squares[square_of(f0, ep_rank + step)] != mover_pawn ||
          p.squares[square_of(f0, ep_rank)] != empty ||
          p.squares[square_of(f0, ep_rank - step)] != empty)
        reason = "bad en-passant square";
      // Stored as the file plus one so that 0 can mean no square; the e-file gives 5.
      p.ep_file = static_cast<uint8_t>(f0 + 1);
    }
  }
  // The counters are checked only for being digits; their values are not kept.
  for (int i = 4; i < f.count && reason == nullptr; ++i)
    if (!all_digits(f.at[i], f.len[i])) reason = "bad move counter";
  // Material is checked only after every field has parsed, so a text with several faults reports
  // its field fault.
  if (reason == nullptr) reason = check_material(p.squares);
  if (reason == nullptr && !castling_fits(p.squares, p.castling))
    reason = "castling right without its king and rook on their squares";
  // This is the last check, so it runs only on a board with one king a side and castling rights
  // that fit.
  if (reason == nullptr) {
    // The side to move may not capture the other king.
    if (king_attack_count(position{p.squares, 0}, p.black_to_move ? 1 : 0) != 0)
      reason = "the side not to move is in check";
  }
  // On failure *out keeps its old value. why may be null when the caller needs no reason.
  if (reason != nullptr) {
    if (why != nullptr) *why = reason;
    return -1;
  }
  *out = p;
  return 0;
}
