/*
 * Tests for whole-game storage: the move scrambling and start-block packing, the exact bytes
 * game_write leaves in the games and index files, the move-number byte, full-record round trips,
 * the append offset when the index's end entry is damaged, and how failed reads and writes leave
 * the files. Each StoreTest case builds a database with db_create or by writing raw bytes, then
 * checks either the files on disk or the fields read back. In the index bytes checked here, entry
 * 0 holds the game count plus 1, and entry k holds a games-file offset plus k + 1.
 */
#include "rkbase/store/game.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "rkbase/store/append.h"
#include "rkbase/store/body.h"
#include "rkbase/store/db.h"
#include "rkbase/store/index.h"
#include "testsupport/alloc_faults.h"
#include "testsupport/db/store_testing.h"

namespace {

TEST(MoveData, ScramblingKeepsByteZero) {
  uint8_t three[] = {0x0B, 0x0C, 0x21};
  // Byte 0 is left as it is, and a second call restores bytes 1 and 2, so the same function both
  // scrambles on write and descrambles on read.
  moves_scramble(three, 3);
  EXPECT_EQ(three[0], 0x0B);
  EXPECT_EQ(three[1], 0x50);  // 0x0C ^ low byte of 49 * 4 * 7
  EXPECT_EQ(three[2], 0xE5);  // 0x21 ^ low byte of 49 * 4
  moves_scramble(three, 3);
  EXPECT_EQ(three[1], 0x0C);
  EXPECT_EQ(three[2], 0x21);

  uint8_t one[] = {0x2A};
  moves_scramble(one, 1);
  EXPECT_EQ(one[0], 0x2A);
}

TEST(StartBlock, KingsOnE1AndE8) {
  board b{};
  b[square_of(4, 0)] = king;
  b[square_of(4, 7)] = king | black_flag;
  uint8_t block[start_block_size];
  start_block_pack(b, block);
  for (std::size_t i = 0; i < start_block_size; ++i) {
    uint8_t want = i == 2 ? 0x10 : i == 30 ? 0x90 : 0;
    EXPECT_EQ(block[i], want) << i;
  }
  board back{};
  // Filling with 7 before unpacking shows that every square is written, empty ones included.
  back.fill(7);
  start_block_unpack(block, back);
  EXPECT_EQ(back, b);

  start_block_pack(initial_board, block);
  start_block_unpack(block, back);
  EXPECT_EQ(back, initial_board);
  // Two squares are packed per byte, with a1 in the high nibble of byte 0 and b1 in the low
  // nibble.
  EXPECT_EQ(block[0], (rook << 4) | knight);  // a1 and b1
}

// Reads index entry k as the big-endian 32-bit value at byte 4k of the index file's contents.
uint32_t entry(const std::string& index, uint32_t k) {
  return get_be32(reinterpret_cast<const uint8_t*>(index.data()) + 4 * k);
}

TEST_F(StoreTest, BodyBytesAsStored) {
  game_db* db = db_create(sink, base().c_str());
  ASSERT_NE(db, nullptr);
  game_rec* g = game_new(sink);
  // In these files each game has 30 bytes of header and texts before its move data.
  fill_game(g, 1, bytes({0x0B, 0x0C, 0x21}), "");
  ASSERT_EQ(game_write(db, g), 0);
  // The record's move data is not changed by writing.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(g->moves), 3), bytes({0x0B, 0x0C, 0x21}));
  game_clear(g);
  fill_game(g, 2, bytes({0x2A}), "");
  ASSERT_EQ(game_write(db, g), 0);
  db_close(db);
  std::string file = read_file(cbf());
  // Game 2 therefore begins at offset 33. Its one-byte move data is stored unchanged, because
  // scrambling leaves byte 0 alone.
  ASSERT_EQ(file.size(), 2 * (14u + 16u) + 3u + 1u);
  EXPECT_EQ(file.substr(30, 3), bytes({0x0B, 0x50, 0xE5}));
  EXPECT_EQ(file.substr(33 + 30, 1), bytes({0x2A}));
  game_free(g);
}

TEST_F(StoreTest, EmptyDatabaseAndAppendArithmetic) {
  game_db* db = db_create(sink, base().c_str());
  ASSERT_NE(db, nullptr);
  db_close(db);
  EXPECT_EQ(read_file(cbf()), "");
  // An empty index has count entry 1 (0 games) and entry 1 equal to 2, which is offset 0 plus 1 +
  // 1.
  EXPECT_EQ(read_file(cbi()), bytes({0, 0, 0, 1, 0, 0, 0, 2}));

  db = db_open(sink, base().c_str(), db_mode::read_write);
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(db->count, 0u);
  EXPECT_EQ(index_game_offset(db, 1), 0u);
  uint32_t at = 1;
  ASSERT_EQ(db_append_begin(db, &at), 0);
  EXPECT_EQ(at, 0u);
  game_rec* g = game_new(sink);
  fill_game(g, 7, "abcdef", "");
  // The record was filled as game 7, but appending renumbers it to count + 1.
  ASSERT_EQ(db_append_game(db, g, append_count::each_game), 0);
  EXPECT_EQ(g->number, 1u);
  EXPECT_EQ(db->count, 1u);
  db_close(db);
  uint32_t len = static_cast<uint32_t>(read_file(cbf()).size());
  EXPECT_EQ(len, 14u + 16u + 6u);
  std::string index = read_file(cbi());
  ASSERT_EQ(index.size(), 12u);
  EXPECT_EQ(entry(index, 0), 2u);
  EXPECT_EQ(entry(index, 1), 2u);
  // Entry 2 is the end of game 1 plus 3, and it is also where game 2 would begin.
  EXPECT_EQ(entry(index, 2), len + 3);
  game_free(g);
}

TEST_F(StoreTest, AppendingGameFiveWritesEntrySixOnly) {
  game_db* db = db_create(sink, base().c_str());
  ASSERT_NE(db, nullptr);
  game_rec* g = game_new(sink);
  for (uint32_t n = 1; n <= 4; ++n) {
    game_clear(g);
    fill_game(g, n, std::string(n, 'm'), "");
    ASSERT_EQ(game_write(db, g), 0);
    // game_write leaves db->count alone, so the test keeps the count itself and writes it once
    // after the loop.
    ++db->count;
  }
  index_write_count(db);
  db_close(db);

  db = db_open(sink, base().c_str(), db_mode::read_write);
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(db->count, 4u);
  // Entry 5 holds the end of game 4, which is where game 5 must be written.
  ASSERT_EQ(file_seek(db->games, index_game_offset(db, 5)), 0);
  game_clear(g);
  fill_game(g, 5, "xyz", bytes({255, 0, 0, 0, 0, 'h', 'i', 255}));
  ASSERT_EQ(game_write(db, g), 0);
  const long end = file_tell(db->games);
  db_close(db);
  std::string index = read_file(cbi());
  ASSERT_EQ(index.size(), 7u * 4u);
  // Only entry 6 (end + 7) is added. Entry 0 stays 5 because the caller never wrote the new count.
  EXPECT_EQ(entry(index, 6), static_cast<uint32_t>(end) + 7);
  EXPECT_EQ(entry(index, 0), 5u);  // still 4 games
  EXPECT_EQ(static_cast<long>(read_file(cbf()).size()), end);
  game_free(g);
}

TEST_F(StoreTest, MoveNumberByteAndStartPly) {
  struct {
    int start_ply;
    uint8_t stored;
  } cases[] = {{1, 0}, {80, 39}, {2, 0}, {255, 127}, {300, 149}, {512, 255}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start_ply);
    game_db* db = db_create(sink, base().c_str());
    ASSERT_NE(db, nullptr);
    game_rec* g = game_new(sink);
    fill_game(g, 1, "a", "");
    g->header[hb_flags] = hf_start;
    g->start_board = initial_board;
    g->start_ply = static_cast<uint16_t>(c.start_ply);
    ASSERT_EQ(game_write(db, g), 0);
    game_clear(g);
    g->number = 1;
    ASSERT_EQ(game_read(db, g), 0);
    EXPECT_EQ(g->start_ply, c.start_ply);
    db_close(db);
    std::string file = read_file(cbf());
    // The 33 bytes are the 32-byte start block followed by the move-number byte, which is the
    // file's last byte.
    ASSERT_EQ(file.size(), 14u + 16u + 1u + 33u);
    EXPECT_EQ(static_cast<uint8_t>(file.back()), c.stored);
    game_free(g);
  }
}

