/*
 * Writes a game record's start position as the four leading EPD fields, and reads those fields
 * from a text line back into a record and a position. Writing walks the stored board from rank 8
 * down to rank 1, turning runs of empty squares into digits and piece codes into letters. It then
 * derives the side, castling and en-passant text from start_ply, the header flags and ep_file.
 * Parsing cuts the line in place with take_word and fills the board through parse_board. The
 * header flags, ep_file and start_ply are stored only after every field has passed.
 */
#include "rkpos/epd_position.h"

#include <cstdint>

#include "rkbase/chess/position.h"
#include "rkbase/runtime/strings.h"
#include "rkbase/store/game.h"
#include "rkbase/store/layout.h"

namespace {

// Castling letters in the order they are written, with their header bits.
struct castling_letter {
  char letter;
  uint8_t flag;
};
// Both the writer and the parser loop over this table, so its order is the written order KQkq, and
// a change here changes both directions.
constexpr castling_letter castling_letters[] = {
    {'K', hf_castle_wk}, {'Q', hf_castle_wq}, {'k', hf_castle_bk}, {'q', hf_castle_bq}};

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char square_letter(uint8_t value) {
  const char letter = piece_letters[value & 7];
  // Only an upper-case letter with the black flag set is lowered; any other character is returned
  // unchanged.
  const bool black = (value & black_flag) != 0 && letter >= 'A' && letter <= 'Z';
  return black ? static_cast<char>(letter + ('a' - 'A')) : letter;
}

// Ends the next word of *p with a NUL in place and moves *p past that NUL
// (or onto the line's end). Null when no word is left.
char* take_word(char** p) {
  int len = 0;
  const char* w = next_word(*p, &len);
  if (w == nullptr) return nullptr;
  // Rebuilds a writable pointer from next_word's const result by its offset from *p, so the word
  // can be cut in place.
  char* word = *p + (w - *p);
  char* end = word + len;
  *p = *end == '\0' ? end : end + 1;
  *end = '\0';
  return word;
}

bool parse_board(const char* p, board& b) {
  b = board{};
  for (int rank = 7; rank >= 0; --rank) {
    for (int file = 0; file < 8;) {
      const char c = *p;
      if (c == '\0' || c == '/') break;  // the rest of the rank stays empty
      ++p;
      if (c >= '0' && c <= '9') {
        // A digit skips that many files without writing. A 9 pushes file past 8, which ends the
        // rank's loop.
        file += c - '0';
      } else if (is_letter(c)) {
        const int code = piece_code(c);
        // piece_code returns 255 for a letter that names no piece.
        if (code == 255) return false;
        b[square_of(file, rank)] = static_cast<uint8_t>(code);
        ++file;
      } else {
        return false;
      }
    }
    // One separator follows each rank; a field that ends here has too few ranks.
    if (*p == '\0') return rank == 0;
    ++p;
  }
  return true;
}

}  // namespace

char* epd_position_text(const game_rec* g, char* out) {
  char* o = out;
  for (int rank = 7; rank >= 0; --rank) {
    int empty_run = 0;
    for (int file = 0; file < 8; ++file) {
      const uint8_t value = g->start_board[square_of(file, rank)];
      if ((value & 7) == 0) {
        ++empty_run;
        continue;
      }
      if (empty_run != 0) *o++ = static_cast<char>('0' + empty_run);
      empty_run = 0;
      *o++ = square_letter(value);
    }
    if (empty_run != 0) *o++ = static_cast<char>('0' + empty_run);
    if (rank != 0) *o++ = '/';
  }
  // An odd start_ply means White to move: 1 writes w and 2 writes b, the same values the parser
  // stores.
  const bool white_to_move = g->start_ply % 2 != 0;
  *o++ = ' ';
  *o++ = white_to_move ? 'w' : 'b';
  *o++ = ' ';
  const uint8_t flags = g->header[hb_flags];
  // A record without the start flag always gets KQkq, whatever its bits. With the flag, only the
  // set bits are written, and a lone - when none is set.
  if ((flags & hf_start) == 0) {
    for (const castling_letter& c : castling_letters) *o++ = c.letter;
  } else {
    const char* start = o;
    for (const castling_letter& c : castling_letters)
      if (flags & c.flag) *o++ = c.letter;
    if (o == start) *o++ = '-';
  }
  *o++ = ' ';
  // ep_file counts from 1, with 0 meaning none: ep_file 5 writes e, followed by 6 when White moves
  // or 3 when Black does.
  if (g->ep_file == 0) {
    *o++ = '-';
  } else {
    *o++ = static_cast<char>('a' + ((g->ep_file - 1) & 7));
    *o++ = white_to_move ? '6' : '3';
  }
  *o++ = ' ';
  *o = '\0';
  return out;
}

void epd_write_position(const game_rec* g, std::FILE* out) {
  char text[epd_position_size];
  std::fputs(epd_position_text(g, text), out);
}

char* epd_parse_position(char* line, game_rec* g, position& pos) {
  char* p = line;
  char* fields[4];
  for (char*& field : fields) {
    field = take_word(&p);
    if (field == nullptr) return nullptr;
  }
  if (!parse_board(fields[0], g->start_board)) return nullptr;
  board_copy(g->start_board, pos.squares);

  const char side = fields[1][0];
  if (side != 'w' && side != 'b') return nullptr;
  const bool white_to_move = side == 'w';

  // hf_start is set on every successful parse. Castling letters only add bits, so a repeated
  // letter is harmless, and the letters are not checked against the board.
  uint8_t flags = hf_start;
  if (fields[2][0] != '-') {
    for (const char* c = fields[2]; *c; ++c) {
      uint8_t flag = 0;
      for (const castling_letter& l : castling_letters)
        if (*c == l.letter) flag = l.flag;
      if (flag == 0) return nullptr;
      flags |= flag;
    }
  }

  int ep = 0;
  if (fields[3][0] != '-') {
    const char file = fields[3][0];
    if (file < 'a' || file > 'h') return nullptr;
    // The second character must be the rank that fits the side to move; whatever follows it is not
    // read.
    if (fields[3][1] != (white_to_move ? '6' : '3')) return nullptr;
    ep = file - 'a' + 1;
  }

  // The flags are ORed into the header, so bits that were already set stay set.
  g->header[hb_flags] |= flags;
  g->ep_file = static_cast<uint8_t>(ep);
  pos.ep = ep;
  g->start_ply = white_to_move ? 1 : 2;
  // p points past the fourth word's NUL, or at the line's end.
  return p;
}
