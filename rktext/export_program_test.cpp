// rktext -e as a user runs it: fixture databases, the built program, the bytes
// of the written file, stdout and the exit status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/fixture.h"
#include "testsupport/run.h"
#include "testsupport/tmpdir.h"

namespace {

// The game of the worked examples: 1.e4 c6 2.d4 d5 3.Nc3! {a good move} dxe4
// (3...g6 4.Nf3) 4.Nxe4 1-0, played in Town (3) in 1994.
fixture_game aldo_berg() {
  fixture_game g;
  g.players = "Aldo,J-Berg,A";
  g.source = "Town (3)";
  g.year = 1994;
  g.result = 2;
  g.eco = "B17";
  g.white_elo = 2345;
  g.moves = "e2e4 c7c6 d2d4 d7d5 b1c3! d5e4 ( g7g6 g1f3 ) c3e4";
  g.comments = {{1, 0, 0, "a good move"}};
  return g;
}

class Export : public testing::Test {
 protected:
  temp_dir dir;

  void make(const std::vector<fixture_game>& games) {
    ASSERT_EQ(write_fixture_db(dir.file("games"), games), "");
  }

  run_result rktext(const std::vector<std::string>& args) {
    return run_program(std::string(RK_BIN_DIR) + "/rktext", args, dir.path);
  }

  // Exports with -e -q and the given options into out.txt; returns its bytes.
  std::string exported(std::vector<std::string> options = {}) {
    std::vector<std::string> args = {"-e", "-q"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("out.txt");
    args.push_back("games");
    const run_result r = rktext(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    return read_file(dir.file("out.txt"));
  }
};

TEST_F(Export, WorkedExamplePgn) {
  make({aldo_berg()});
  EXPECT_EQ(exported(),
            "[Event \"?\"]\n"
            "[Site \"Town\"]\n"
            "[Date \"1994.??.??\"]\n"
            "[Round \"3\"]\n"
            "[White \"Aldo, J.\"]\n"
            "[Black \"Berg, A.\"]\n"
            "[Result \"1-0\"]\n"
            "[ECO \"B17\"]\n"
            "[WhiteElo \"2345\"]\n"
            "\n"
            "1. e4 c6 2. d4 d5 3. Nc3 $1 {a good move} 3... dxe4 (3... g6 4. Nf3) \n"
            "4. Nxe4 1-0\n"
            "\n");
}

TEST_F(Export, WorkedExampleCb) {
  make({aldo_berg()});
  EXPECT_EQ(exported({"-f", "cb"}),
            "Aldo,J (2345) - Berg,A (3)    [B17]\n"
            "Town, 1994\n"
            "1. e4 c6 2. d4 d5 3. Nc3! a good move 3... dxe4 [3... g6 4. Nf3] 4. \n"
            "Nxe4 1-0\n"
            "\n");
}

}  // namespace