// Compares every field. The moves and comments pointers are compared only for being null, because
// a read leaves them null when the length is 0.
void expect_same_game(const game_rec* a, const game_rec* b) {
  EXPECT_EQ(a->number, b->number);
  EXPECT_EQ(a->players_len, b->players_len);
  EXPECT_EQ(a->source_len, b->source_len);
  EXPECT_EQ(a->moves_len, b->moves_len);
  EXPECT_EQ(a->comments_len, b->comments_len);
  EXPECT_STREQ(a->players, b->players);
  EXPECT_STREQ(a->source, b->source);
  ASSERT_EQ(a->moves == nullptr, b->moves == nullptr);
  if (a->moves) {
    EXPECT_EQ(std::memcmp(a->moves, b->moves, a->moves_len), 0);
  }
  ASSERT_EQ(a->comments == nullptr, b->comments == nullptr);
  if (a->comments) {
    EXPECT_EQ(std::memcmp(a->comments, b->comments, a->comments_len), 0);
  }
  EXPECT_EQ(a->start_board, b->start_board);
  EXPECT_EQ(a->year, b->year);
  EXPECT_EQ(a->white_elo, b->white_elo);
  EXPECT_EQ(a->black_elo, b->black_elo);
  EXPECT_EQ(a->move_count, b->move_count);
  EXPECT_EQ(a->start_ply, b->start_ply);
  EXPECT_EQ(a->ep_file, b->ep_file);
  EXPECT_EQ(a->eco_letter, b->eco_letter);
  EXPECT_EQ(a->eco_number, b->eco_number);
  EXPECT_EQ(a->eco_sub, b->eco_sub);
  // Header bytes 0..10 and 12 are the fields' encoding; 11 gains bit 6 on writing and
  // 13 is the checksum of the written copy.
  for (std::size_t i = 0; i < header_size; ++i) {
    if (i != hb_extra && i != hb_checksum) {
      EXPECT_EQ(a->header[i], b->header[i]) << i;
    }
  }
  // The hx_written bit is set on the file's copy of the header, so only the copy read back carries
  // it.
  EXPECT_EQ(a->header[hb_extra] | hx_written, b->header[hb_extra]);
}

