/*
 * Tests parse_move and token_name, holding each parse to the entry position that gen_moves gives
 * for the same board. Each case builds a position from a placement string and an en-passant state
 * with at(), and the ply's parity picks the side: odd is White, even is Black. A success must
 * leave the log empty and the position unchanged. A refusal must return -1 and write exactly one
 * message line followed by the board picture. The parse helper gives every call its own log, so
 * the messages of one call never mix with another's.
 */
#include "rkbase/chess/san_parse.h"

#include <gtest/gtest.h>

#include <string>

#include "testsupport/db/chess_testing.h"

using namespace chess_testing;

namespace {

std::string board_picture(const board& b) {
  // Captures stdout so that board_dump's text can be compared with the board picture board_log
  // appends after an illegal or ambiguous line.
  testing::internal::CaptureStdout();
  board_dump(b, stdout);
  return testing::internal::GetCapturedStdout();
}

// Index of from-to(-promotion) in the list side gets on p, or -1.
int index_of(const position& p, int side, const char* from, const char* to, int promotion = 0) {
  // The list is made with its own log, which is then dropped, so gen_moves messages never reach
  // the output the cases compare.
  test_log log;
  move_list_t list;
  const int n = gen_moves(p, side, list, log.sink);
  for (int i = 0; i < n; ++i) {
    const move_entry& e = list.entries[i];
    // Scans from the front, so a move listed twice gives its lowest position.
    if (e.from == sq(from) && e.to == sq(to) && e.promotion == promotion) return i;
  }
  return -1;
}

struct parse_result {
  int index;
  move_entry chosen;
  std::string out;
};

// Reads text on p; out holds the messages.
parse_result parse(const position& p, int type, const char* text, int ply,
                   const char* file = "games.pgn", unsigned line = 12) {
  test_log log;
  move_entry chosen{};
  // file and line feed only the message prefix; the defaults give the "games.pgn(12): " that every
  // expected message starts with.
  const int index = parse_move(p, type, text, ply, &chosen, log.sink, file, line);
  return {index, chosen, log.take()};
}

TEST(ParseMove, AcceptsOneLegalMatch) {
  struct {
    const char* rows;
    int ep;
    int type;
    const char* text;
    int ply;
    const char* from;
    const char* to;
    int promotion;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", 0, 1, "e4", 1, "e2", "e4", 0},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", 0, 5, "Nf3", 1, "g1", "f3", 0},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", 0, 6, "Ngf3", 1, "g1", "f3", 0},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", 0, 8, "Ng1f3+", 1, "g1", "f3", 0},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", 0, 5, "Nc6", 2, "b8", "c6", 0},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", 0, 1, "e5", 40, "e7", "e5", 0},
      // Two knights reach d2; the file settles it without the ambiguity test.
      {"4k3/8/8/8/8/5N2/8/1N2K3", 0, 6, "Nbd2", 1, "b1", "d2", 0},
      {"4k3/8/8/8/8/5N2/8/1N2K3", 0, 10, "Nfxd2", 1, "f3", "d2", 0},
      // A knight pinned against its king is no candidate.
      {"4k3/8/8/3b4/8/5N2/8/1N5K", 0, 5, "Nd2", 1, "b1", "d2", 0},
      {"k7/8/8/8/8/4R3/8/4R1K1", 0, 7, "R1e2", 1, "e1", "e2", 0},
      {"k7/8/8/8/8/4R3/8/4R1K1", 0, 11, "R3xe2", 1, "e3", "e2", 0},
      {"8/8/k7/8/4Q2Q/8/8/K6Q", 0, 12, "Qh4-e1", 1, "h4", "e1", 0},
      {"3r3k/4P1pp/8/8/8/8/8/4K3", 0, 2, "e8=Q", 1, "e7", "e8", queen},
      {"3r3k/4P1pp/8/8/8/8/8/4K3", 0, 2, "e8Q", 1, "e7", "e8", queen},
      {"3r3k/4P1pp/8/8/8/8/8/4K3", 0, 2, "e8=N", 1, "e7", "e8", knight},
      {"3r3k/4P1pp/8/8/8/8/8/4K3", 0, 4, "exd8=R+", 1, "e7", "d8", rook},
      {"3r3k/4P1pp/8/8/8/8/8/4K3", 0, 4, "ed8B", 1, "e7", "d8", bishop},
      {"4k3/8/8/3pP3/8/8/8/4K3", 4, 3, "exd6", 1, "e5", "d6", 0},
      {"4k3/8/8/3pP3/8/8/8/4K3", 4, 3, "eXd6", 1, "e5", "d6", 0},
      {"4k3/8/8/3pP3/8/8/8/4K3", 4, 3, "ed6", 1, "e5", "d6", 0},
      {"4k3/8/8/8/8/8/8/R3K2R", 0, 13, "O-O", 1, "e1", "g1", 0},
      {"r3k2r/8/8/8/8/8/8/4K3", 0, 13, "", 2, "e8", "g8", 0},
      {"r3k2r/8/8/8/8/8/8/4K3", 0, 14, "0-0-0", 2, "e8", "c8", 0},
      // No castling rights are kept: a king through an attacked square castles.
      {"4k3/8/8/8/8/8/5r2/R3K2R", 0, 14, "O-O-O", 1, "e1", "c1", 0},
  };
  // Shapes decide how many characters are read. "Ng1f3+" under shape 8 reads piece, file, rank and
  // square, and never reaches the '+'. "Qh4-e1" under shape 12 takes '-' as the capture mark,
  // whatever it is. The castle shapes read no text at all, so "" with type 13 at ply 2 still names
  // e8 to g8.
  for (const auto& c : cases) {
    const position p = at(placement(c.rows), c.ep);
    // side is 1 when ply is even; the case with ply 40 is a Black move.
    const int expected = index_of(p, c.ply % 2 == 0, c.from, c.to, c.promotion);
    ASSERT_GE(expected, 0) << c.text;
    const board before = p.squares;
    const parse_result r = parse(p, c.type, c.text, c.ply);
    EXPECT_EQ(r.index, expected) << c.text;
    EXPECT_EQ(r.chosen.from, sq(c.from)) << c.text;
    EXPECT_EQ(r.chosen.to, sq(c.to)) << c.text;
    EXPECT_EQ(r.chosen.promotion, c.promotion) << c.text;
    // Even texts with check marks, "X" or an unwritten "=" must parse without a message.
    EXPECT_EQ(r.out, "") << c.text;
    // p is const here; these lines confirm that no path through parse_move alters the board or the
    // en-passant state.
    EXPECT_EQ(p.squares, before) << c.text;
    EXPECT_EQ(p.ep, c.ep) << c.text;
  }
  // From the initial position 1.e4 is entry 10 and 1.Nf3 entry 14.
  EXPECT_EQ(parse(initial_position, 1, "e4", 1).index, 10);
  // These pin the generator's order itself, not just agreement with index_of.
  EXPECT_EQ(parse(initial_position, 5, "Nf3", 1).index, 14);
}

