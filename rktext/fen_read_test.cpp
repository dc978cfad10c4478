/*
 * Tests read_fen through the FenRead fixture, whose read() runs it with a capturing log and
 * returns both the result and the exact text printed. The fixture keeps one game_rec and one
 * position for the whole test, so each case loop resets g before every value; one test skips that
 * reset on purpose, to show that a second FEN overwrites the first. The tests check the stored
 * fields, the castling warning, each failure message with its "t.pgn(7): " prefix, and the lenient
 * move-zero rule.
 */
#include "rktext/fen_read.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rkbase/chess/position.h"
#include "rkbase/runtime/log.h"
#include "rkbase/store/game.h"
#include "rkbase/store/layout.h"
#include "rktext/pgn_place.h"

namespace {

class FenRead : public testing::Test {
 protected:
  // Zero-initialised, so every flag bit starts clear; a failing read can then be checked for a
  // start flag that was never set.
  game_rec g{};
  // The position read_fen sets, from one the FEN does not describe.
  position pos{board{}, 3};
  // The place the messages name.
  const pgn_place at{"t.pgn", 7};

  // read_fen's result and what it printed.
  int read(const std::string& value, std::string* out, bool lenient = false) {
    // Collects what read_fen prints through the sink built on the next line, so the test can
    // compare the exact text, newline included.
    log_capture messages;
    log_sink log = capture_sink(&messages);
    // Passes &pos, so every read also checks that the position gets the board and its en-passant
    // file.
    const int r = read_fen(value.c_str(), &g, &pos, log, at, lenient);
    *out = messages.text;
    return r;
  }
};

TEST_F(FenRead, FieldsOfAStartPosition) {
  std::string out;
  // After e2-e4 it is Black to move at move 1, so start_ply is 2*1 = 2; en passant on e3 stores
  // file e as 5, because a counts as 1.
  ASSERT_EQ(read("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", &out), 0);
  EXPECT_EQ(out, "");
  // square_of takes a zero-based file and rank: (4, 1) is e2 and (4, 3) is e4; pawn without
  // black_flag is a white pawn.
  board expected = initial_board;
  expected[square_of(4, 1)] = empty;
  expected[square_of(4, 3)] = pawn;
  EXPECT_EQ(g.start_board, expected);
  EXPECT_EQ(pos.squares, expected);
  EXPECT_EQ(g.start_ply, 2);
  EXPECT_EQ(g.ep_file, 5);
  EXPECT_EQ(pos.ep, 5);
  // hf_black is set because Black moves first; all four castling bits come from "KQkq".
  EXPECT_EQ(g.header[hb_flags],
            hf_start | hf_black | hf_castle_wk | hf_castle_wq | hf_castle_bk | hf_castle_bq);
}

TEST_F(FenRead, SideMoveNumberAndCastling) {
  struct fen_case {
    std::string value;
    int start_ply;
    int ep_file;
    uint8_t flags;
  };
  // start_ply is 2n - 1 with White and 2n with Black to move at move n: "b ... 40" gives 80, "w
  // ... 128" gives 255, "b ... 128" gives 256, "w ... 9" gives 17; "d6" stores file 4.
  const std::vector<fen_case> cases = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 1, 0,
       hf_start | hf_castle_wk | hf_castle_wq | hf_castle_bk | hf_castle_bq},
      {"4k3/8/8/8/4Pp2/8/8/4K3 b - e3 0 40", 80, 5, hf_start | hf_black},
      {"r3k3/8/8/3pP3/8/8/8/4K2R w Kq d6 12 128 extra words", 255, 4,
       hf_start | hf_castle_wk | hf_castle_bq},
      {"4k3/8/8/8/8/8/8/4K3 b - - 0 128", 256, 0, hf_start | hf_black},
      {"4k3/8/8/8/8/8/8/4K3\tw\t-\t-\t0\t9", 17, 0, hf_start},
      {"9/8/8/8/8/8/8/4K3 w -KQ - 0 2", 3, 0, hf_start},
      {"4k3/8/8/8/8/8/8/4 w - - 0 1", 1, 0, hf_start},
  };
  for (const fen_case& c : cases) {
    // Resets the record, so flags from the previous case cannot satisfy this case's checks.
    g = game_rec{};
    std::string out;
    EXPECT_EQ(read(c.value, &out), 0) << c.value;
    EXPECT_EQ(out, "") << c.value;
    EXPECT_EQ(g.start_ply, c.start_ply) << c.value;
    EXPECT_EQ(g.ep_file, c.ep_file) << c.value;
    EXPECT_EQ(g.header[hb_flags], c.flags) << c.value;
  }
}

