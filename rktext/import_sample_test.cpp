// The bundled sample games imported as a user would: every game stored, no
// message, and every main line ending where an independent PGN reader
// (chess.js, through testsupport/pgn_check.mjs) says it ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/db/read_back.h"
#include "testsupport/db/rktext_runs.h"

namespace {

struct sample_game {
  int plies;
  const char* end_placement;
};

// pgn_check.mjs on sample/games.pgn: main-line plies and the position after them.
const std::vector<sample_game> sample_games = {
    {13, "rn1q1bnr/ppp1kB1p/3p2p1/3NN3/4P3/8/PPPP1PPP/R1BbK2R"},
    {45, "r1bk3r/p2pBpNp/n4n2/1p1NP2P/6P1/3P4/P1P1K3/q5b1"},
    {47, "1r3kr1/pbpBBp1p/1b3P2/8/8/2P2q2/P4PPP/3R2K1"},
    {56, "6k1/p1p2ppp/2p4r/8/1P1P4/2P1b3/4r2P/R1B2R1K"},
    {33, "1n1Rkb1r/p4ppp/4q3/4p1B1/4P3/8/PPP2PPP/2K5"},
    {49, "r1r4k/pp1q3R/5pp1/3p2N1/6Q1/8/PP3PPP/2R3K1"},
    {13, "2R5/8/8/8/r7/1K6/8/k7"},
    {50, "6k1/5ppp/pb2p3/1p2P3/1P2bPnP/P6r/1B4QP/R4R1K"},
    {21, "rnbB1b1r/ppk2ppp/2p5/4q3/4n3/8/PPP2PPP/2KR1BNR"},
    {35, "rn3r2/pbppq1p1/1p2pN2/8/3P2NP/6P1/PPPKBP1R/R5k1"},
    {46, "5rk1/pp4pp/4p3/2R3Q1/3n4/6qr/P1P2PPP/5RK1"},
    {1, "5rk1/pp4pp/4p3/2R3Q1/3n4/6qr/P1P2PPP/5RK1"},
    {11, "8/8/2k5/8/8/8/7K/8"},
    {82, "1Q6/5pk1/2p3p1/1p2N2p/1b5P/1bn5/2r3P1/2K5"},
    {87, "8/Q6p/6p1/5p2/5P2/2p3P1/3r3P/2K1k3"},
    {43, "r1r1k3/pp1qR2p/5pp1/3p2N1/6Q1/8/PP3PPP/2R3K1"},
};

TEST(ImportSample, EveryGameIsStored) {
  temp_dir dir;
  const run_result r =
      run_rktext(dir, {"-i", std::string(RK_SOURCE_DIR) + "/sample/games.pgn", "games"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(without_banner(r.out), "creating database games\ngame: 16\n");
  const std::vector<read_game> games = read_games(dir.file("games"));
  ASSERT_EQ(games.size(), sample_games.size());
  for (std::size_t i = 0; i < games.size(); ++i) {
    EXPECT_EQ(games[i].main_line_plies, sample_games[i].plies) << "game " << i + 1;
    EXPECT_EQ(games[i].end_placement, sample_games[i].end_placement) << "game " << i + 1;
    EXPECT_EQ(games[i].moves.find("?walk"), std::string::npos) << "game " << i + 1;
  }

  // The Opera Game: a comment before the first move is the last entry; its
  // Site begins with its Event, so the source text is the Site alone.
  const read_game& opera = games[4];
  EXPECT_EQ(opera.players, "Morphy,Paul-Duke Karl / Count Isouard");
  EXPECT_EQ(opera.source, "Paris FRA [rk sample notes]");
  ASSERT_FALSE(opera.entries.empty());
  EXPECT_EQ(opera.entries.back(),
            "0,0,0:Played in a box of the Paris opera house during a performance.");
  EXPECT_EQ(opera.moves.substr(0, 16), "e4 e5 Nf3 d6* d4");

  // The Saavedra study: a set-up position, promotions to a queen and a rook.
  const read_game& saavedra = games[6];
  EXPECT_EQ(saavedra.fen, "8/8/1KP5/3r4/8/8/8/k7 w - -");
  EXPECT_NE(saavedra.moves.find("c8=R*"), std::string::npos) << saavedra.moves;
  EXPECT_NE(saavedra.moves.find("( c8=Q*"), std::string::npos) << saavedra.moves;

  // Levitsky - Marshall from move 23 with Black to move.
  EXPECT_EQ(games[11].start_ply, 46);
  EXPECT_EQ(games[11].move_count, 1);

  EXPECT_EQ(games[12].result, 1);
  EXPECT_EQ(games[14].white_elo, 2810);  // 2812 is stored in steps of 5
  EXPECT_EQ(games[14].black_elo, 2700);
}

}  // namespace