TEST_F(StoreTest, WholeGamesRoundTrip) {
  board pos{};
  pos[square_of(6, 0)] = king;
  pos[square_of(0, 6)] = pawn;
  pos[square_of(7, 7)] = king | black_flag;
  pos[square_of(3, 4)] = pawn | black_flag;

  game_db* db = db_create(sink, base().c_str());
  ASSERT_NE(db, nullptr);
  game_rec* in[4];
  for (int i = 0; i < 4; ++i) in[i] = game_new(sink);
  fill_game(in[0], 1, bytes({12, 255, 3, 128, 0x85, 7}), "");
  fill_game(in[1], 2, bytes({5, 6, 7, 8}), bytes({255, 0, 0, 0, 0, 'g', 'o', 254, 'o', 'd', 255}));
  fill_game(in[2], 3, bytes({1}), bytes({255, 1, 255}));
  // With hf_start set, the ECO fields are not decoded on reading, so they are zeroed here to match
  // what comes back.
  in[2]->header[hb_flags] = hf_start | hf_castle_bk;
  in[2]->eco_letter = 0;
  in[2]->eco_number = 0;
  in[2]->eco_sub = 0;
  in[2]->start_board = pos;
  // Ply 62 is Black to move at move 31: the byte stores 30 and hf_black is set.
  in[2]->start_ply = 2 * 31;
  in[2]->ep_file = 4;
  fill_game(in[3], 4, "", "");
  in[3]->header[hb_flags] = hf_start;
  in[3]->eco_letter = 0;
  in[3]->eco_number = 0;
  in[3]->eco_sub = 0;
  in[3]->start_board = initial_board;
  in[3]->start_ply = 1;
  for (int i = 0; i < 4; ++i) {
    // A read without a start position sets these values, so games without one need them to compare
    // equal.
    if ((in[i]->header[hb_flags] & hf_start) == 0) {
      in[i]->start_board = initial_board;
      in[i]->start_ply = 1;
    }
    // game_write_header encodes the fields into in[i]->header, so expect_same_game can compare
    // those header bytes with what is read back.
    ASSERT_EQ(game_write(db, in[i]), 0);
    ++db->count;
  }
  index_write_count(db);
  db_close(db);

  db = db_open(sink, base().c_str(), db_mode::read_only);
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(db->count, 4u);
  game_rec* out = game_new(sink);
  for (int i = 3; i >= 0; --i) {  // any order: every read finds its game through the index
    SCOPED_TRACE(i);
    out->number = static_cast<uint32_t>(i + 1);
    ASSERT_EQ(game_read(db, out), 0);
    expect_same_game(in[i], out);
    game_clear(out);
  }
  game_free(out);
  db_close(db);
  for (auto* g : in) game_free(g);
}