// No reset between the two reads: the castling bits, the ep file (in g and in pos) and the rook on
// a1 all vanish, so a read replaces these fields rather than adding to them.
TEST_F(FenRead, ASecondFenReplacesTheFirst) {
  std::string out;
  ASSERT_EQ(read("4k3/8/8/3pP3/8/8/8/R3K2R w KQ d6 0 5", &out), 0);
  ASSERT_EQ(read("4k3/8/8/8/8/8/8/4K3 b - - 0 9", &out), 0);
  EXPECT_EQ(g.header[hb_flags], hf_start | hf_black);
  EXPECT_EQ(g.ep_file, 0);
  EXPECT_EQ(pos.ep, 0);
  EXPECT_EQ(g.start_board[square_of(0, 0)], empty);
}

// A castling right whose king or rook is not on its first square is cleared,
// with a warning naming the letters cleared; the FEN is read.
TEST_F(FenRead, ImpossibleCastlingRightsAreCleared) {
  // Each case pairs the flags that survive with the letters the warning names; in "R1K4R" the king
  // stands on c1, so K and Q both fail, and in "R3k2r...r3K2R" each rook has the wrong colour.
  const struct {
    const char* value;
    uint8_t flags;
    const char* cleared;  // "" when nothing is
  } cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
       hf_start | hf_castle_wk | hf_castle_wq | hf_castle_bk | hf_castle_bq, ""},
      {"4k3/8/8/8/8/8/8/R1K4R w K - 0 1", hf_start, "K"},
      {"4k3/8/8/8/8/8/8/R1K4R w KQ - 0 1", hf_start, "KQ"},
      {"r3k2r/8/8/8/8/8/8/4K3 b kqKQ - 0 1", hf_start | hf_black | hf_castle_bk | hf_castle_bq,
       "KQ"},
      {"r3k1r1/8/8/8/8/8/8/R3K1R1 w KQkq - 0 1", hf_start | hf_castle_wq | hf_castle_bq, "Kk"},
      {"R3k2r/8/8/8/8/8/8/r3K2R w Qq - 0 1", hf_start, "Qq"},  // rooks of the other colour
      {"4k3/8/8/8/8/8/8/R3K2R w kq - 0 1", hf_start, "kq"},
  };
  for (const auto& c : cases) {
    g = game_rec{};
    std::string out;
    EXPECT_EQ(read(c.value, &out), 0) << c.value;
    EXPECT_EQ(g.header[hb_flags], c.flags) << c.value;
    // An empty cleared list means no warning at all; otherwise there is exactly one line, prefixed
    // with the place and ending in a newline.
    EXPECT_EQ(out, *c.cleared == '\0' ? std::string()
                                      : std::string("t.pgn(7): warning: impossible castling "
                                                    "availability (\"") +
                                            c.cleared + "\") in FEN string; cleared\n")
        << c.value;
  }
  // A FEN that fails after its castling field warns of nothing.
  std::string out;
  // K would be cleared, but move 129 fails first, so only the failure is printed: the warning
  // comes only after the whole FEN has been read.
  EXPECT_EQ(read("4k3/8/8/8/8/8/8/R1K4R w K - 0 129", &out), -1);
  EXPECT_EQ(out, "t.pgn(7): invalid fullmove number in FEN string\n");
}