TEST(ParseMove, ReportsIllegalAndAmbiguousMovesWithTheBoard) {
  struct {
    const char* rows;
    int type;
    const char* text;
    int ply;
    const char* message;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", 5, "Nd2", 1,
       "games.pgn(12): illegal piece move \"1. Nd2\""},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKB1R", 5, "Nf3", 9,
       "games.pgn(12): illegal piece move \"5. Nf3\""},
      {"4k3/8/8/8/8/5N2/8/1N2K3", 5, "Nd2", 1, "games.pgn(12): ambiguous piece move \"1. Nd2\""},
      {"4k3/8/8/8/8/5N2/8/1N2K3", 9, "Nxd2", 3,
       "games.pgn(12): ambiguous piece capture \"2. Nxd2\""},
      // A promotion written without its piece: queen first, then rook.
      {"3r3k/4P1pp/8/8/8/8/8/4K3", 1, "e8", 1, "games.pgn(12): ambiguous pawn move \"1. e8\""},
      {"3r3k/4P1pp/8/8/8/8/8/4K3", 2, "e8=q", 1,
       "games.pgn(12): illegal pawn promotion \"1. e8=q\""},
      {"3r3k/4P1pp/8/8/8/8/8/4K3", 2, "e8=K", 1,
       "games.pgn(12): illegal pawn promotion \"1. e8=K\""},
      {"3r3k/4P1pp/8/8/8/8/8/4K3", 4, "exf8=Q", 1,
       "games.pgn(12): illegal pawn capture and promotion \"1. exf8=Q\""},
      {"3r3k/8/8/3pP3/8/8/8/4K3", 3, "exd6", 1, "games.pgn(12): illegal pawn capture \"1. exd6\""},
      {"4k3/8/8/8/8/8/8/R3K2R", 13, "O-O", 2,
       "games.pgn(12): illegal kingside castle \"1... O-O\""},
      {"4k3/8/8/8/8/8/8/R2QK2R", 14, "O-O-O", 1,
       "games.pgn(12): illegal queenside castle \"1. O-O-O\""},
      // The king may not end on an attacked square.
      {"4k3/8/8/8/8/8/6r1/R3K2R", 13, "O-O", 1,
       "games.pgn(12): illegal kingside castle \"1. O-O\""},
      {"k7/8/8/8/8/4R3/8/4R1K1", 5, "Re2", 1, "games.pgn(12): ambiguous piece move \"1. Re2\""},
      {"k7/8/8/8/8/4R3/8/4R1K1", 7, "R2e2", 1, "games.pgn(12): illegal piece move \"1. R2e2\""},
      // Texts shorter than their shape are read no further than their end.
      {"k7/8/8/8/8/4R3/8/4R1K1", 8, "R", 1, "games.pgn(12): illegal piece move \"1. R\""},
      {"k7/8/8/8/8/4R3/8/4R1K1", 12, "Re1x", 1, "games.pgn(12): illegal piece capture \"1. Re1x\""},
      {"k7/8/8/8/8/4R3/8/4R1K1", 2, "", 1, "games.pgn(12): illegal pawn promotion \"1. \""},
  };
  // When text runs out, next() returns 0, so file() gives 0 - 'a' = -97. "R" under shape 8 then
  // asks for file -97, which from_squares turns into an empty mask, and the result is illegal
  // rather than a read past the end.
  for (const auto& c : cases) {
    const position p = at(placement(c.rows));
    const board before = p.squares;
    const std::string picture = board_picture(p.squares);
    const parse_result r = parse(p, c.type, c.text, c.ply);
    EXPECT_EQ(r.index, -1) << c.text;
    // The whole output must be the one line, a newline, and the board exactly as board_dump draws
    // it.
    EXPECT_EQ(r.out, std::string(c.message) + "\n" + picture) << c.text;
    EXPECT_EQ(p.squares, before);
  }
}

