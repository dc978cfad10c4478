// "-M": does a game reach a given material? The material is the number of
// pieces of each kind on the board: a signature naming every piece ("KRPkr",
// exactly these), or constraints on some kinds ("Q=0 q=0", "P>=5", "R=1-2"),
// the others free; and how many positions in a row of one line must have it
// (a trailing "/N", 1 when not given).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "rkbase/runtime/board.h"

class walker;
struct game_rec;

// The pieces of a board counted by square value & 15: 1..6 White's king,
// queen, knight, bishop, rook and pawn (board.h), 9..14 Black's; the other
// indexes count values that are no piece (a marker, a damaged square).
using material_counts = std::array<uint8_t, 16>;

// The most pieces of one kind a count may name: a side has 16 pieces.
constexpr int material_count_max = 16;
// The most positions in a row "/N" may ask for.
constexpr int material_plies_max = 999999;

// What the material must be: every index of material_counts lies in its
// inclusive range low..high (0..255, anything, for the kinds left free), in
// plies positions in a row of one line.
struct material_query {
  material_counts low{};
  material_counts high = filled(255);
  int plies = 1;

  static constexpr material_counts filled(uint8_t v) {
    material_counts c{};
    c.fill(v);
    return c;
  }
};

// Reads a "-M" text into *out:
//   signature    piece letters K Q R B N P (White) and k q r b n p (Black),
//                one letter a piece ("KRRPPkrrp"), blanks and commas ignored:
//                every count is fixed, the kinds not named are absent; the
//                kings may be left out (a side has one)
//   constraints  blank- or comma-separated "Xop" with X a piece letter and
//                op "=n", "=n-m", "=n-" (n and more), "=-m" (up to m), ">=n",
//                "<=n", ">n" or "<n" (counts 0..16); several on one kind
//                must all hold, the kinds not named are free
// either followed by "/N": N positions in a row (1..999999).
// Returns 0, or -1 (nothing printed; *out unchanged) for any other text and
// for constraints no count can meet ("Q=1 Q=2", "p<0").
int material_parse(const char* text, material_query* out);

// The pieces on b.
material_counts material_count(const board& b);

// True when every count of c lies in its range of s.
bool material_matches(const material_query& s, const material_counts& c);

// The run of positions with the material on one line open while a game is
// walked with its variations.
struct material_run {
  int now;     // ending at the position after the last move of the line
  int before;  // ending before it: where a variation on that move starts
};

// A search for one material, made by its caller and kept for all the games
// it examines. Searches share nothing: any number can be in use at once.
struct material_search {
  material_query query;
  bool variations = false;  // look inside variations too
  // The runs of the lines open while a game is walked with its variations,
  // kept between games so that a game allocates nothing once the deepest
  // nesting has been seen.
  std::vector<material_run> open_lines;
};

// Replays game g (read whole with game_read) from its start position and
// tells whether s.query.plies positions in a row of one line, the start
// position included, have the material: on the main line only, or with
// s.variations also in every variation (a variation continues the run of
// the position it starts from). The main line is left as soon as no later
// position can have the material (pawns never come back, a piece only
// through a promotion).
// Returns 1 when found, 0 when not, -1 after the message of damaged move
// data ("game %lu (h=%d, v=%d): move number (%d) out of range", as the walker
// gives it). Replays on positions of its own; walks with w when
// s.variations, and reports defects of the move data through w.log().
int game_has_material(material_search& s, walker& w, const game_rec* g);
