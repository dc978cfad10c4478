/*
 * Reads the shape of a SAN word. Castling is matched by prefix before anything else. Every other
 * word is measured against each letter pattern in turn, and the pattern covering the most
 * characters gives the shape. Promotion needs "=" here, so "e8Q" fits only "fr" and counts as a
 * plain pawn move.
 */
#include <cstring>

#include "rkbase/chess/san_parse.h"

namespace {

struct shape_pattern {
  // "P" covers two characters, "=" and then a piece letter.
  const char* letters;  // f file, r rank, p piece, x the letter x, P "=" and a piece
  int type;
};

constexpr shape_pattern patterns[] = {
    {"fr", shape_pawn_move},
    {"frP", shape_pawn_promotion},
    {"fxfr", shape_pawn_capture},
    {"ffr", shape_pawn_capture},
    {"fxfrP", shape_pawn_capture_promotion},
    {"ffrP", shape_pawn_capture_promotion},
    {"pfr", shape_piece_move},
    {"pffr", shape_piece_move_file},
    {"prfr", shape_piece_move_rank},
    {"pfrfr", shape_piece_move_square},
    {"pxfr", shape_piece_capture},
    {"pfxfr", shape_piece_capture_file},
    {"prxfr", shape_piece_capture_rank},
    {"pfrxfr", shape_piece_capture_square},
};

bool is_file(char c) { return c >= 'a' && c <= 'h'; }
bool is_rank(char c) { return c >= '1' && c <= '8'; }
// strchr would find the terminator when given '\0', so without the first test the end of the word
// would count as a piece.
bool is_piece(char c) { return c != '\0' && std::strchr("KQNBRP", c) != nullptr; }

// Number of characters of word the pattern covers, or -1 when it does not match.
int match(const char* letters, const char* word) {
  int n = 0;
  for (const char* l = letters; *l; ++l) {
    // The word must be NUL-terminated. The terminator fails every letter test, so matching never
    // reads past it.
    const char c = word[n];
    switch (*l) {
      case 'f':
        if (!is_file(c)) return -1;
        break;
      case 'r':
        if (!is_rank(c)) return -1;
        break;
      case 'p':
        if (!is_piece(c)) return -1;
        break;
      case 'x':
        if (c != 'x') return -1;
        break;
      case 'P':
        if (c != '=' || !is_piece(word[n + 1])) return -1;
        ++n;
        break;
    }
    ++n;
  }
  return n;
}

}  // namespace

int classify_san(const char* word) {
  // The three-castle spellings are tested first, because each two-castle spelling is a prefix of
  // one of them.
  if (!std::strncmp(word, "O-O-O", 5) || !std::strncmp(word, "0-0-0", 5) ||
      !std::strncmp(word, "o-o-o", 5))
    return shape_castle_queen;
  if (!std::strncmp(word, "O-O", 3) || !std::strncmp(word, "0-0", 3) ||
      !std::strncmp(word, "o-o", 3))
    return shape_castle_king;
  int best_type = 0;
  int best_length = 0;
  for (const shape_pattern& p : patterns) {
    const int n = match(p.letters, word);
    // Strictly greater, so on equal lengths the earlier pattern keeps the shape. For "e8=Q+", "fr"
    // covers 2 and "frP" covers 4, so the shape is a promotion.
    if (n > best_length) {
      best_length = n;
      best_type = p.type;
    }
  }
  return best_type;
}
