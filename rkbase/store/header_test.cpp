/*
 * Tests header writing and reading through a database on disk. Records are written with
 * game_write_header and read back with game_read_header, and the file bytes are compared with a
 * worked example, with hand-built stored headers and with the expected field encodings of year,
 * rating, ECO code, start position and texts. stored_form builds files directly, so reads can be
 * fed headers the writer never makes: the first checksum form, a bad checksum, or data that ends
 * too soon.
 */
#include "rkbase/store/header.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "rkbase/store/db.h"
#include "rkbase/store/game.h"
#include "testsupport/db/store_testing.h"

namespace {

// Stored form of a descrambled header, keeping whatever checksum byte it holds:
// mask byte 11, then XOR byte i with 101 * 3^(13 - i).
std::string stored_form(std::vector<uint8_t> h) {
  // Byte 11 is masked before the XOR, the reverse of header_unscramble, which XORs first and then
  // unmasks using bytes 4 and 5 already descrambled.
  h[11] ^= static_cast<uint8_t>((h[4] & 63) + (h[5] & 63) + 14);
  uint8_t k = 101;
  // Byte 13 gets 101 itself, byte 12 gets 303 mod 256 = 47, and so on down to byte 0.
  for (int i = 13; i >= 0; --i, k = static_cast<uint8_t>(k * 3)) h[i] ^= k;
  return std::string(h.begin(), h.end());
}

// The game of the worked example: 1993, 1-0, 40 move bytes, ECO B20/0, 2500-2450, 20 moves.
void fill_example(game_rec* g) {
  g->number = 1;
  g->year = 1993;
  g->header[hb_result] = 2;
  g->moves_len = 40;
  // 20 players bytes and 10 source bytes are the 30 text bytes that follow the header in the file.
  std::strcpy(g->players, "Kasparov G.-Karpov A");  // 20 bytes
  g->players_len = 20;
  std::strcpy(g->source, "Linares 93");  // 10 bytes
  g->source_len = 10;
  g->eco_letter = 'B';
  g->eco_number = 20;
  g->eco_sub = 0;
  g->white_elo = 2500;
  g->black_elo = 2450;
  g->move_count = 20;
}

TEST_F(StoreTest, WorkedExampleThroughTheDatabase) {
  game_db* db = db_create(sink, base().c_str());
  ASSERT_NE(db, nullptr);
  game_rec* g = game_new(sink);
  ASSERT_NE(g, nullptr);
  fill_example(g);
  ASSERT_EQ(game_write_header(db, g), 0);
  // The record keeps the encoded header; only the written copy gets bit 6 and the checksum.
  EXPECT_EQ(hex(g->header, header_size), "5D 02 00 29 D4 0A 00 00 B4 AA 32 00 14 00");
  db_close(db);
  std::string file = read_file(cbf());
  // Only the header and the texts are written, 14 + 20 + 10 bytes, with no bytes for the 40 move
  // bytes of moves_len.
  ASSERT_EQ(file.size(), 14u + 30u);
  // These are the bytes the codec test gets from the same encoded header.
  EXPECT_EQ(hex(file.substr(0, 14)), "62 17 07 84 5B 8F D7 9D 6B 5F 95 E1 3B CC");

  db = db_open(sink, base().c_str(), db_mode::read_only);
  ASSERT_NE(db, nullptr);
  // Cleared so that every field checked below comes from the file and not from fill_example.
  game_clear(g);
  g->number = 1;
  ASSERT_EQ(game_read_header(db, g), 0);
  EXPECT_EQ(hex(g->header, header_size), "5D 02 00 29 D4 0A 00 00 B4 AA 32 40 14 A9");
  EXPECT_EQ(g->year, 1993);
  EXPECT_EQ(g->header[hb_result], 2);
  EXPECT_EQ(g->moves_len, 40);
  EXPECT_EQ(g->comments_len, 0);
  EXPECT_STREQ(g->players, "Kasparov G.-Karpov A");
  EXPECT_STREQ(g->source, "Linares 93");
  EXPECT_EQ(g->eco_letter, 'B');
  EXPECT_EQ(g->eco_number, 20);
  EXPECT_EQ(g->eco_sub, 0);
  EXPECT_EQ(g->white_elo, 2500);
  EXPECT_EQ(g->black_elo, 2450);
  EXPECT_EQ(g->move_count, 20);
  game_free(g);
  db_close(db);
}

TEST_F(StoreTest, PlayersTextAbcIsStoredScrambled) {
  game_db* db = db_create(sink, base().c_str());
  ASSERT_NE(db, nullptr);
  game_rec* g = game_new(sink);
  g->number = 1;
  std::strcpy(g->players, "abc");
  g->players_len = 3;
  ASSERT_EQ(game_write_header(db, g), 0);
  db_close(db);
  // The texts follow the header directly; the codec test gets the same three bytes from
  // text_scramble of "abc".
  EXPECT_EQ(hex(read_file(cbf()).substr(14)), "30 79 6A");
  game_free(g);
}

// Writes g as game 1 of a new database, reads it back into r (cleared first).
int write_and_read_header(const std::string& base, game_rec* g, game_rec* r) {
  log_sink sink;
  game_db* db = db_create(sink, base.c_str());
  // -9 is none of the read results, so a failed create or write is told apart from a failed read.
  if (db == nullptr || game_write_header(db, g) != 0) return -9;
  game_clear(r);
  r->number = 1;
  int result = game_read_header(db, r);
  // Closed whatever the read gave, so no handle stays open for the next case.
  db_close(db);
  return result;
}

TEST_F(StoreTest, YearsOutsideTheStoredRangeBecomeUnknown) {
  // One signed byte holds 1772..2026; any other year would come back as a
  // different year.
  const int years[] = {1750, 1771, 2027, 2028, 2100};
  game_rec* g = game_new(sink);
  game_rec* r = game_new(sink);
  for (int year : years) {
    SCOPED_TRACE(year);
    game_clear(g);
    g->number = 1;
    g->year = static_cast<int16_t>(year);
    ASSERT_EQ(write_and_read_header(base(), g, r), 0);
    // 127 is the year byte that reads back as year 0.
    EXPECT_EQ(g->header[hb_year], 127);
    EXPECT_EQ(r->year, 0);
  }
  game_free(g);
  game_free(r);
}

// As the cases show, the year byte is the year minus 1900 as a signed byte: 1844 gives -56, stored
// as 200; 1772 gives -128, stored as 128; 2026 gives 126; 127 means unknown.
TEST_F(StoreTest, FieldEncodingsRoundTrip) {
  struct {
    int year;
    uint8_t year_byte;
    char eco_letter;
    int eco_number, eco_sub;
    int elo;
    uint8_t elo_byte;
    int elo_back;
  } cases[] = {
      {0, 127, 0, 0, 0, 0, 0, 0},
      {1993, 93, 'A', 0, 0, 2500, 0xB4, 2500},
      {1844, 200, 'E', 99, 127, 2875, 255, 2875},
      {2026, 126, 'C', 44, 64, 2503, 0xB4, 2500},
      {1772, 128, 'D', 5, 63, 1600, 0, 0},  // 1600 has the "no rating" code
  };
  game_rec* g = game_new(sink);
  game_rec* r = game_new(sink);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.year);
    game_clear(g);
    g->number = 1;
    g->year = static_cast<int16_t>(c.year);
    g->eco_letter = c.eco_letter;
    g->eco_number = static_cast<uint8_t>(c.eco_number);
    g->eco_sub = static_cast<uint8_t>(c.eco_sub);
    g->white_elo = static_cast<uint16_t>(c.elo);
    ASSERT_EQ(write_and_read_header(base(), g, r), 0);
    EXPECT_EQ(g->header[hb_year], c.year_byte);
    EXPECT_EQ(g->header[hb_white_elo], c.elo_byte);
    EXPECT_EQ(r->year, c.year);
    EXPECT_EQ(r->white_elo, c.elo_back);
    EXPECT_EQ(r->black_elo, 0);
    EXPECT_EQ(r->eco_letter, c.eco_letter);
    EXPECT_EQ(r->eco_number, c.eco_number);
    EXPECT_EQ(r->eco_sub, c.eco_sub);
  }
  // E99 is the largest code, 500: its bits land in bytes 10, 4 and 5.
  game_clear(g);
  g->number = 1;
  g->eco_letter = 'E';
  g->eco_number = 99;
  g->eco_sub = 127;
  ASSERT_EQ(write_and_read_header(base(), g, r), 0);
  // After game_clear byte 10 holds only ECO bits 0-4: 500 & 31 = 20, shifted left once to 40.
  EXPECT_EQ(g->header[hb_flags], (500 & 31) << 1);
  EXPECT_EQ(g->header[hb_players] >> 6, (500 >> 5) & 3);
  // 500 >> 7 = 3, both top bits of byte 5; byte 4 also gets (500 >> 5) & 3 = 3.
  EXPECT_EQ(g->header[hb_source] >> 6, 500 >> 7);
  EXPECT_EQ(g->header[hb_extra], 0xBF);  // sub-code 127: bits 0-5 and bit 7
  game_free(g);
  game_free(r);
}

