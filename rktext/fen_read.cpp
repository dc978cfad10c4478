#include "rktext/fen_read.h"

#include <cstring>
#include <string_view>

#include "rkbase/chess/position.h"
#include "rkbase/runtime/strings.h"
#include "rkbase/store/game.h"
#include "rkbase/store/layout.h"
#include "rktext/import_game.h"

namespace {

constexpr int fen_fields = 6;

struct word {
  const char* p;
  int n;
  // Character i of the word; past its end, the character that ends it (white
  // space or the terminator), so that a message can name what was found.
  char at(int i) const { return i < n ? p[i] : p[n]; }
};

bool is_fen_piece(char c) { return c != '\0' && std::strchr("KQRBNPkqrbnp", c) != nullptr; }

// Reads the placement into b. Every rank must begin inside the word: a word
// that ends early would otherwise leave the last ranks to whatever follows it.
int read_placement(const word& w, board& b, log_sink& log, const pgn_place& at) {
  b = board{};
  int i = 0;
  for (int rank = 7; rank >= 0; --rank) {
    if (i >= w.n) {
      import_msg(log, at, "invalid piece list character ('%c') in FEN string", w.at(i));
      return -1;
    }
    int file = 0;
    while (i < w.n) {
      const char c = w.p[i++];
      if (c == '/') break;
      if (c >= '0' && c <= '9') {
        file += c - '0';
      } else if (is_fen_piece(c)) {
        b[square_of(file, rank)] = static_cast<uint8_t>(piece_code(c));
        ++file;
      } else {
        import_msg(log, at, "invalid piece list character ('%c') in FEN string", c);
        return -1;
      }
      if (file >= 8) {
        // The rank is complete; the character after it (normally "/") is
        // passed over unseen.
        if (i < w.n) ++i;
        break;
      }
    }
  }
  return 0;
}

// A castling right with the squares its king and rook stand on while it lasts.
struct castling_right {
  char letter;
  uint8_t flag;
  int king_square;
  int rook_square;
  uint8_t colour;  // 0 or black_flag
};
constexpr castling_right castling_rights[] = {
    {'K', hf_castle_wk, square_of(4, 0), square_of(7, 0), 0},
    {'Q', hf_castle_wq, square_of(4, 0), square_of(0, 0), 0},
    {'k', hf_castle_bk, square_of(4, 7), square_of(7, 7), black_flag},
    {'q', hf_castle_bq, square_of(4, 7), square_of(0, 7), black_flag},
};

// Clears from flags the castling rights whose king or rook is not on its
// first square of b, and writes their letters (terminated) into cleared.
void clear_impossible_castling(uint8_t& flags, const board& b, char (&cleared)[5]) {
  int n = 0;
  for (const castling_right& r : castling_rights) {
    if ((flags & r.flag) == 0) continue;
    if (b[r.king_square] == (king | r.colour) && b[r.rook_square] == (rook | r.colour)) continue;
    flags &= static_cast<uint8_t>(~r.flag);
    cleared[n++] = r.letter;
  }
  cleared[n] = '\0';
}

}  // namespace

int read_fen(const char* value, game_rec* g, position* pos, log_sink& log, const pgn_place& at,
             bool lenient) {
  word words[fen_fields];
  const char* p = value;
  for (word& w : words) {
    w.p = next_word(p, &w.n);
    if (w.p == nullptr) {
      import_msg(log, at, "not enough arguments in FEN string");
      return -1;
    }
    p = w.p + w.n;
  }

  uint8_t& flags = g->header[hb_flags];
  flags &=
      static_cast<uint8_t>(~(hf_black | hf_castle_wq | hf_castle_wk | hf_castle_bq | hf_castle_bk));
  g->ep_file = 0;
  if (pos != nullptr) pos->ep = 0;

  if (read_placement(words[0], g->start_board, log, at) != 0) return -1;
  if (pos != nullptr) pos->squares = g->start_board;

  const char colour = words[1].at(0);
  if (colour != 'w' && colour != 'b') {
    import_msg(log, at, "invalid active colour ('%c') in FEN string", colour);
    return -1;
  }
  const bool black = colour == 'b';

  const word& castling = words[2];
  if (castling.at(0) != '-') {
    for (int i = 0; i < castling.n; ++i) {
      switch (castling.p[i]) {
        case 'K':
          flags |= hf_castle_wk;
          break;
        case 'Q':
          flags |= hf_castle_wq;
          break;
        case 'k':
          flags |= hf_castle_bk;
          break;
        case 'q':
          flags |= hf_castle_bq;
          break;
        default:
          import_msg(log, at, "invalid castling availability ('%c') in FEN string", castling.p[i]);
          return -1;
      }
    }
  }

  // A right whose king or rook has left its square cannot be used, and the
  // position would be one no search and no later reader accepts.
  char cleared[5];
  clear_impossible_castling(flags, g->start_board, cleared);

  const word& ep = words[3];
  if (ep.at(0) != '-') {
    const char f = ep.at(0);
    if (f < 'a' || f > 'h') {
      import_msg(log, at, "invalid en-passant file ('%c') in FEN string", f);
      return -1;
    }
    g->ep_file = static_cast<uint8_t>(f - 'a' + 1);
    if (pos != nullptr) pos->ep = g->ep_file;
    const char r = ep.at(1);
    if (r != (black ? '3' : '6')) {
      import_msg(log, at, "invalid en-passant rank ('%c') in FEN string", r);
      return -1;
    }
  }

  const word& clock = words[4];
  for (int i = 0; i < clock.n; ++i) {
    if (clock.p[i] < '0' || clock.p[i] > '9') {
      import_msg(log, at, "invalid halfmove clock number ('%c') if FEN string", clock.p[i]);
      return -1;
    }
  }

  // The number at the start of the word; a value above the storable range is
  // refused rather than wrapped into a wrong move number.
  const word& full = words[5];
  int n = 0;
  for (int i = 0; i < full.n && full.p[i] >= '0' && full.p[i] <= '9'; ++i) {
    n = n * 10 + (full.p[i] - '0');
    if (n > fen_max_move_number) break;
  }
  const bool zero = n == 0 && full.p[0] >= '0' && full.p[0] <= '9';
  if (zero && lenient) n = 1;
  if (n < 1 || n > fen_max_move_number) {
    import_msg(log, at, "invalid fullmove number in FEN string%s", zero ? lenient_hint : "");
    return -1;
  }

  g->start_ply = static_cast<uint16_t>(black ? 2 * n : 2 * n - 1);
  flags |= hf_start;
  if (black) flags |= hf_black;
  if (cleared[0] != '\0')
    import_msg(log, at, "warning: impossible castling availability (\"%s\") in FEN string; cleared",
               cleared);
  return 0;
}