// A database whose single game is cut short in the given block.
// The next game goes where entry count + 1 says, unless that would overwrite
// the last game: a damaged end entry must not cost a stored game.
TEST_F(StoreTest, AppendOffsetNeverLiesInsideTheLastGame) {
  // Two games of the same size place game 2 at end / 2. Each end_entry is written into entry 3,
  // stored with the 3 + 1 that index entries add to an offset.
  game_db* db = db_create(sink, base().c_str());
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(index_append_offset(db), 0u);
  game_rec* g = game_new(sink);
  for (uint32_t n = 1; n <= 2; ++n) {
    game_clear(g);
    fill_game(g, n, "abcd", "");
    ASSERT_EQ(game_write(db, g), 0);
    ++db->count;
  }
  index_write_count(db);
  db_close(db);
  game_free(g);
  const std::string games = read_file(cbf());
  const std::string index = read_file(cbi());
  const uint32_t end = static_cast<uint32_t>(games.size());
  const uint32_t second = end / 2;
  std::string bad_checksum = games;
  // Flipping a bit of the second game's year byte makes that game fail its checksum.
  bad_checksum[second] = static_cast<char>(bad_checksum[second] ^ 0x40);  // year byte
  const std::string damaged = "index file \"" + cbi() + "\" is damaged\n";
  struct {
    uint32_t end_entry;  // offset stored as entry 3
    const std::string* games;
    uint32_t result;
    std::string message;
  } cases[] = {
      {end, &games, end, ""},
      {end + 100, &games, end + 100, ""},  // past the end: nothing is overwritten
      {end - 1, &games, index_no_offset, damaged},
      {second + 3, &games, index_no_offset, damaged},
      {second - 1, &games, index_no_offset, damaged},
      {second + 3, &bad_checksum, second + 3, ""},  // an unreadable game sets no bound
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.end_entry);
    std::string ix = index;
    // Entry 3 starts at byte 12 of the index.
    ix.replace(12, 4, be32(c.end_entry + 3 + 1));
    ASSERT_TRUE(write_file(cbi(), ix));
    ASSERT_TRUE(write_file(cbf(), *c.games));
    db = db_open(sink, base().c_str(), db_mode::read_only);
    ASSERT_NE(db, nullptr);
    uint32_t r = 0;
    std::string out = output_of([&] { r = index_append_offset(db); });
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(out, c.message);
    db_close(db);
  }
}