// A rating the byte cannot hold is stored as none instead of wrapping into
// another rating; inside the range it is rounded down to a step of 5.
TEST_F(StoreTest, RatingOutsideTheByteIsStoredAsNone) {
  // As the cases show, the byte is (rating - 1600) / 5 rounded down: 2503 gives 903 / 5 = 180,
  // read back as 1600 + 5 * 180 = 2500. 2879 gives 255, the largest byte, while 2880 would need
  // 256 and is stored as 0, as are 1600 to 1604.
  struct {
    int elo;
    uint8_t elo_byte;
    int elo_back;
  } cases[] = {
      {0, 0, 0},         {1000, 0, 0},      {1450, 0, 0},      {1500, 0, 0},
      {1599, 0, 0},      {1600, 0, 0},      {1604, 0, 0},      {1605, 1, 1605},
      {2503, 180, 2500}, {2875, 255, 2875}, {2876, 255, 2875}, {2879, 255, 2875},
      {2880, 0, 0},      {2885, 0, 0},      {3000, 0, 0},      {65535, 0, 0},
  };
  game_rec* g = game_new(sink);
  game_rec* r = game_new(sink);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.elo);
    game_clear(g);
    g->number = 1;
    g->white_elo = static_cast<uint16_t>(c.elo);
    g->black_elo = static_cast<uint16_t>(c.elo);
    ASSERT_EQ(write_and_read_header(base(), g, r), 0);
    EXPECT_EQ(g->header[hb_white_elo], c.elo_byte);
    EXPECT_EQ(g->header[hb_black_elo], c.elo_byte);
    EXPECT_EQ(r->white_elo, c.elo_back);
    EXPECT_EQ(r->black_elo, c.elo_back);
  }
  game_free(g);
  game_free(r);
}

