/*
 * Move-data scrambling and the 32-byte start-position block, which keeps the low four bits of two
 * squares in each byte; unpacking reverses the packing.
 */
#include "rkbase/store/body.h"

void moves_scramble(uint8_t* p, std::size_t n) {
  if (n < 2) return;
  auto k = static_cast<uint8_t>(moves_key * (n + 1));
  for (std::size_t i = n - 1; i >= 1; --i) {
    p[i] ^= k;
    k = static_cast<uint8_t>(k * moves_key_mul);
  }
}

void start_block_pack(const board& b, uint8_t out[start_block_size]) {
  for (int r = 0; r < 8; ++r) {
    for (int t = 0; t < 4; ++t) {
      int high = b[square_of(2 * t, r)] & 0x0F;
      int low = b[square_of(2 * t + 1, r)] & 0x0F;
      // Byte 4r+t holds square_of(2t, r) in its high nibble and square_of(2t+1, r) in its low one:
      // r = 1, t = 2 fills byte 6.
      out[4 * r + t] = static_cast<uint8_t>(high << 4 | low);
    }
  }
}

void start_block_unpack(const uint8_t in[start_block_size], board& b) {
  for (int r = 0; r < 8; ++r) {
    for (int t = 0; t < 4; ++t) {
      uint8_t v = in[4 * r + t];
      b[square_of(2 * t, r)] = static_cast<uint8_t>(v >> 4);
      b[square_of(2 * t + 1, r)] = static_cast<uint8_t>(v & 0x0F);
    }
  }
}
