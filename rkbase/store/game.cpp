// Whole games: read one into a game_rec, append one to a database.
#include "rkbase/store/game.h"

#include <cstdlib>
#include <cstring>

#include "rkbase/runtime/alloc.h"
#include "rkbase/runtime/file.h"
#include "rkbase/runtime/log.h"
#include "rkbase/store/body.h"
#include "rkbase/store/db.h"
#include "rkbase/store/index.h"

int game_read_body(game_db* db, game_rec* g) {
  if (g->moves_len != 0) {
    g->moves = static_cast<uint8_t*>(xalloc(*db->log, g->moves_len));
    if (g->moves == nullptr || file_read_exact(db->games, g->moves, g->moves_len) != 0) return -1;
    moves_scramble(g->moves, g->moves_len);
  }
  if (g->comments_len != 0) {
    g->comments = static_cast<uint8_t*>(xalloc(*db->log, g->comments_len));
    if (g->comments == nullptr || file_read_exact(db->games, g->comments, g->comments_len) != 0)
      return -1;
  }
  if ((g->header[hb_flags] & hf_start) == 0) {
    g->ep_file = 0;
    g->start_ply = 1;
    g->start_board = initial_board;
    return 0;
  }
  uint8_t block[start_block_size];
  if (file_read_exact(db->games, block, sizeof block) != 0) return -1;
  start_block_unpack(block, g->start_board);
  g->ep_file = g->header[hb_extra] & hx_ep_file;
  // The byte is written as a move number 1..256 less one; taking it signed would
  // turn move numbers above 128 into nonsense plies. A missing byte is reported
  // but leaves the game readable (move 1).
  auto b = static_cast<uint8_t>(file_read_byte(db->games));
  int white_ply = 2 * (b + 1) - 1;
  g->start_ply =
      static_cast<uint16_t>((g->header[hb_flags] & hf_black) ? white_ply + 1 : white_ply);
  return 0;
}

namespace {

// Writes the body after the header and texts; 0 or -1 after a message.
int write_body(game_db* db, game_rec* g) {
  if (g->moves_len != 0) {
    auto* copy = static_cast<uint8_t*>(xalloc(*db->log, g->moves_len));
    if (copy == nullptr) return -1;
    std::memcpy(copy, g->moves, g->moves_len);
    moves_scramble(copy, g->moves_len);
    long n = file_write(db->games, copy, g->moves_len);
    std::free(copy);
    if (n != g->moves_len) return -1;
  }
  if (g->comments_len != 0 &&
      file_write(db->games, g->comments, g->comments_len) != g->comments_len)
    return -1;
  if ((g->header[hb_flags] & hf_start) == 0) return 0;
  uint8_t block[start_record_size];
  start_block_pack(g->start_board, block);
  block[start_block_size] = static_cast<uint8_t>((g->start_ply + 1u) / 2u - 1u);
  // The move-number byte is part of the game: without it the next game's first
  // byte would be read in its place.
  return file_write(db->games, block, sizeof block) == static_cast<long>(sizeof block) ? 0 : -1;
}

}  // namespace

int game_read(game_db* db, game_rec* g) {
  const int r = game_read_header(db, g);
  return r != 0 ? r : game_read_body(db, g);
}

int game_read_at(game_db* db, game_rec* g, uint32_t offset) {
  const int r = game_read_header_at(db, g, offset);
  return r != 0 ? r : game_read_body(db, g);
}

int game_write(game_db* db, game_rec* g) {
  const long start = file_tell(db->games);
  if (start < 0) return -1;
  int r = game_write_header(db, g) == 0 ? write_body(db, g) : -1;
  // The game's bytes are in the file before the index entry that describes
  // them; a full disk is met here, by this game.
  if (r == 0 && !db->hidden) r = file_flush(db->games);
  if (r == 0) {
    const long end = file_tell(db->games);
    if (end < 0) {
      r = -1;
    } else if (!index_entry_fits(g->number + 1, static_cast<uint64_t>(end))) {
      // The index holds 32-bit values; a game ending beyond them cannot be
      // recorded, and a wrapped value would name the wrong bytes to readers.
      log_msg(*db->log, "game %lu: \"%s\" would pass the 4 GiB limit of a games file",
              static_cast<unsigned long>(g->number), db->games->name);
      r = -1;
    } else {
      r = index_write_entry(db, g->number + 1, static_cast<uint32_t>(end));
    }
  }
  if (r != 0) {
    // No entry describes the partial bytes; the next game written replaces them.
    file_seek(db->games, start);
    return -1;
  }
  return 0;
}