TEST_F(StoreTest, StartPositionHeaderCarriesSideCastlingAndEpFile) {
  game_rec* g = game_new(sink);
  game_rec* r = game_new(sink);
  g->number = 1;
  g->header[hb_flags] = hf_start | hf_castle_wk | hf_castle_bq;
  g->eco_letter = 'C';  // not stored with a start position
  g->eco_number = 44;
  g->eco_sub = 5;
  g->start_ply = 2 * 7;  // Black to move at move 7
  g->ep_file = 5;
  ASSERT_EQ(write_and_read_header(base(), g, r), 0);
  // hf_black comes from start_ply alone: 14 gives Black to move, and 13 below gives White.
  EXPECT_EQ(r->header[hb_flags], hf_start | hf_black | hf_castle_wk | hf_castle_bq);
  // Byte 11 carries the written bit together with ep_file 5 in its low bits.
  EXPECT_EQ(r->header[hb_extra], hx_written | 5);
  // With hf_start set the ECO fields are not stored, so they read back as 0.
  EXPECT_EQ(r->eco_letter, 0);
  EXPECT_EQ(r->eco_number, 0);
  EXPECT_EQ(r->eco_sub, 0);

  g->start_ply = 13;  // White to move: bit 1 cleared again
  ASSERT_EQ(write_and_read_header(base(), g, r), 0);
  EXPECT_EQ(r->header[hb_flags], hf_start | hf_castle_wk | hf_castle_bq);
  game_free(g);
  game_free(r);
}

// Bits no game_rec field sets pass through unchanged: result byte 77, and bit 6 of the flags byte
// beside hf_deleted.
TEST_F(StoreTest, BitsNoFieldOwnsAreKept) {
  game_rec* g = game_new(sink);
  game_rec* r = game_new(sink);
  g->number = 1;
  g->header[hb_result] = 77;
  g->header[hb_flags] = hf_deleted | 0x40;
  ASSERT_EQ(write_and_read_header(base(), g, r), 0);
  EXPECT_EQ(r->header[hb_result], 77);
  EXPECT_EQ(r->header[hb_flags], hf_deleted | 0x40);
  game_free(g);
  game_free(r);
}

TEST_F(StoreTest, LongTextsAreCutTo47Bytes) {
  game_rec* g = game_new(sink);
  game_rec* r = game_new(sink);
  g->number = 1;
  std::string p50(50, 'p'), s50(50, 's');
  std::strcpy(g->players, p50.c_str());
  std::strcpy(g->source, s50.c_str());
  g->players_len = 50;
  g->source_len = 50;
  ASSERT_EQ(write_and_read_header(base(), g, r), 0);
  // The cut is made in g itself, not only in the file: 14 + 47 + 47 = 108 bytes are written.
  EXPECT_EQ(g->players_len, 47);
  EXPECT_EQ(g->source_len, 47);
  EXPECT_EQ(std::string(g->players), std::string(47, 'p'));
  EXPECT_EQ(read_file(cbf()).size(), 14u + 94u);
  EXPECT_EQ(std::string(r->players), std::string(47, 'p'));
  EXPECT_EQ(std::string(r->source), std::string(47, 's'));
  game_free(g);
  game_free(r);
}

