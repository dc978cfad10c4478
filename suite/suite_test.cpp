// Follows the bundled sample collection through the whole suite as a user
// would: import, verify, list, sort, merge, export (PGN and EPD), re-import,
// book. Checks what users rely on: no game lost or changed except as the
// programs promise, verify clean after every step, identical results for
// identical inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "rkbase/runtime/log.h"
#include "rkbase/store/db.h"
#include "rkbase/store/game.h"
#include "testsupport/run.h"
#include "testsupport/tmpdir.h"

namespace {

const std::string sample_pgn = std::string(RK_SOURCE_DIR) + "/sample/games.pgn";

// Every game of a database as one string of what it stores (header fields,
// texts, move data, comment data, start position), in index order.
std::vector<std::string> stored_games(const std::string& name) {
  std::vector<std::string> out;
  log_sink sink;
  game_db* db = db_open(sink, name.c_str(), db_mode::read_only);
  if (db == nullptr) return out;
  game_rec* g = game_new(sink);
  for (uint32_t n = 1; n <= db->count; ++n) {
    game_clear(g);
    g->number = n;
    if (game_read(db, g) != 0) {
      out.push_back("<unreadable>");
      continue;
    }
    std::string s(reinterpret_cast<const char*>(g->header), sizeof g->header);
    // Byte 13 (checksum) may be written in either accepted form; compare the rest.
    s[13] = 0;
    s += '|' + std::string(g->players) + '|' + std::string(g->source) + '|';
    if (g->moves) s.append(reinterpret_cast<const char*>(g->moves), g->moves_len);
    s += '|';
    if (g->comments) s.append(reinterpret_cast<const char*>(g->comments), g->comments_len);
    s += '|';
    s.append(reinterpret_cast<const char*>(g->start_board.data()), g->start_board.size());
    s += std::to_string(g->start_ply) + '/' + std::to_string(g->ep_file);
    out.push_back(s);
  }
  game_free(g);
  db_close(db);
  return out;
}

std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// Runs a program and expects the given exit status, showing its output otherwise.
run_result run_ok(const std::string& prog, const std::vector<std::string>& args,
                  const std::string& cwd, int status = 0) {
  run_result r = run_program(prog, args, cwd);
  EXPECT_EQ(r.status, status) << prog << " output:\n" << r.out << r.err;
  return r;
}

void expect_verified(const std::string& dir, const std::string& db) {
  run_result r = run_ok("rkverify", {"-q", db}, dir);
  EXPECT_EQ(r.out.find("error"), std::string::npos) << r.out;
}

}  // namespace

TEST(Suite, SampleThroughEveryProgram) {
  temp_dir d;
  ASSERT_TRUE(write_file(d.file("sample.pgn"), read_file(sample_pgn)));

  // Import: every sample game arrives.
  run_ok("rktext", {"-q", "-i", "sample.pgn", "games"}, d.path);
  const std::vector<std::string> imported = stored_games(d.file("games"));
  ASSERT_EQ(imported.size(), 16u);
  expect_verified(d.path, "games");

  // The listing has one line per game.
  run_result list = run_ok("rkcatalog", {"-q", "games"}, d.path);
  EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 16);

  // The duplicate pair of the sample is reported.
  run_ok("rkverify", {"-q", "-d", "dups.txt", "games"}, d.path);
  EXPECT_NE(read_file(d.file("dups.txt")).find("m>"), std::string::npos)
      << read_file(d.file("dups.txt"));

  // Sorting reorders but neither loses nor changes a game, and leaves no backup.
  run_ok("rkorder", {"-q", "games"}, d.path);
  EXPECT_EQ(sorted(stored_games(d.file("games"))), sorted(imported));
  EXPECT_FALSE(file_exists(d.file("backup.cbf")));
  EXPECT_FALSE(file_exists(d.file("backup.cbi")));
  expect_verified(d.path, "games");
  const std::vector<std::string> sorted_games = stored_games(d.file("games"));

  // Fast merge copies games byte for byte; slow merge re-encodes them.
  run_ok("rkjoin", {"-q", "-o", "fast", "games", "games"}, d.path);
  std::vector<std::string> twice = sorted_games;
  twice.insert(twice.end(), sorted_games.begin(), sorted_games.end());
  EXPECT_EQ(stored_games(d.file("fast")), twice);
  EXPECT_EQ(read_file(d.file("fast.cbf")),
            read_file(d.file("games.cbf")) + read_file(d.file("games.cbf")));
  expect_verified(d.path, "fast");
  run_ok("rkjoin", {"-q", "-s", "-o", "slow", "games"}, d.path);
  EXPECT_EQ(stored_games(d.file("slow")), sorted_games);
  expect_verified(d.path, "slow");

  // PGN export and re-import give the same games; a second export the same text.
  run_ok("rktext", {"-q", "-e", "out.pgn", "games"}, d.path);
  run_ok("rktext", {"-q", "-i", "out.pgn", "again"}, d.path);
  run_ok("rktext", {"-q", "-e", "out2.pgn", "again"}, d.path);
  EXPECT_EQ(read_file(d.file("out.pgn")), read_file(d.file("out2.pgn")));
  EXPECT_EQ(stored_games(d.file("again")).size(), 16u);
  expect_verified(d.path, "again");

  // EPD: one line per game.
  run_ok("rkpos", {"-q", "-e", "out.epd", "games"}, d.path);
  std::string epd = read_file(d.file("out.epd"));
  EXPECT_EQ(std::count(epd.begin(), epd.end(), '\n'), 16);
  run_ok("rkpos", {"-q", "-i", "out.epd", "positions"}, d.path);
  EXPECT_EQ(stored_games(d.file("positions")).size(), 16u);
  expect_verified(d.path, "positions");

  // The book is written, and the database it was built from is untouched.
  const std::string cbf = read_file(d.file("games.cbf"));
  run_ok("rkopening", {"-q", "games"}, d.path);
  const std::string book = read_file(d.file("games.fbk"));
  EXPECT_GT(book.size(), 0u);
  EXPECT_EQ(book.size() % 2, 0u);
  EXPECT_EQ(read_file(d.file("games.cbf")), cbf);

  // Identical inputs give identical results.
  temp_dir d2;
  ASSERT_TRUE(write_file(d2.file("sample.pgn"), read_file(sample_pgn)));
  run_ok("rktext", {"-q", "-i", "sample.pgn", "games"}, d2.path);
  run_ok("rkorder", {"-q", "games"}, d2.path);
  run_ok("rkopening", {"-q", "games"}, d2.path);
  run_ok("rktext", {"-q", "-e", "out.pgn", "games"}, d2.path);
  EXPECT_EQ(read_file(d2.file("games.cbf")), cbf);
  EXPECT_EQ(read_file(d2.file("games.cbi")), read_file(d.file("games.cbi")));
  EXPECT_EQ(read_file(d2.file("games.fbk")), book);
  EXPECT_EQ(read_file(d2.file("out.pgn")), read_file(d.file("out.pgn")));
}
