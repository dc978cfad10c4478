// Shared by the rkpos program tests: running the built program in a temporary
// directory and reading back the databases it writes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "rkbase/store/db.h"
#include "rkbase/store/game.h"
#include "testsupport/fixture.h"
#include "testsupport/run.h"
#include "testsupport/tmpdir.h"

// One stored game as a test compares it.
struct stored_game {
  std::string players;
  std::string source;
  int year = 0;
  int result = 0;
  int flags = 0;  // header byte 10
  int start_ply = 0;
  int ep_file = 0;
  int move_count = 0;
  board start_board{};
  std::vector<uint8_t> moves;
  int comments_len = 0;
};

// Every game of the database name, in order; fails the test when it cannot be read.
inline std::vector<stored_game> read_games(const std::string& name) {
  std::vector<stored_game> out;
  game_db* db = db_open(name.c_str(), db_mode::read_only);
  EXPECT_NE(db, nullptr) << name;
  if (db == nullptr) return out;
  game_rec* g = game_new();
  for (uint32_t n = 1; n <= db->count; ++n) {
    g->number = n;
    EXPECT_EQ(game_read(db, g), 0) << "game " << n;
    stored_game s;
    s.players = g->players;
    s.source = g->source;
    s.year = g->year;
    s.result = g->header[1];
    s.flags = g->header[10];
    s.start_ply = g->start_ply;
    s.ep_file = g->ep_file;
    s.move_count = g->move_count;
    s.start_board = g->start_board;
    if (g->moves) s.moves.assign(g->moves, g->moves + g->moves_len);
    s.comments_len = g->comments_len;
    out.push_back(s);
    game_clear(g);
  }
  game_free(g);
  db_close(db);
  return out;
}

class PosProgram : public testing::Test {
 protected:
  temp_dir dir;

  void make(const std::string& name, const std::vector<fixture_game>& games) {
    ASSERT_EQ(write_fixture_db(dir.file(name), games), "");
  }

  run_result rkpos(const std::vector<std::string>& args) {
    return run_program(std::string(RK_BIN_DIR) + "/rkpos", args, dir.path);
  }

  // rkpos -e -q [options] out.epd db: the EPD text written, expecting success
  // and the given standard output.
  std::string exported(const std::string& db, std::vector<std::string> options = {},
                       const std::string& expected_out = "") {
    std::vector<std::string> args = {"-e", "-q"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("out.epd");
    args.push_back(db);
    const run_result r = rkpos(args);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, expected_out);
    return read_file(dir.file("out.epd"));
  }

  // Writes text to in.epd and runs rkpos -i -q in.epd db.
  run_result imported(const std::string& text, const std::string& db = "db",
                      const std::string& file = "in.epd") {
    EXPECT_TRUE(write_file(dir.file(file), text));
    return rkpos({"-i", "-q", file, db});
  }
};