TEST_F(StoreTest, DamagedGamesFailTheirReadWithOneMessage) {
  game_db* db = db_create(sink, base().c_str());
  ASSERT_NE(db, nullptr);
  game_rec* g = game_new(sink);
  fill_game(g, 1, "0123456789", bytes({255, 0, 0, 0, 0, 'c', 255}));
  g->header[hb_flags] = hf_start;
  g->start_board = initial_board;
  g->start_ply = 1;
  ASSERT_EQ(game_write(db, g), 0);
  db->count = 1;
  index_write_count(db);
  db_close(db);
  const std::string whole = read_file(cbf());
  // The file is laid out as 30 bytes of header and texts, 10 of moves, 7 of comments and 33 of
  // start record. Each cut point below falls inside one of these parts.
  ASSERT_EQ(whole.size(), 14u + 16u + 10u + 7u + 33u);
  const std::string index = read_file(cbi());
  std::string eof = "error reading file \"" + cbf() + "\" (EOF)\n";

  struct {
    std::size_t keep;
    int result;
    std::string message;
  } cases[] = {
      {14 + 16 + 5, -1, eof},            // inside the move data
      {14 + 16 + 10 + 3, -1, eof},       // inside the comment data
      {14 + 16 + 10 + 7 + 20, -1, eof},  // inside the start block
      {14 + 16 + 10 + 7 + 32, 0, eof},   // only the move-number byte missing: read, reported
      {0, -1, eof},                      // offset beyond the end of the file
  };
  // Every case must print exactly one EOF message. A read failure must never change the games file
  // or the index.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keep);
    ASSERT_TRUE(write_file(cbf(), whole.substr(0, c.keep)));
    db = db_open(sink, base().c_str(), db_mode::read_only);
    ASSERT_NE(db, nullptr);
    game_clear(g);
    g->number = 1;
    int r = 9;
    std::string out = output_of([&] { r = game_read(db, g); });
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(out, c.message);
    // Buffers read before the failure stay in g, so the record is cleared before the next case.
    game_clear(g);  // releases whatever was read
    db_close(db);
    EXPECT_EQ(read_file(cbf()), whole.substr(0, c.keep));
    EXPECT_EQ(read_file(cbi()), index);
  }
  game_free(g);
}

TEST_F(StoreTest, FailedAppendLeavesIndexAndPositionForTheNextGame) {
  game_db* db = db_create(sink, base().c_str());
  ASSERT_NE(db, nullptr);
  game_rec* g = game_new(sink);
  fill_game(g, 1, "first", "");
  ASSERT_EQ(game_write(db, g), 0);
  db->count = 1;
  index_write_count(db);
  const std::string index = read_file(cbi());
  const long end = file_tell(db->games);

  // A games file that refuses writes: the header write fails.
  file_handle* writable = db->games;
  // Opening the file for reading only makes the header write fail, before any byte of game 2 is
  // written.
  db->games = file_open(sink, cbf().c_str(), "rb");
  ASSERT_NE(db->games, nullptr);
  ASSERT_EQ(file_seek(db->games, end), 0);
  game_clear(g);
  fill_game(g, 2, "second", "");
  int r = 0;
  std::string out = output_of([&] { r = game_write(db, g); });
  EXPECT_EQ(r, -1);
  EXPECT_EQ(out, "error writing file \"" + cbf() + "\"\n");
  EXPECT_EQ(read_file(cbi()), index);
  // On failure the position goes back to where game 2 began, and the index is left untouched.
  EXPECT_EQ(file_tell(db->games), end);
  file_close(db->games);
  db->games = writable;

  // Memory runs out for the move-data copy after header and texts were written:
  // the next game goes where the failed one began.
  xalloc_fail_after(0, 1);
  out = output_of([&] { r = game_write(db, g); });
  xalloc_fail_after(0, 0);
  EXPECT_EQ(r, -1);
  EXPECT_EQ(out, "memory exhausted\n");
  EXPECT_EQ(read_file(cbi()), index);
  EXPECT_EQ(file_tell(db->games), end);
  // The retry starts where the failed attempt began and overwrites its partial bytes.
  ASSERT_EQ(game_write(db, g), 0);
  db->count = 2;
  index_write_count(db);
  db_close(db);

  db = db_open(sink, base().c_str(), db_mode::read_only);
  ASSERT_NE(db, nullptr);
  game_clear(g);
  g->number = 2;
  ASSERT_EQ(game_read(db, g), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(g->moves), g->moves_len), "second");
  // Entry 3 matches the file size, so no bytes from the failed attempts are left after game 2.
  EXPECT_EQ(index_game_offset(db, 3), static_cast<uint32_t>(read_file(cbf()).size()));
  game_free(g);
  db_close(db);
}

}  // namespace
