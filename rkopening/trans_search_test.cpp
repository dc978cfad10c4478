#include "rkopening/trans_search.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "rkbase/chess/chess.h"
#include "rkbase/runtime/alloc.h"
#include "rkbase/runtime/log.h"
#include "rkopening/book_tree.h"
#include "rkopening/position_stack.h"

namespace {

int square(const char* s) { return square_of(s[0] - 'a', s[1] - '1'); }

// The coordinate move "e2e4" as an entry (no promotion).
move_entry entry(const char* s) {
  return move_entry{static_cast<uint8_t>(square(s)), static_cast<uint8_t>(square(s + 2)), 0};
}

// Trees built by hand: every node made here is released by the fixture. The
// stack's messages are kept in out.
struct RkopeningSearch : ::testing::Test {
  std::vector<book_node*> made;
  log_capture out;
  log_sink log = capture_sink(&out);
  position_stack stack;

  void SetUp() override { ASSERT_EQ(position_stack_init(stack, log), 0); }
  void TearDown() override {
    for (book_node* n : made) std::free(n);
    position_stack_free(stack);
  }
  // The messages since the last call.
  std::string messages() {
    std::string text = out.text;
    out.text.clear();
    out.messages.clear();
    return text;
  }
  // A node for the coordinate move "e2e4".
  book_node* node(const std::string& move, uint8_t special = 0) {
    auto* n = static_cast<book_node*>(xalloc(log, sizeof(book_node)));
    n->from = static_cast<uint8_t>(square(move.c_str()));
    n->to = static_cast<uint8_t>(square(move.c_str() + 2));
    n->special = special;
    made.push_back(n);
    return n;
  }
  // A line of nodes, each the only child of the one before; returns the first.
  book_node* line(const std::vector<std::string>& moves, book_node** last = nullptr) {
    book_node* first = nullptr;
    book_node* prev = nullptr;
    for (const auto& m : moves) {
      book_node* n = node(m);
      (prev ? prev->child : first) = n;
      prev = n;
    }
    if (last) *last = prev;
    return first;
  }
};

// The position after the coordinate moves, played from the initial position.
board after(const std::vector<std::string>& moves) {
  position p = initial_position;
  for (const auto& m : moves) make_move(p, entry(m.c_str()));
  return p.squares;
}

TEST_F(RkopeningSearch, LaterAlternativesAndTheirContinuationsComeBeforeTheHead) {
  // First moves: 1.e4 (head), then 1.Nf3 Nf6 2.Ng1 Ng8 3.e4, which reaches the
  // position after 1.e4 again after a White move.
  book_node* e4 = node("e2e4");
  book_node* late_e4 = nullptr;
  e4->next = line({"g1f3", "g8f6", "f3g1", "f6g8", "e2e4"}, &late_e4);
  book_node fresh{};
  const board target = after({"e2e4"});

  EXPECT_EQ(trans_search(stack, e4, &fresh, 1, target), late_e4);
  EXPECT_EQ(trans_search(stack, e4, &fresh, 7, target), late_e4);
  // The node just added never finds itself.
  EXPECT_EQ(trans_search(stack, e4, late_e4, 1, target), e4);
  // After a Black move the position is another one.
  EXPECT_EQ(trans_search(stack, e4, &fresh, 2, target), nullptr);
  // The initial position after 2...Ng8 counts only for Black's moves.
  EXPECT_EQ(trans_search(stack, e4, &fresh, 3, initial_board), nullptr);
  EXPECT_EQ(trans_search(stack, e4, &fresh, 4, initial_board), e4->next->child->child->child);
  EXPECT_EQ(stack.depth, 0);
}

TEST_F(RkopeningSearch, AlternativeLineIsSearchedBeforeTheHeadsLine) {
  // 1.e4 e5 2.Nf3 Nc6 and 1.Nf3 Nc6 2.e4 e5 reach one position: the line of
  // the later first move is searched first.
  book_node* p = nullptr;
  book_node* q = nullptr;
  book_node* head = line({"e2e4", "e7e5", "g1f3", "b8c6"}, &p);
  head->next = line({"g1f3", "b8c6", "e2e4", "e7e5"}, &q);
  book_node fresh{};
  const board target = after({"e2e4", "e7e5", "g1f3", "b8c6"});
  EXPECT_EQ(trans_search(stack, head, &fresh, 4, target), q);
  EXPECT_EQ(trans_search(stack, head, q, 4, target), p);
}

TEST_F(RkopeningSearch, SpecialBitsCompleteCastlingAndEnPassant) {
  // Kings and rooks at home, a White pawn on e5 beside a Black pawn on d5,
  // and a Black pawn on d4 beside a White pawn on e4.
  board start{};
  for (const char* s : {"e1"}) start[square(s)] = king;
  for (const char* s : {"a1", "h1"}) start[square(s)] = rook;
  for (const char* s : {"e5", "e4"}) start[square(s)] = pawn;
  start[square("e8")] = king | black_flag;
  for (const char* s : {"a8", "h8"}) start[square(s)] = rook | black_flag;
  for (const char* s : {"d5", "d4"}) start[square(s)] = pawn | black_flag;
  const struct {
    const char* move;
    uint8_t special;
  } cases[] = {
      {"e1g1", bs_white_castle_king}, {"e1c1", bs_white_castle_queen},
      {"e8g8", bs_black_castle_king}, {"e8c8", bs_black_castle_queen},
      {"e5d6", bs_white_en_passant},  {"d4e3", bs_black_en_passant},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.move);
    position p{start, 0};
    make_move(p, entry(c.move));
    const board played = p.squares;

    board b = start;
    book_node* n = node(c.move, c.special);
    EXPECT_TRUE(replay_node(b, n, 1, 1, nullptr, played));
    EXPECT_EQ(b, played);
    b = start;
    EXPECT_FALSE(replay_node(b, n, 1, 2, nullptr, played));  // other parity
    b = start;
    EXPECT_FALSE(replay_node(b, n, 1, 1, n, played));  // the new node itself
  }
}