// Every value must fail with -1 and exactly one message; a seven-rank placement and an empty last
// rank both report the space after the placement, and move 0 without lenient gets the "(-L reads
// it)" hint.
TEST_F(FenRead, Messages) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"4k3/8/8/8/8/8/8/4K3 w - - 0", "not enough arguments in FEN string"},
      {"", "not enough arguments in FEN string"},
      {"4k3/8/8/8/8/8/8/4KX2 w - - 0 1", "invalid piece list character ('X') in FEN string"},
      {"4k3/8/8/8/8/8/8/4K*2 w - - 0 1", "invalid piece list character ('*') in FEN string"},
      {"4k3/8/8/8/8/8/4K3 w - - 0 1", "invalid piece list character (' ') in FEN string"},
      {"4k3/8/8/8/8/8/8/ w - - 0 1", "invalid piece list character (' ') in FEN string"},
      {"4k3/8/8/8/8/8/8/4K3 x - - 0 1", "invalid active colour ('x') in FEN string"},
      {"4k3/8/8/8/8/8/8/4K3 W - - 0 1", "invalid active colour ('W') in FEN string"},
      {"4k3/8/8/8/8/8/8/4K3 w KX - 0 1", "invalid castling availability ('X') in FEN string"},
      {"4k3/8/8/8/8/8/8/4K3 w - i3 0 1", "invalid en-passant file ('i') in FEN string"},
      {"4k3/8/8/8/8/8/8/4K3 b - e6 0 1", "invalid en-passant rank ('6') in FEN string"},
      {"4k3/8/8/8/8/8/8/4K3 w - e3 0 1", "invalid en-passant rank ('3') in FEN string"},
      {"4k3/8/8/8/8/8/8/4K3 w - e 0 1", "invalid en-passant rank (' ') in FEN string"},
      {"4k3/8/8/8/8/8/8/4K3 w - - - 1", "invalid halfmove clock number ('-') if FEN string"},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 0", "invalid fullmove number in FEN string (-L reads it)"},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 -3", "invalid fullmove number in FEN string"},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 129", "invalid fullmove number in FEN string"},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 99999999999", "invalid fullmove number in FEN string"},
  };
  for (const auto& [value, message] : cases) {
    g = game_rec{};
    std::string out;
    EXPECT_EQ(read(value, &out), -1) << value;
    EXPECT_EQ(out, "t.pgn(7): " + message + "\n") << value;
    // On failure the start flag stays clear, since g was reset before the read.
    EXPECT_EQ(g.header[hb_flags] & hf_start, 0) << value;
  }
}

// Read leniently, a full-move number 0 is move 1; nothing else changes.
TEST_F(FenRead, LenientReadingTakesMoveZeroAsOne) {
  // With lenient, move 0 reads as move 1: "w ... 0" gives ply 1 and "b ... 0" gives ply 2; "00" is
  // also zero, and move 7 with White gives 13, as it would without lenient.
  const std::pair<std::string, int> taken[] = {
      {"4k3/8/8/8/8/8/8/4K3 w - - 1 0", 1},
      {"4k3/8/8/8/8/8/8/4K3 b - - 0 0", 2},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 00", 1},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 7", 13},
  };
  for (const auto& [value, ply] : taken) {
    g = game_rec{};
    std::string out;
    EXPECT_EQ(read(value, &out, true), 0) << value;
    EXPECT_EQ(out, "") << value;
    EXPECT_EQ(g.start_ply, ply) << value;
  }
  // Lenient reading still refuses negative, too-large and non-digit move numbers, and their
  // message carries no hint.
  const char* const refused[] = {"4k3/8/8/8/8/8/8/4K3 w - - 0 -3",
                                 "4k3/8/8/8/8/8/8/4K3 w - - 0 129",
                                 "4k3/8/8/8/8/8/8/4K3 w - - 0 x"};
  for (const char* value : refused) {
    g = game_rec{};
    std::string out;
    EXPECT_EQ(read(value, &out, true), -1) << value;
    EXPECT_EQ(out, "t.pgn(7): invalid fullmove number in FEN string\n") << value;
  }
}

}  // namespace
