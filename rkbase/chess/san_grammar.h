// How moves are spelled in text: the shapes a SAN move can take, the letter
// patterns of each shape, and the one routine that matches a pattern against
// text. The PGN scanner (its move tokens are tok_san_base + shape) and the EPD
// reader (classify_san) both take their moves from this table; each names the
// dialect it reads, which decides the two spellings they differ on.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// Move shapes: how a move text is laid out. parse_move takes the shape
// together with the text.
enum move_shape : int {
  shape_pawn_move = 1,               // e4
  shape_pawn_promotion = 2,          // e8=Q, e8Q
  shape_pawn_capture = 3,            // exd5, ed5
  shape_pawn_capture_promotion = 4,  // exd8=Q
  shape_piece_move = 5,              // Nf3
  shape_piece_move_file = 6,         // Nbd2
  shape_piece_move_rank = 7,         // N1d2
  shape_piece_move_square = 8,       // Nb1d2
  shape_piece_capture = 9,           // Nxf3
  shape_piece_capture_file = 10,     // Nbxd2
  shape_piece_capture_rank = 11,     // N1xd2
  shape_piece_capture_square = 12,   // Nb1xd2
  shape_castle_king = 13,            // O-O
  shape_castle_queen = 14,           // O-O-O
};
constexpr int shape_count = 14;

// The spellings a reader accepts beyond strict SAN.
struct san_dialect {
  bool capital_capture;  // "X" marks a capture as well as "x"
  bool optional_equals;  // a promotion's "=" may be left out ("e8Q")
};
// EPD operands: strict SAN.
inline constexpr san_dialect san_dialect_epd = {false, false};
// PGN movetext: both relaxed spellings.
inline constexpr san_dialect san_dialect_pgn = {true, true};

// The patterns of one shape. Pattern letters: f a file a-h, r a rank 1-8,
// p a piece letter (K Q N B R P), x the capture mark, = the promotion sign;
// every other character stands for itself. A shape's text is the longest text
// any of its patterns covers.
struct san_shape_patterns {
  move_shape shape;
  std::array<std::string_view, 3> patterns;  // empty ones unused
};

// Indexed by shape - 1. No pattern begins with "=", and no two shapes can
// cover the same text, so which of two shapes is tried first never matters.
// Unused patterns are written out as "": GCC 12 cannot read elided ones in a
// constant expression.
inline constexpr std::array<san_shape_patterns, shape_count> san_shapes = {{
    {shape_pawn_move, {"fr", "", ""}},
    {shape_pawn_promotion, {"fr=p", "", ""}},
    {shape_pawn_capture, {"fxfr", "ffr", ""}},
    {shape_pawn_capture_promotion, {"fxfr=p", "ffr=p", ""}},
    {shape_piece_move, {"pfr", "", ""}},
    {shape_piece_move_file, {"pffr", "", ""}},
    {shape_piece_move_rank, {"prfr", "", ""}},
    {shape_piece_move_square, {"pfrfr", "", ""}},
    {shape_piece_capture, {"pxfr", "", ""}},
    {shape_piece_capture_file, {"pfxfr", "", ""}},
    {shape_piece_capture_rank, {"prxfr", "", ""}},
    {shape_piece_capture_square, {"pfrxfr", "", ""}},
    {shape_castle_king, {"O-O", "0-0", "o-o"}},
    {shape_castle_queen, {"O-O-O", "0-0-0", "o-o-o"}},
}};

constexpr bool san_shapes_in_order() {
  for (std::size_t i = 0; i < san_shapes.size(); ++i)
    if (san_shapes[i].shape != static_cast<int>(i) + 1) return false;
  return true;
}
static_assert(san_shapes_in_order());

constexpr int san_longest_pattern() {
  std::size_t n = 0;
  for (const san_shape_patterns& s : san_shapes)
    for (const std::string_view& pattern : s.patterns)
      if (pattern.size() > n) n = pattern.size();
  return static_cast<int>(n);
}
// A move text never needs more characters than this to decide its shape.
inline constexpr int san_pattern_max = san_longest_pattern();
static_assert(san_pattern_max == 6);

// Whether character c (-1: no character) fits one pattern letter in the
// dialect. A left-out "=" is the matcher's business, not this test's.
constexpr bool san_letter_fits(char letter, int c, const san_dialect& d) {
  switch (letter) {
    case 'f':
      return c >= 'a' && c <= 'h';
    case 'r':
      return c >= '1' && c <= '8';
    case 'p':
      return c == 'K' || c == 'Q' || c == 'N' || c == 'B' || c == 'R' || c == 'P';
    case 'x':
      return c == 'x' || (d.capital_capture && c == 'X');
    default:
      return c == static_cast<unsigned char>(letter);
  }
}

// Number of characters of text (size characters, no terminator needed) the
// pattern covers from its start, or 0 when it does not fit.
constexpr int san_pattern_length(std::string_view pattern, const unsigned char* text, int size,
                                 const san_dialect& d) {
  int i = 0;
  for (char letter : pattern) {
    const int c = i < size ? text[i] : -1;
    if (san_letter_fits(letter, c, d)) {
      ++i;
      continue;
    }
    if (letter == '=' && d.optional_equals) continue;  // left out: nothing taken
    return 0;
  }
  return i;
}

// Number of characters the longest pattern of the shape covers, or 0.
constexpr int san_shape_length(int shape, const unsigned char* text, int size,
                               const san_dialect& d) {
  int best = 0;
  for (const std::string_view& pattern : san_shapes[static_cast<std::size_t>(shape - 1)].patterns) {
    if (pattern.empty()) break;
    const int n = san_pattern_length(pattern, text, size, d);
    if (n > best) best = n;
  }
  return best;
}

// Shape of the move at the start of word (NUL-terminated) in the EPD dialect:
// the shape whose patterns cover the most characters (Nf3+ is 5, e8=Q+ is 2,
// e8Q is 1, O-O-O is 14); 0 when none fits.
int classify_san(const char* word);