// Lists of two alternatives, each later alternative leading to the next list:
// the search holds one saved position per list while it is in a later
// alternative's continuation.
book_node* nested(RkopeningSearch& t, int levels) {
  book_node* top = nullptr;
  book_node* link = nullptr;
  for (int k = 0; k < levels; ++k) {
    book_node* head = t.node("b1c3");
    head->next = t.node("g1f3");
    (link ? link->child : top) = head;
    link = head->next;
  }
  return top;
}

TEST_F(RkopeningSearch, PositionStackHolds511Boards) {
  book_node fresh{};
  board nowhere;
  nowhere.fill(marker_square);

  book_node* deep = nested(*this, 511);
  stack.errors = 0;
  EXPECT_EQ(trans_search(stack, deep, &fresh, 1, nowhere), nullptr);
  EXPECT_EQ(messages(), "");
  EXPECT_EQ(stack.errors, 0);

  book_node* deeper = nested(*this, 512);
  EXPECT_EQ(trans_search(stack, deeper, &fresh, 1, nowhere), nullptr);
  EXPECT_EQ(messages(), "position-stack overflow\n");
  EXPECT_EQ(stack.errors, 1);

  // Each search starts with an empty stack.
  EXPECT_EQ(trans_search(stack, deep, &fresh, 1, nowhere), nullptr);
  EXPECT_EQ(messages(), "");
  EXPECT_EQ(stack.errors, 1);
}

TEST_F(RkopeningSearch, PeekAndPopOnAnEmptyStackAreReported) {
  position_stack_clear(stack);
  stack.errors = 0;
  EXPECT_EQ(position_peek(stack), -1);
  EXPECT_EQ(position_pop(stack), -1);
  EXPECT_EQ(messages(), "position-stack underflow\nposition-stack underflow\n");
  EXPECT_EQ(stack.errors, 2);
  stack.search_board = after({"e2e4"});
  ASSERT_EQ(position_push(stack), 0);
  stack.search_board = initial_board;
  EXPECT_EQ(position_peek(stack), 0);
  EXPECT_EQ(stack.search_board, after({"e2e4"}));
  EXPECT_EQ(stack.depth, 1);
  stack.search_board = initial_board;
  EXPECT_EQ(position_pop(stack), 0);
  EXPECT_EQ(stack.search_board, after({"e2e4"}));
  EXPECT_EQ(stack.depth, 0);
}

TEST_F(RkopeningSearch, ReachabilityFollowsChildNextAndSharedLinks) {
  // a -> [b, c]; c -> [d]; e (marked) shares [d]; f is elsewhere.
  book_node* a = node("e2e4");
  book_node* b = node("e7e5");
  book_node* c = node("c7c5");
  book_node* d = node("g1f3");
  book_node* e = node("d2d4", bs_transposition);
  book_node* f = node("b1c3");
  a->child = b;
  b->next = c;
  c->child = d;
  e->child = d;
  d->next = f;
  EXPECT_TRUE(continuation_reaches(a, a));
  EXPECT_TRUE(continuation_reaches(a, d));
  EXPECT_TRUE(continuation_reaches(b, c));  // next links
  EXPECT_TRUE(continuation_reaches(e->child, f));
  EXPECT_FALSE(continuation_reaches(b, a));
  EXPECT_FALSE(continuation_reaches(d, c));
  EXPECT_FALSE(continuation_reaches(nullptr, a));
}

}  // namespace