TEST_F(StoreTest, FirstChecksumFormIsAcceptedAndSecondWritten) {
  // Descrambled header whose byte 13 is the first form: byte 5 + byte 9 + 37 * byte 0.
  std::vector<uint8_t> h = {93, 1, 0, 5, 3, 0, 0, 0, 10, 20, 0, 0, 2, 0};
  h[13] = static_cast<uint8_t>(h[5] + h[9] + 37 * h[0]);
  // The written form, as checksum_written computes it: bytes 8 (plus one), 3 and 0 multiplied, low
  // 8 bits kept.
  uint8_t second = static_cast<uint8_t>(-63 * (h[8] + 1) * h[3] * h[0]);
  // The forms must differ, or the last check could not tell which form was written.
  ASSERT_NE(h[13], second);
  uint8_t text[] = {'x', 'y', 'z'};
  text_scramble(text, 3);
  std::string game =
      stored_form(h) + std::string(reinterpret_cast<char*>(text), 3) + bytes({1, 2, 3, 4});
  ASSERT_TRUE(write_file(cbf(), game));
  ASSERT_TRUE(write_file(cbi(), index_bytes({0, static_cast<uint32_t>(game.size())})));

  game_db* db = db_open(sink, base().c_str(), db_mode::read_only);
  ASSERT_NE(db, nullptr);
  game_rec* g = game_new(sink);
  g->number = 1;
  ASSERT_EQ(game_read_header(db, g), 0);
  EXPECT_EQ(std::string(g->players), "xyz");
  db_close(db);

  temp_dir other;
  // A separate database, so its games file holds only this header, at offset 0.
  db = db_create(sink, other.file("out").c_str());
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(game_write_header(db, g), 0);
  db_close(db);
  std::string out = read_file(other.file("out.cbf"));
  uint8_t back[header_size];
  std::memcpy(back, out.data(), header_size);
  // Only descrambled, not checked: the checksum byte is compared directly.
  header_unscramble(back);
  EXPECT_EQ(back[13], second);
  game_free(g);
}

TEST_F(StoreTest, ChecksumErrorAndShortReads) {
  std::vector<uint8_t> bad = {93, 1, 0, 5, 3, 0, 0, 0, 10, 20, 0, 0, 2, 0};
  // One more than the first form, and, as the -2 below requires, not the second form either.
  bad[13] = static_cast<uint8_t>(bad[5] + bad[9] + 37 * bad[0] + 1);
  // Game 2 claims 63 + 63 text bytes, but the file ends after 10.
  std::vector<uint8_t> long_texts = {93, 1, 0, 1, 63, 63, 0, 0, 0, 0, 0, 0, 0, 0};
  long_texts[13] = static_cast<uint8_t>(long_texts[5] + 37 * long_texts[0]);
  std::string file = stored_form(bad) + stored_form(long_texts) + std::string(10, 'x');
  ASSERT_TRUE(write_file(cbf(), file));
  // Game 3 lies beyond the end of the file.
  ASSERT_TRUE(write_file(cbi(), index_bytes({0, 14, 5000, 5000})));

  game_db* db = db_open(sink, base().c_str(), db_mode::read_only);
  ASSERT_NE(db, nullptr);
  game_rec* g = game_new(sink);
  int r = 0;
  g->number = 1;
  std::string out = output_of([&] { r = game_read_header(db, g); });
  EXPECT_EQ(r, -2);
  EXPECT_EQ(out, "game 1: checksum error\n");

  std::string eof = "error reading file \"" + cbf() + "\" (EOF)\n";
  // Game 2's texts run past the end of the file and game 3 lies beyond it; both give -1 and the
  // same EOF message.
  for (uint32_t n : {2u, 3u}) {
    game_clear(g);
    g->number = n;
    out = output_of([&] { r = game_read_header(db, g); });
    EXPECT_EQ(r, -1) << n;
    EXPECT_EQ(out, eof) << n;
  }
  game_free(g);
  db_close(db);
  // Failed reads leave the games file exactly as written.
  EXPECT_EQ(read_file(cbf()), file);
}

}  // namespace
