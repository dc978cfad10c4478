#include "rkbase/store/header_codec.h"

#include "rkbase/runtime/byteorder.h"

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

unsigned header_eco(const uint8_t h[header_size]) {
  return (h[hb_flags] & hf_eco_bits) >> 1 | (h[hb_players] & hl_eco) >> 6 << 5 |
         (h[hb_source] & hl_eco) >> 6 << 7;
}

void header_put_eco(uint8_t h[header_size], unsigned e) {
  h[hb_flags] = static_cast<uint8_t>((h[hb_flags] & ~hf_eco_bits) | (e & 0x1F) << 1);
  h[hb_players] = static_cast<uint8_t>((h[hb_players] & ~hl_eco) | ((e >> 5) & 3) << 6);
  h[hb_source] = static_cast<uint8_t>((h[hb_source] & ~hl_eco) | ((e >> 7) & 3) << 6);
}

uint32_t header_record_size(const uint8_t h[header_size]) {
  // Move data is stored as its length + 1; a stored 0 wraps to 65535 as every
  // reader takes it.
  const uint16_t moves_len = static_cast<uint16_t>(get_be16(h + hb_moves_len) - 1);
  uint32_t size = header_size + (h[hb_players] & hl_len) + (h[hb_source] & hl_len) + moves_len +
                  get_be16(h + hb_comments_len);
  if ((h[hb_flags] & hf_start) != 0) size += start_record_size;
  return size;
}
