#include "rkbase/store/header.h"

#include "rkbase/runtime/file.h"
#include "rkbase/runtime/log.h"
#include "rkbase/store/db.h"
#include "rkbase/store/game.h"
#include "rkbase/store/index.h"

namespace {

// Byte 11 is masked with a value made from the two text lengths.
uint8_t header_mask(const uint8_t h[header_size]) {
  return static_cast<uint8_t>((h[hb_players] & hl_len) + (h[hb_source] & hl_len) + header_mask_add);
}

void header_xor(uint8_t h[header_size]) {
  uint8_t k = header_key;
  for (int i = header_size - 1; i >= 0; --i) {
    h[i] ^= k;
    k = static_cast<uint8_t>(k * header_key_mul);
  }
}

// Computed on unsigned numbers: the product of four bytes overflows an int, and
// only its low 8 bits count.
uint8_t checksum_written(const uint8_t h[header_size]) {
  return static_cast<uint8_t>(checksum_b_mul * (h[hb_white_elo] + 1u) * h[hb_moves_len + 1] *
                              h[hb_year]);
}

}  // namespace

void header_unscramble(uint8_t h[header_size]) {
  header_xor(h);
  h[hb_extra] ^= header_mask(h);
}

bool header_checksum_ok(const uint8_t h[header_size]) {
  auto first = static_cast<uint8_t>(h[hb_source] + h[hb_black_elo] + checksum_a_mul * h[hb_year]);
  return h[hb_checksum] == first || h[hb_checksum] == checksum_written(h);
}

void header_scramble(uint8_t h[header_size]) {
  h[hb_extra] |= hx_written;
  h[hb_checksum] = checksum_written(h);
  h[hb_extra] ^= header_mask(h);
  header_xor(h);
}

void text_scramble(uint8_t* p, std::size_t n) {
  auto k = static_cast<uint8_t>(n * text_key_mul);
  for (std::size_t i = n; i-- > 0;) {
    p[i] ^= k;
    k = static_cast<uint8_t>(k * text_key_mul);
  }
}

int header_read(game_db* db, game_rec* g) {
  if (index_seek_game(db, g) != 0) return -1;
  if (file_read_exact(db->games, g->header, header_size) != 0) return -1;
  header_unscramble(g->header);
  if (!header_checksum_ok(g->header)) {
    log_msg("game %lu: checksum error", static_cast<unsigned long>(g->number));
    return -2;
  }
  return 0;
}

int header_write(game_db* db, const game_rec* g) {
  uint8_t h[header_size];
  for (std::size_t i = 0; i < header_size; ++i) h[i] = g->header[i];
  header_scramble(h);
  return file_write(db->games, h, header_size) == static_cast<long>(header_size) ? 0 : -1;
}
