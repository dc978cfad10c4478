// The PGN we write, read back by an independent PGN reader (chess.js through
// testsupport/pgn_check.mjs): every game loads, its variations replay, and its
// main line ends in the position our own move data reaches.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "rkbase/chess/chess.h"
#include "rkbase/runtime/log.h"
#include "rkbase/store/game.h"
#include "rkbase/walk/walker.h"
#include "testsupport/db/fixture.h"
#include "testsupport/run.h"
#include "testsupport/tmpdir.h"

namespace {

std::string find_node() {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "");
  for (std::string d; std::getline(dirs, d, ':');) {
    const std::string candidate = d + "/node";
    if (!d.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

bool chessjs_required() {
  const char* v = std::getenv("RK_REQUIRE_CHESSJS");
  return v != nullptr && *v != '\0' && std::string(v) != "0";
}

std::string placement(const board& b) {
  std::string out;
  for (int rank = 7; rank >= 0; --rank) {
    int run = 0;
    for (int file = 0; file < 8; ++file) {
      const uint8_t v = b[square_of(file, rank)];
      if (v == empty) {
        ++run;
        continue;
      }
      if (run) out += std::to_string(run);
      run = 0;
      const char letter = piece_letters[v & 7];
      out += (v & black_flag) ? static_cast<char>(letter - 'A' + 'a') : letter;
    }
    if (run) out += std::to_string(run);
    if (rank) out += '/';
  }
  return out;
}

std::string expected_line(const fixture_game& fg) {
  game_rec g{};
  board start = initial_board;
  int start_ply = 1, ep = 0, castling = 0;
  if (!fg.fen.empty()) {
    EXPECT_TRUE(fixture_fen(fg.fen, &start, &start_ply, &ep, &castling));
  }
  std::vector<uint8_t> data = encode_moves(start, start_ply, ep, fg.moves);
  g.moves = data.data();
  g.moves_len = static_cast<uint16_t>(data.size());
  g.start_board = start;
  g.start_ply = static_cast<uint16_t>(start_ply);
  g.ep_file = static_cast<uint8_t>(ep);
  // What our own replay of the main line gives: its plies and the piece
  // placement after them, as FEN writes it.
  int main_line_plies = 0;
  board main_line_board = start;
  log_sink log;
  walker w(log);
  const int walked = w.walk(&g, [&](walker& at, int ply) {
    if (ply >= 0 && at.depth() == 0) {
      ++main_line_plies;
      main_line_board = at.pos().squares;
    }
    return 0;
  });
  EXPECT_EQ(walked, 0);
  return std::to_string(main_line_plies) + " " + placement(main_line_board);
}

fixture_game game(const std::string& moves, std::vector<fixture_comment> comments = {},
                  const std::string& fen = "") {
  fixture_game g;
  g.players = "Aldo,J-Van_Ost,A";
  // chess.js reads no \" inside a tag value (the escape is tested by its
  // bytes elsewhere); a backslash it does read.
  g.source = "Town\\Open (3) [Cole,K]";
  g.year = 1994;
  g.moves = moves;
  g.comments = std::move(comments);
  g.fen = fen;
  return g;
}

std::vector<fixture_game> games_to_check() {
  std::vector<fixture_game> games;
  // 1.e4 c6 2.d4 d5 3.Nc3! {a good move} dxe4 (3...g6 4.Nf3) 4.Nxe4.
  games.push_back(
      game("e2e4 c7c6 d2d4 d7d5 b1c3! d5e4 ( g7g6 g1f3 ) c3e4", {{1, 0, 0, "a good move"}}));
  // The opera game: captures, checks, queen-side castling, mate, long lines.
  games.push_back(
      game("e2e4 e7e5 g1f3 d7d6 d2d4 c8g4 d4e5 g4f3 d1f3 d6e5 f1c4 g8f6 f3b3 d8e7 b1c3 c7c6 "
           "c1g5 b7b5 c3b5 c6b5 c4b5 b8d7 e1c1 a8d8 d1d7 d8d7 h1d1 e7e6 b5d7 f6d7 b3b8 d7b8 d1d8"));
  // Castling on both wings for both sides; a knight move that needs its file.
  games.push_back(game("e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 e1g1 g8f6"));
  games.push_back(
      game("d2d4 d7d5 b1c3 b8c6 c1f4 c8f5 d1d3 d8d7 e1c1 e8c8 g1f3 g8f6 c3b1 f6e4 b1d2"));
  // Promotion with capture and check, a variation with another promotion,
  // symbols of every kind, comments in and after the variation.
  games.push_back(game("a7b8q! ( a7a8q! e8d7! ) e8e7! b8c7",
                       {{5, 2, 0, "wins a piece"},
                        {3, 0, 1, "also {good}"},
                        {0, 15, 0, ""},
                        {6, 13, 0, "forced"},
                        {0, 0, 0, "a game comment"}},
                       "1n2k3/P7/8/8/8/8/8/4K3 w - - 0 50"));
  // En passant from a start position; Black to move first in another.
  games.push_back(game("e5d6 e8d7", {}, "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 40"));
  games.push_back(game("e7e5 g1f3! ( d2d4 e5d4 ( b8c6 ) ) b8c6", {{0, 0, 0, "main"}},
                       "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"));
  // No moves at all.
  games.push_back(game(""));
  return games;
}

TEST(PgnReaderCheck, ExportedPgnReadsAsWhatWeMeant) {
  const std::string node = find_node();
  if (node.empty()) {
    if (chessjs_required()) FAIL() << "node is needed for the PGN check (RK_REQUIRE_CHESSJS)";
    GTEST_SKIP() << "node not found";
  }
  temp_dir dir;
  const std::vector<fixture_game> games = games_to_check();
  ASSERT_EQ(write_fixture_db(dir.file("games"), games), "");
  std::string expected;
  for (const fixture_game& g : games) expected += expected_line(g) + "\n";

  const std::string script = std::string(RK_SOURCE_DIR) + "/testsupport/pgn_check.mjs";
  for (const char* format : {"pgn", "pgn_no_nag"}) {
    SCOPED_TRACE(format);
    const run_result exp = run_program(std::string(RK_BIN_DIR) + "/rktext",
                                       {"-e", "-q", "-f", format, "out.pgn", "games"}, dir.path);
    ASSERT_EQ(exp.status, 0) << exp.out;
    const run_result check = run_program(node, {script, dir.file("out.pgn")});
    if (check.status == 2 && check.err.find("cannot load chess.js") != std::string::npos) {
      if (chessjs_required()) FAIL() << check.err;
      GTEST_SKIP() << "chess.js not found (set CHESSJS_DIR)";
    }
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    // Each line: the main line's plies and the FEN after them; we compare
    // the plies and the piece placement.
    std::istringstream lines(check.out);
    std::string seen;
    for (std::string line; std::getline(lines, line);) {
      const std::size_t cut = line.find(' ', line.find(' ') + 1);
      seen += line.substr(0, cut) + "\n";
    }
    EXPECT_EQ(seen, expected) << read_file(dir.file("out.pgn"));
  }
}

}  // namespace
