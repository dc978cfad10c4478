/*
 * Checks the book records byte for byte on trees assembled by hand. It tests book_record's bits
 * for each square, mark, last, leaf and transposition case, then book_write's order on a list
 * whose continuations are shared, and a line far deeper than any game. Nodes come from the
 * fixture's node, which sets only the squares and weight and leaves the other fields as xalloc
 * gives them (zero, as for node_new). They are freed one by one at teardown, not through
 * tree_free.
 */
#include "rkopening/book_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "rkbase/runtime/alloc.h"
#include "rkbase/runtime/file.h"
#include "rkbase/runtime/log.h"
#include "testsupport/tmpdir.h"

namespace {

// Board numbering is file * 8 + rank: "e2" is 4 * 8 + 1 = 33, which book_square turns into 1 * 8 +
// 4 = 12 (0x0C).
int square(const char* s) { return (s[0] - 'a') * 8 + (s[1] - '1'); }

std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

struct RkopeningFile : ::testing::Test {
  temp_dir dir;
  log_sink log;
  std::vector<book_node*> made;

  void TearDown() override {
    for (book_node* n : made) std::free(n);
  }
  book_node* node(const char* move, int weight = 0) {
    auto* n = static_cast<book_node*>(xalloc(log, sizeof(book_node)));
    n->from = static_cast<uint8_t>(square(move));
    n->to = static_cast<uint8_t>(square(move + 2));
    n->weight = static_cast<uint8_t>(weight);
    made.push_back(n);
    return n;
  }
  std::string written(const book_node* head, bool eliminate) {
    const std::string name = dir.file("book.fbk");
    log_sink sink;
    file_handle* f = file_open(sink, name.c_str(), "w+b");
    EXPECT_NE(f, nullptr);
    EXPECT_EQ(book_write(f, head, eliminate), 0);
    file_close(f);
    return read_file(name);
  }
};

TEST_F(RkopeningFile, RecordBits) {
  EXPECT_EQ(book_square(square("a1")), 0);
  EXPECT_EQ(book_square(square("h1")), 7);
  EXPECT_EQ(book_square(square("a2")), 8);
  EXPECT_EQ(book_square(square("h8")), 63);

  book_node* child = node("e7e5");
  const struct {
    const char* move;
    int weight;
    uint8_t special;
    bool has_child;
    bool last;
    bool eliminate;
    uint8_t b0, b1;
  } cases[] = {
      {"e2e4", 0, 0, true, false, true, 0x0C, 0x1C},
      {"e2e4", 0, 0, true, true, true, 0x4C, 0x1C},
      {"e2e4", 0, 0, false, false, true, 0x8C, 0x1C},
      {"e2e4", 1, 0, true, false, true, 0x0C, 0x9C},  // "?" / "??"
      {"e2e4", 2, 0, true, false, true, 0x0C, 0x5C},  // "!?"
      {"e2e4", 3, 0, true, false, true, 0x0C, 0xDC},  // "?!"
      {"e2e4", 7, 0, true, false, true, 0x0C, 0xDC},  // only the low two bits
      {"e1g1", 0, bs_white_castle_king, false, true, true, 0xC4, 0x06},
      {"e2e4", 0, bs_transposition, true, false, true, 0x8C, 0x1C},
      {"e2e4", 0, bs_transposition, true, false, false, 0x0C, 0x1C},
  };
  // Worked case e1g1 giving 0xC4 0x06: e1 is 32, book square 4, plus last 0x40 and leaf 0x80; g1
  // is 48, book square 6; the castling bit leaves both bytes alone.
  for (const auto& c : cases) {
    book_node* n = node(c.move, c.weight);
    n->special = c.special;
    n->child = c.has_child ? child : nullptr;
    uint8_t out[book_record_size];
    book_record(n, c.last, c.eliminate, out);
    EXPECT_EQ(out[0], c.b0) << c.move << " " << c.weight;
    EXPECT_EQ(out[1], c.b1) << c.move << " " << c.weight;
  }
}

TEST_F(RkopeningFile, SharedContinuationsAreWrittenUnderEveryLinkWithoutElimination) {
  // First moves d4 (head), e4, c4. c4 owns [Nf6 (marked: shares d4's list)];
  // e4 (marked) shares c4's list, so its continuation reaches d4's list
  // through a second link.
  book_node* d4 = node("d2d4");
  book_node* e4 = node("e2e4");
  book_node* c4 = node("c2c4");
  d4->next = e4;
  e4->next = c4;
  book_node* d5 = node("d7d5", 1);
  d4->child = d5;
  book_node* nf6 = node("g8f6");
  c4->child = nf6;
  nf6->child = d5;
  nf6->special = bs_transposition;
  e4->child = nf6;
  e4->special = bs_transposition;

  // With elimination, e4 and Nf6 carry the leaf bit (0x8C, 0xFE) and d5 comes once, under d4 after
  // its last-marked record 0x4B. Without it every link is followed, so Nf6 d5 is written under
  // both e4 and c4, and d5 three times in all.
  const std::string d5_leaf = bytes({0xF3, 0xA3});
  EXPECT_EQ(written(d4, true), bytes({0x8C, 0x1C, 0x0A, 0x1A, 0xFE, 0x2D, 0x4B, 0x1B}) + d5_leaf);
  const std::string nf6_d5 = bytes({0x7E, 0x2D}) + d5_leaf;
  EXPECT_EQ(written(d4, false), bytes({0x0C, 0x1C}) + nf6_d5 + bytes({0x0A, 0x1A}) + nf6_d5 +
                                    bytes({0x4B, 0x1B}) + d5_leaf);
  EXPECT_EQ(written(nullptr, true), "");
}

TEST_F(RkopeningFile, LongLinesAreWrittenWhole) {
  // Far deeper than any line of a game: the writer keeps no call stack per level.
  book_node* head = nullptr;
  book_node* prev = nullptr;
  // Each node is a one-move list under the one before, so every record has the last bit (0x46 for
  // g1) and only the final g8f6 also has the leaf bit (0xFE).
  for (int k = 0; k < 100000; ++k) {
    book_node* n = node(k % 2 ? "g8f6" : "g1f3");
    (prev ? prev->child : head) = n;
    prev = n;
  }
  const std::string book = written(head, true);
  ASSERT_EQ(book.size(), 200000u);
  EXPECT_EQ(book.substr(0, 4), bytes({0x46, 0x15, 0x7E, 0x2D}));
  EXPECT_EQ(book.substr(book.size() - 2), bytes({0xFE, 0x2D}));
}

}  // namespace
