#include "rkpos/epd_position.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "rkbase/chess/position.h"
#include "rkbase/store/game.h"
#include "rkbase/store/layout.h"
#include "testsupport/db/fixture.h"

namespace {

// A record holding the start position of fen, as the store reads it.
game_rec record_of(const std::string& fen) {
  game_rec g{};
  int ply = 1, ep = 0, castling = 0;
  EXPECT_TRUE(fixture_fen(fen, &g.start_board, &ply, &ep, &castling)) << fen;
  g.start_ply = static_cast<uint16_t>(ply);
  g.ep_file = static_cast<uint8_t>(ep);
  g.header[hb_flags] = static_cast<uint8_t>(hf_start | castling);
  return g;
}

std::string text_of(const game_rec& g) {
  char out[epd_position_size];
  return epd_position_text(&g, out);
}

// Parses line into g and pos; returns the rest or "<null>".
std::string parse(std::string line, game_rec* g, position& pos) {
  const char* rest = epd_parse_position(line.data(), g, pos);
  return rest ? rest : "<null>";
}

// Parses line into g alone.
std::string parse(std::string line, game_rec* g) {
  position pos{};
  return parse(std::move(line), g, pos);
}

}  // namespace

TEST(EpdPositionText, Fields) {
  struct {
    const char* fen;
    const char* text;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
       "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 "},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 40", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 "},
      {"r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 2", "r3k2r/8/8/8/8/8/8/R3K2R w Kq - "},
      {"8/8/8/8/8/8/8/8 b Qk - 0 9", "8/8/8/8/8/8/8/8 b Qk - "},
  };
  for (const auto& c : cases) EXPECT_EQ(text_of(record_of(c.fen)), c.text) << c.fen;
}

TEST(EpdPositionText, GameWithoutStartPositionClaimsAllCastling) {
  game_rec g{};
  g.start_board = initial_board;
  g.start_ply = 1;
  EXPECT_EQ(text_of(g), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - ");
  // A start position with no castling bits says so.
  g.header[hb_flags] = hf_start;
  EXPECT_EQ(text_of(g), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - ");
}

TEST(EpdParsePosition, ReadsFieldsOntoRecordAndPosition) {
  game_rec g{};
  position pos{initial_board, 0};
  EXPECT_EQ(parse("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b Kq e3 pm e5;", &g, pos),
            "pm e5;");
  EXPECT_EQ(g.start_ply, 2);
  EXPECT_EQ(g.ep_file, 5);
  EXPECT_EQ(pos.ep, 5);
  EXPECT_EQ(g.header[hb_flags], hf_start | hf_castle_wk | hf_castle_bq);
  EXPECT_EQ(g.start_board[square_of(4, 3)], pawn);
  EXPECT_EQ(g.start_board[square_of(3, 7)], queen | black_flag);
  EXPECT_EQ(pos.squares, g.start_board);
  // The written text reads back to itself.
  EXPECT_EQ(text_of(g), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b Kq e3 ");

  // Nothing after the fourth field: an empty rest, not a read past the line.
  game_rec h{};
  EXPECT_EQ(parse("8/8/8/8/8/8/8/4K2k w - -", &h), "");
  EXPECT_EQ(h.start_ply, 1);
  EXPECT_EQ(h.header[hb_flags], hf_start);
  EXPECT_EQ(h.start_board[square_of(7, 0)], king | black_flag);
}

TEST(EpdParsePosition, CastlingLettersAreAcceptedOnAnyBoard) {
  game_rec g{};
  EXPECT_EQ(parse("4k3/8/8/8/8/8/8/4K3 w KQkq -", &g), "");
  EXPECT_EQ(g.header[hb_flags],
            hf_start | hf_castle_wk | hf_castle_wq | hf_castle_bk | hf_castle_bq);
}

TEST(EpdParsePosition, ShortRanksAndOverlongRanks) {
  game_rec g{};
  // A rank ended early by "/" leaves its other squares empty.
  EXPECT_EQ(parse("k/8/8/8/8/8/8/K w - -", &g), "");
  EXPECT_EQ(g.start_board[square_of(0, 7)], king | black_flag);
  EXPECT_EQ(g.start_board[square_of(0, 0)], king);
  // A 9 runs past the rank's end without writing outside it; the character
  // after the eighth square is passed over as the separator.
  game_rec h{};
  EXPECT_EQ(parse("9/8/8/8/8/8/8/7K w - -", &h), "");
  EXPECT_EQ(h.start_board[square_of(7, 0)], king);
}

TEST(EpdParsePosition, MalformedFields) {
  const char* bad[] = {
      "",                        // nothing
      "8/8/8/8/8/8/8/8 w -",     // three fields
      "8/8/8/8/8/8/8 w - -",     // seven ranks
      "8/8/8/8/X7/8/8/8 w - -",  // no such piece
      "8/8/8/8/*7/8/8/8 w - -",  // the marker is no piece letter
      "8/8/8/8/8/8/8/8 x - -",   // side
      "8/8/8/8/8/8/8/8 w KX -",  // castling
      "8/8/8/8/8/8/8/8 w - e3",  // en passant of the wrong rank for White
      "8/8/8/8/8/8/8/8 b - e6",  // and for Black
      "8/8/8/8/8/8/8/8 w - i6",  // en-passant file
  };
  for (const char* line : bad) {
    game_rec g{};
    EXPECT_EQ(parse(line, &g), "<null>") << line;
  }
  // An eighth rank that is empty at the field's end still makes eight ranks.
  game_rec g{};
  EXPECT_EQ(parse("8/8/8/8/8/8/8/ w - -", &g), "");
}