// Types outside 1..14 are refused before any text is read, so report is never reached and no board
// follows the line.
TEST(ParseMove, InvalidShapeTypeGivesOneLineAndNoBoard) {
  const position p = initial_position;
  EXPECT_EQ(parse(p, 0, "e4", 1).out, "parse_move(): invalid token 0\n");
  EXPECT_EQ(parse(p, 15, "e4", 1).out, "parse_move(): invalid token 15\n");
  EXPECT_EQ(parse(p, -3, "e4", 1).index, -1);
}

TEST(ParseMove, NeverSelectsAnEntryOffTheBoard) {
  // With en-passant state 9 the h5 pawn has an entry to byte 69; "hi6" names
  // file i, rank 6, which computes to the same number.
  const position p = at(placement("4k3/8/8/7P/8/8/8/4K3"), 9);
  // square() computes file * 8 + (rank & 7); file 'i' is 8, so "hi6" gives 8 * 8 + 5 = 69.
  const parse_result r = parse(p, 3, "hi6", 1);
  EXPECT_EQ(r.index, -1);
  // rfind at 0 checks that the message opens the output; the board picture follows it.
  EXPECT_EQ(r.out.rfind("games.pgn(12): illegal pawn capture \"1. hi6\"\n", 0), 0u) << r.out;
  EXPECT_EQ(p.ep, 9);
}

TEST(ParseMove, LongLineNumbersAndPlies) {
  // Ply 200001 is odd, so White is to move, and the text shows move 100001. The line number 100000
  // passes through the %u format whole.
  const parse_result r = parse(initial_position, 5, "Nd2", 200001, "big.pgn", 100000);
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
            "big.pgn(100000): illegal piece move \"100001. Nd2\"");
}

TEST(TokenName, Names) {
  const char* names[] = {"move",
                         "pawn move",
                         "pawn promotion",
                         "pawn capture",
                         "pawn capture and promotion",
                         "piece move",
                         "piece move",
                         "piece move",
                         "piece move",
                         "piece capture",
                         "piece capture",
                         "piece capture",
                         "piece capture",
                         "kingside castle",
                         "queenside castle",
                         "move"};
  // names[t] is the expected text for type t; 0 and 15 lie outside the shapes and get "move", like
  // -1 below.
  for (int t = 0; t <= 15; ++t) EXPECT_STREQ(token_name(t), names[t]) << t;
  EXPECT_STREQ(token_name(-1), "move");
}

}  // namespace
