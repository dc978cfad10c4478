// The header bytes without any file: scrambling, checksum, ECO bits, record size.
#include "rkbase/store/header_codec.h"

#include <gtest/gtest.h>

#include <string>

#include "testsupport/db/store_testing.h"

namespace {

// Scrambling then unscrambling does not give the input back: a write adds bit 6 to byte 11 and
// puts the written checksum in byte 13.
TEST(HeaderBytes, WorkedExampleScramblesAndReadsBack) {
  uint8_t h[header_size] = {0x5D, 0x02, 0x00, 0x29, 0xD4, 0x0A, 0x00,
                            0x00, 0xB4, 0xAA, 0x32, 0x00, 0x14, 0x00};
  header_scramble(h);
  EXPECT_EQ(hex(h, header_size), "62 17 07 84 5B 8F D7 9D 6B 5F 95 E1 3B CC");
  header_unscramble(h);
  EXPECT_EQ(hex(h, header_size), "5D 02 00 29 D4 0A 00 00 B4 AA 32 40 14 A9");
  EXPECT_TRUE(header_checksum_ok(h));
  // One flipped bit in the checksum byte must fail both accepted forms.
  h[hb_checksum] ^= 1;
  EXPECT_FALSE(header_checksum_ok(h));
}

// The key stream depends only on n, so a second call with the same n restores the text.
TEST(HeaderBytes, TextScrambling) {
  uint8_t abc[] = {'a', 'b', 'c'};
  text_scramble(abc, 3);
  EXPECT_EQ(hex(abc, 3), "30 79 6A");
  text_scramble(abc, 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(abc), 3), "abc");
}

TEST(HeaderBytes, EcoCodeBitsAndTheBitsAroundThem) {
  const struct {
    unsigned eco;
    uint8_t flags, players, source;  // bytes 10, 4, 5 with every other bit set
  } cases[] = {
      {0, 0xC1, 0x3F, 0x3F},   {1, 0xC3, 0x3F, 0x3F},   {31, 0xFF, 0x3F, 0x3F},
      {32, 0xC1, 0x7F, 0x3F},  {128, 0xC1, 0x3F, 0x7F}, {220, 0xF9, 0xBF, 0x7F},
      {500, 0xE9, 0xFF, 0xFF}, {511, 0xFF, 0xFF, 0xFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.eco);
    uint8_t h[header_size] = {};
    h[hb_flags] = 0xC1;
    h[hb_players] = 0x3F;
    h[hb_source] = 0x3F;
    // Worked case 32: (32 & 0x1F) << 1 adds nothing to byte 10, and ((32 >> 5) & 3) << 6 = 0x40
    // turns players byte 0x3F into 0x7F.
    header_put_eco(h, c.eco);
    EXPECT_EQ(h[hb_flags], c.flags);
    EXPECT_EQ(h[hb_players], c.players);
    EXPECT_EQ(h[hb_source], c.source);
    EXPECT_EQ(header_eco(h), c.eco);
  }
}

// The last case is the largest record: 14 + 63 + 63 + 65535 + 65535 + 33 = 131243.
TEST(HeaderBytes, RecordSizeCountsEveryPart) {
  const struct {
    uint8_t players, source, moves_hi, moves_lo, comments_hi, comments_lo, flags;
    uint32_t size;
  } cases[] = {
      {0, 0, 0, 1, 0, 0, 0, 14},                             // no texts, no moves
      {0xC5, 0x43, 0, 41, 0, 7, 0x3E, 14 + 5 + 3 + 40 + 7},  // ECO bits are no length
      {0, 0, 0, 1, 0, 0, hf_start, 14 + 33},                 // start block and move number
      {63, 63, 0, 0, 0xFF, 0xFF, hf_start, 131243},          // stored 0 is 65535 move bytes
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    uint8_t h[header_size] = {};
    h[hb_players] = c.players;
    h[hb_source] = c.source;
    h[hb_moves_len] = c.moves_hi;
    h[hb_moves_len + 1] = c.moves_lo;
    h[hb_comments_len] = c.comments_hi;
    h[hb_comments_len + 1] = c.comments_lo;
    h[hb_flags] = c.flags;
    // In the second case only the low bits of 0xC5 and 0x43 count as text lengths, giving 5 and 3.
    EXPECT_EQ(header_record_size(h), c.size);
  }
}

}  // namespace
