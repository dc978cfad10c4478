#include "rkbase/chess/position.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "rkbase/runtime/log.h"

void set_initial_position(board& b) {
  for (int f = 0; f < 8; ++f) {
    b[square_of(f, 0)] = initial_back_rank[f];
    b[square_of(f, 1)] = pawn;
    for (int r = 2; r < 6; ++r) b[square_of(f, r)] = empty;
    b[square_of(f, 6)] = pawn | black_flag;
    b[square_of(f, 7)] = initial_back_rank[f] | black_flag;
  }
}

void board_copy(const board& source, board& destination) { destination = source; }

static char square_char(uint8_t v) {
  if (v == marker_square) return '*';
  if ((v & black_flag) && (v & 7) != 0) return static_cast<char>(piece_letters[v & 7] + 32);
  return piece_letters[v & 7];
}

namespace {

// The board picture of board_dump as text: 12 lines of at most 22 characters.
using board_picture = std::array<char, 12 * 24>;
board_picture picture_of(const board& b) {
  board_picture text{};
  std::size_t n = 0;
  auto add = [&](const char* s) {
    for (; *s != '\0'; ++s) text[n++] = *s;
  };
  add("   a b c d e f g h\n +-----------------+\n");
  for (int r = 7; r >= 0; --r) {
    const char rank[2] = {static_cast<char>('1' + r), '\0'};
    add(rank);
    add("| ");
    for (int f = 0; f < 8; ++f) {
      text[n++] = square_char(b[square_of(f, r)]);
      text[n++] = ' ';
    }
    add("|");
    add(rank);
    add("\n");
  }
  add(" +-----------------+\n   a b c d e f g h\n");
  text[n] = '\0';
  return text;
}

}  // namespace

void board_dump(const board& b, FILE* stream) {
  std::fputs(picture_of(b).data(), stream);
  std::fflush(stream);
}

void board_log(log_sink& log, const board& b) { log_out(log, "%s", picture_of(b).data()); }

namespace {

// The letter's value worked out the long way, once per character when the
// table below is made: SAN reading looks up a letter for every move read.
constexpr int letter_value(int letter) {
  int black = 0;
  if (letter >= 'a' && letter <= 'z') {
    letter -= 'a' - 'A';
    black = black_flag;
  }
  // Only the eight letters count: the table's terminator is no piece.
  for (int i = 0; i < 8; ++i)
    if (piece_letters[i] == letter) return i + black;
  return 255;
}

constexpr std::array<uint8_t, 256> make_letter_values() {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) t[static_cast<std::size_t>(c)] = static_cast<uint8_t>(letter_value(c));
  return t;
}
constexpr std::array<uint8_t, 256> letter_values = make_letter_values();
static_assert(letter_values['k'] == (king | black_flag) && letter_values['P'] == pawn &&
              letter_values['*'] == 7 && letter_values['x'] == 255);

}  // namespace

int piece_code(int letter) {
  if (letter < 0 || letter > 255) return 255;
  return letter_values[static_cast<std::size_t>(letter)];
}
