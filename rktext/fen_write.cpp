/*
 * Writes a game's start position in one of two forms: FEN tags, or the "cb" piece list, chosen by
 * write_start_position from format. write_fen walks start_board from rank 8 down to rank 1 and
 * turns runs of empty squares into digits, then writes the side to move, castling, en passant and
 * move number from start_ply, the header flag byte and ep_file. write_piece_list uses only
 * start_board and writes each side through write_side.
 */
#include "rktext/fen_write.h"

#include <cstdio>

#include "rkbase/runtime/board.h"
#include "rkbase/store/game.h"
#include "rkbase/store/layout.h"
#include "rktext/options.h"

namespace {

// The low three bits pick the letter; a black piece is lower-cased only when that letter is an
// upper-case one, and any other character is returned as it is.
char piece_char(uint8_t value) {
  const char letter = piece_letters[value & 7];
  if ((value & black_flag) == 0 || letter < 'A' || letter > 'Z') return letter;
  return static_cast<char>(letter - 'A' + 'a');
}

void write_fen(const game_rec* g, std::FILE* out) {
  std::fputs("[SetUp \"1\"]\n[FEN \"", out);
  // FEN lists rank 8 first, so rank counts down from 7; the empty run is flushed before each piece
  // and at the end of the rank, so a lone king on e1 gives "4K3".
  for (int rank = 7; rank >= 0; --rank) {
    int empty_run = 0;
    for (int file = 0; file < 8; ++file) {
      const uint8_t value = g->start_board[square_of(file, rank)];
      if (value == empty) {
        ++empty_run;
        continue;
      }
      if (empty_run != 0) std::fprintf(out, "%d", empty_run);
      empty_run = 0;
      std::fputc(piece_char(value), out);
    }
    if (empty_run != 0) std::fprintf(out, "%d", empty_run);
    if (rank != 0) std::fputc('/', out);
  }
  // An even ply means Black to move: 80 gives 'b', 79 gives 'w'.
  const bool black_to_move = g->start_ply % 2 == 0;
  std::fprintf(out, " %c ", black_to_move ? 'b' : 'w');

  const uint8_t flags = g->header[hb_flags];
  const bool any_castling =
      (flags & (hf_castle_wk | hf_castle_wq | hf_castle_bk | hf_castle_bq)) != 0;
  if (flags & hf_castle_wk) std::fputc('K', out);
  if (flags & hf_castle_wq) std::fputc('Q', out);
  if (flags & hf_castle_bk) std::fputc('k', out);
  if (flags & hf_castle_bq) std::fputc('q', out);
  // '-' is written only when none of the four castling bits is set.
  if (!any_castling) std::fputc('-', out);

  std::fputc(' ', out);
  // The header keeps four bits for the file; only 1..8 name one, and a FEN
  // with any other letter would not be read.
  if (g->ep_file >= 1 && g->ep_file <= 8)
    std::fprintf(out, "%c%c", 'a' + g->ep_file - 1, black_to_move ? '3' : '6');
  else
    std::fputc('-', out);
  // The move number is (ply + 1) / 2: 79 and 80 both give 40, and 1 gives 1.
  std::fprintf(out, " 0 %d\"]\n", (g->start_ply + 1) / 2);
}

void write_side(const board& b, int colour, std::FILE* out) {
  // The kinds are listed in the order K Q N B R P; within a kind, squares follow ascending index.
  static constexpr uint8_t kinds[] = {king, queen, knight, bishop, rook, pawn};
  bool first_square = true;
  for (uint8_t kind : kinds) {
    bool first_of_kind = true;
    for (int sq = 0; sq < 64; ++sq) {
      // The stored byte must equal kind plus colour exactly, where colour is 0 for White and
      // black_flag for Black.
      if (b[sq] != (kind | colour)) continue;
      // A comma goes before every square except the side's first, and the letter only before a
      // kind's first square, as in "Nb1,g1".
      if (!first_square) std::fputc(',', out);
      if (first_of_kind) std::fputc(piece_letters[kind], out);
      std::fprintf(out, "%c%c", 'a' + file_of(sq), '1' + rank_of(sq));
      first_square = first_of_kind = false;
    }
  }
}

void write_piece_list(const game_rec* g, std::FILE* out) {
  std::fputs("(w", out);
  // A side without pieces writes only its letter, as in "(wKa1; b)".
  write_side(g->start_board, 0, out);
  std::fputs("; b", out);
  write_side(g->start_board, black_flag, out);
  std::fputs(")\n", out);
}

}  // namespace

// Any format other than format_cb gets the FEN tags.
void write_start_position(const game_rec* g, int format, std::FILE* out) {
  if (format == format_cb)
    write_piece_list(g, out);
  else
    write_fen(g, out);
}
