// san_text and parse_move look only at the pieces that can reach the
// destination and never go through the whole list. Here both are held to
// the way the list defines them, on random boards with damaged square
// values, two kings or none, castling set-ups, every en-passant state and
// lists past 128 entries: the SAN text disambiguates against every entry of
// a like piece to the same square among the list's first 128; the SAN reader
// picks the first of the first 128 entries that fits the text, and refuses a
// text that none or (without a from square part) two fit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "rkbase/chess/legality.h"
#include "rkbase/chess/make_move.h"
#include "rkbase/chess/san_parse.h"
#include "rkbase/chess/san_write.h"
#include "rkbase/runtime/log.h"
#include "testsupport/db/chess_testing.h"
#include "testsupport/db/plain_list_testing.h"

using chess_testing::test_log;
using namespace plain_reference;

namespace {

// The list of side on p as gen_moves keeps it: the plain list's first 128
// entries.
std::vector<move_entry> kept_list(const position& p, int side) {
  plain_list all(p);
  all.generate(side);
  if (all.entries.size() > move_list_capacity) all.entries.resize(move_list_capacity);
  return all.entries;
}

// Random boards, now and then crowded with White queens (lists past 128).
position next_board(std::mt19937& rng, int round) {
  position p = random_board(rng, round % 4 == 0 ? 70 : 35);
  if (round % 25 == 0) {
    for (int s = 0; s < 64; ++s) {
      const unsigned r = rng() % 10;
      p.squares[s] = r < 3 ? queen : r == 3 ? (knight | black_flag) : empty;
    }
  }
  return p;
}

// The text from the list it was taken from, on the position after the move;
// fx is what making the move did. The mate test's messages go to log.
std::string listed_san(const position& after, int mover, const std::vector<move_entry>& list,
                       int index, const move_effects& fx, log_sink& log) {
  const int c = mover ? black_flag : 0;
  const move_entry m = list[static_cast<std::size_t>(index)];
  std::string text;
  if (fx.flags == move_castle_king) {
    text = "O-O";
  } else if (fx.flags == move_castle_queen) {
    text = "O-O-O";
  } else {
    const int value = m.promotion ? c + pawn : after.squares[m.to];
    const int type = value & 7;
    bool need_file = false;
    bool need_rank = false;
    for (std::size_t i = 0; type != pawn && i < list.size(); ++i) {
      const move_entry& e = list[i];
      if (static_cast<int>(i) == index || e.to != m.to || after.squares[e.from] != value) continue;
      if (rank_of(e.from) == rank_of(m.from)) need_file = true;
      if (file_of(e.from) == file_of(m.from)) need_rank = true;
      if (!need_file && !need_rank) need_file = true;
    }
    const bool capture = (fx.flags & move_capture) != 0;
    if (type != pawn) text += piece_letters[type];
    if (type == pawn && capture) text += static_cast<char>('a' + file_of(m.from));
    if (need_file) text += static_cast<char>('a' + file_of(m.from));
    if (need_rank) text += static_cast<char>('1' + rank_of(m.from));
    if (capture) text += 'x';
    text += static_cast<char>('a' + file_of(m.to));
    text += static_cast<char>('1' + rank_of(m.to));
    if (m.promotion) {
      text += '=';
      text += piece_letters[m.promotion & 7];
    }
  }
  if (king_attack_count(after, mover)) text += no_legal_reply(after, mover, log) == 1 ? '#' : '+';
  return text;
}

TEST(SanReference, TextsAreThoseTheListGives) {
  std::mt19937 rng(777);
  int disambiguated = 0;
  int cut_lists = 0;
  for (int round = 0; round < 5000; ++round) {
    const position start = next_board(rng, round);
    for (int side = 0; side < 2; ++side) {
      const std::vector<move_entry> list = kept_list(start, side);
      if (list.size() == move_list_capacity) ++cut_lists;
      for (int tries = 0; tries < 6 && !list.empty(); ++tries) {
        const int index = static_cast<int>(rng() % list.size());
        const move_entry e = list[static_cast<std::size_t>(index)];
        if (move_off_board(e)) continue;
        position p = start;
        const move_effects fx = make_move(p, e);
        const board after = p.squares;
        // Only a crowded board's list is cut, with messages (no_legal_reply
        // makes whole lists); they are not looked at here.
        test_log log;
        const std::string written = san_text(p, side, e, fx, log.sink).c_str();
        ASSERT_EQ(p.squares, after);
        const std::string expected = listed_san(p, side, list, index, fx, log.sink);
        ASSERT_EQ(written, expected) << "round " << round << " side " << side << " entry " << index;
        if (written.size() >= 4 && written[0] != 'O' && written[1] >= 'a' && written[1] <= 'h' &&
            written[2] != 'x' && (written[0] < 'a' || written[0] > 'h'))
          ++disambiguated;
      }
    }
  }
  EXPECT_GT(disambiguated, 1000);
  EXPECT_GT(cut_lists, 150);
}

// A text and what it asks for, made from a list entry or at random.
struct asked {
  int shape;
  std::string text;
  int piece;  // value of the piece asked for
  int to;
  int from_file;  // -1 when not given
  int from_rank;
  int promotion;  // -1 when not given
};

constexpr char promotion_letters[] = "QRBN";

asked make_text(std::mt19937& rng, const position& p, const std::vector<move_entry>& list,
                int side) {
  const int c = side ? black_flag : 0;
  asked a{};
  int from = static_cast<int>(rng() % 64);
  int to = static_cast<int>(rng() % 64);
  int type = 1 + static_cast<int>(rng() % 6);
  if (!list.empty() && rng() % 4 != 0) {
    const move_entry& e = list[rng() % list.size()];
    from = e.from < 64 ? e.from : 0;
    to = e.to < 64 ? e.to : static_cast<int>(rng() % 64);
    type = (p.squares[from] & 15) ^ c;
    if (type < king || type > pawn) type = 1 + static_cast<int>(rng() % 6);
  }
  auto square = [](int s) {
    return std::string{static_cast<char>('a' + file_of(s)), static_cast<char>('1' + rank_of(s))};
  };
  a.piece = type + c;
  a.to = to;
  a.from_file = a.from_rank = a.promotion = -1;
  if (type == king && rng() % 3 == 0) {
    a.shape = rng() % 2 ? shape_castle_king : shape_castle_queen;
    a.text = a.shape == shape_castle_king ? "O-O" : "O-O-O";
    a.from_file = 4;
    a.from_rank = side ? 7 : 0;
    a.to = square_of(a.shape == shape_castle_king ? 6 : 2, a.from_rank);
    return a;
  }
  if (type == pawn) {
    const bool capture = rng() % 2 != 0;
    const bool promotion = rng() % 3 == 0;
    if (capture) {
      a.from_file = file_of(from);
      a.text = std::string{static_cast<char>('a' + file_of(from)), 'x'};
    }
    a.text += square(to);
    if (promotion) {
      const char letter = promotion_letters[rng() % 4];
      a.text += std::string{'=', letter};
      a.promotion = piece_code(letter);
    }
    a.shape = capture ? (promotion ? shape_pawn_capture_promotion : shape_pawn_capture)
                      : (promotion ? shape_pawn_promotion : shape_pawn_move);
    return a;
  }
  const int layout = static_cast<int>(rng() % 4);  // nothing, file, rank, square
  const bool capture = rng() % 2 != 0;
  a.text = piece_letters[type];
  if (layout == 1 || layout == 3) {
    a.from_file = file_of(from);
    a.text += static_cast<char>('a' + file_of(from));
  }
  if (layout == 2 || layout == 3) {
    a.from_rank = rank_of(from);
    a.text += static_cast<char>('1' + rank_of(from));
  }
  if (capture) a.text += 'x';
  a.text += square(to);
  a.shape = shape_piece_move + layout + (capture ? 4 : 0);
  return a;
}

bool fits_text(const position& p, const asked& a, const move_entry& e, int side) {
  if (e.to != a.to || move_off_board(e) || p.squares[e.from] != a.piece) return false;
  if (a.from_file >= 0 && file_of(e.from) != a.from_file) return false;
  if (a.from_rank >= 0 && rank_of(e.from) != a.from_rank) return false;
  if (a.promotion >= 0 && e.promotion != a.promotion) return false;
  return move_leaves_check(p, side, e) == 0;
}

// The entry the list gives the text: its position, -1 when none fits, -2
// when two fit and the text gives no from square part.
int listed_choice(const position& p, const asked& a, const std::vector<move_entry>& list,
                  int side) {
  std::vector<int> fitting;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (fits_text(p, a, list[i], side)) fitting.push_back(static_cast<int>(i));
  if (fitting.empty()) return -1;
  if (fitting.size() > 1 && a.from_file < 0 && a.from_rank < 0) return -2;
  return fitting[0];
}

// What reading texts on boards met: entries found, texts refused, lists cut.
struct reading_tally {
  int found = 0;
  int illegal = 0;
  int ambiguous = 0;
  int cut_lists = 0;
};

// Reads four texts for side on p and holds each result to the list.
void read_texts(std::mt19937& rng, const position& p, int side, const std::string& where_board,
                reading_tally& t) {
  const board start = p.squares;
  const int start_ep = p.ep;
  plain_list all(p);
  all.generate(side);
  const std::vector<move_entry> list = kept_list(p, side);
  if (all.entries.size() > move_list_capacity) ++t.cut_lists;
  for (int tries = 0; tries < 4; ++tries) {
    const asked a = make_text(rng, p, list, side);
    const int expected = listed_choice(p, a, list, side);
    test_log log;
    move_entry chosen{};
    const int got =
        parse_move(p, a.shape, a.text.c_str(), side ? 2 : 1, &chosen, log.sink, "t.pgn", 3);
    const std::string out = log.take();
    const std::string where = where_board + " side " + std::to_string(side) + " \"" + a.text + "\"";
    ASSERT_EQ(p.squares, start) << where;
    ASSERT_EQ(p.ep, start_ep) << where;
    std::size_t overflow_lines = 0;
    for (std::size_t at = out.find("movelist overflow!"); at != std::string::npos;
         at = out.find("movelist overflow!", at + 1))
      ++overflow_lines;
    ASSERT_EQ(overflow_lines,
              all.entries.size() > move_list_capacity ? all.entries.size() - move_list_capacity : 0)
        << where;
    if (expected >= 0) {
      ASSERT_EQ(got, expected) << where;
      const move_entry& w = list[static_cast<std::size_t>(expected)];
      ASSERT_TRUE(chosen.from == w.from && chosen.to == w.to && chosen.promotion == w.promotion)
          << where;
      ++t.found;
    } else {
      ASSERT_EQ(got, -1) << where;
      const char* word = expected == -1 ? "): illegal " : "): ambiguous ";
      ASSERT_NE(out.find(word), std::string::npos) << where << "\n" << out;
      ++(expected == -1 ? t.illegal : t.ambiguous);
    }
  }
}

TEST(SanReference, ReadingPicksTheEntryTheListGives) {
  std::mt19937 rng(2468);
  reading_tally t;
  for (int round = 0; round < 6000; ++round) {
    const position p = next_board(rng, round);
    for (int side = 0; side < 2; ++side) {
      read_texts(rng, p, side, "round " + std::to_string(round), t);
      if (testing::Test::HasFatalFailure()) return;
    }
  }
  EXPECT_GT(t.found, 10000);
  EXPECT_GT(t.illegal, 5000);
  EXPECT_GT(t.ambiguous, 250);
  EXPECT_GT(t.cut_lists, 150);
}

// The same on the boards the reader's fast paths take: plain pieces only,
// crowded (pinned pieces, checks, lists past 128), with no king, one or two
// for either side, and the positions of random games (castling, en passant,
// promotions); texts of the moves played there too.
TEST(SanReference, ReadingOnPlainBoardsAndPlayedPositions) {
  std::mt19937 rng(1357);
  const std::vector<played_position> played = played_positions(rng, 60, 140);
  reading_tally t;
  int checks = 0;
  for (int round = 0; round < 8000; ++round) {
    round_board b{{}, {0, 1}};
    if (round % 2 == 0) {
      b = draw_played_position(rng, played);
    } else {
      const int kings = round % 6 == 1 ? static_cast<int>(rng() % 3) : 1;
      b.pos = plain_board(rng, 15 + static_cast<int>(rng() % 70), kings, round % 6 == 3 ? 2 : 1);
      if (round % 30 == 5) {
        for (int s = 0; s < 64; ++s) {
          const unsigned r = rng() % 10;
          b.pos.squares[s] = r < 3 ? queen : r == 3 ? (knight | black_flag) : empty;
        }
        b.pos.squares[rng() % 64] = king;
      }
    }
    for (int side : b.sides) {
      checks += king_attack_count(b.pos, !side) != 0;
      read_texts(rng, b.pos, side, "round " + std::to_string(round), t);
      if (testing::Test::HasFatalFailure()) return;
    }
  }
  EXPECT_GT(t.found, 15000);
  EXPECT_GT(t.illegal, 5000);
  EXPECT_GT(t.ambiguous, 200);
  EXPECT_GT(t.cut_lists, 100);
  EXPECT_GT(checks, 1500);
}

// Around the 128th entry of a list that passes the limit: a move at list
// position 127 is read, one at 128 or later is refused as illegal, both
// after one "movelist overflow!" message per entry past the limit.
TEST(SanReference, EntriesPastTheLimitAreNotRead) {
  position p{};
  for (int s = 0; s < 64; ++s) {
    const int v = (file_of(s) + 2 * rank_of(s)) % 5;
    p.squares[s] = v == 0 ? queen : v == 1 ? (knight | black_flag) : empty;
  }
  p.ep = 0;
  plain_list all(p);
  all.generate(0);
  const std::size_t total = all.entries.size();
  ASSERT_GT(total, 150u);
  const std::string overflow = [&] {
    std::string lines;
    for (std::size_t i = move_list_capacity; i < total; ++i) lines += "movelist overflow!\n";
    return lines;
  }();
  for (std::size_t i = 100; i < total; ++i) {
    const move_entry& e = all.entries[i];
    const std::string text = std::string{
        'Q', static_cast<char>('a' + file_of(e.from)), static_cast<char>('1' + rank_of(e.from)),
        static_cast<char>('a' + file_of(e.to)), static_cast<char>('1' + rank_of(e.to))};
    test_log log;
    move_entry chosen{};
    const int got =
        parse_move(p, shape_piece_move_square, text.c_str(), 1, &chosen, log.sink, "t.pgn", 3);
    const std::string out = log.take();
    ASSERT_EQ(out.compare(0, overflow.size(), overflow), 0) << text << "\n" << out;
    if (i < move_list_capacity) {
      ASSERT_EQ(got, static_cast<int>(i)) << text;
      ASSERT_TRUE(chosen.from == e.from && chosen.to == e.to && chosen.promotion == e.promotion)
          << text;
      ASSERT_EQ(out, overflow) << text;
    } else {
      ASSERT_EQ(got, -1) << text;
      ASSERT_NE(out.find("t.pgn(3): illegal piece move \"1. " + text + "\""), std::string::npos)
          << out;
    }
  }
}

}  // namespace
