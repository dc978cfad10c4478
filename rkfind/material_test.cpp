// The "-M" text as rkfind reads it, and the counting and matching of a
// board's material; the searches through games are tested with the program
// (find_test.cpp).
#include "rkfind/material.h"

#include <gtest/gtest.h>

#include <string>

#include "rkbase/chess/fen_parse.h"
#include "rkbase/chess/position.h"

namespace {

// The twelve piece letters, White's first, in the order describe prints their ranges; piece_code
// turns each into its material_counts index, so this order fixes the text every expected string is
// compared with.
constexpr char kinds[] = "KQRBNPkqrbnp";

// The ranges of a query as text: "X=lo-hi" for every kind not left free
// ("X=lo-" when it has no upper bound), then "/plies".
std::string describe(const material_query& s) {
  std::string out;
  for (const char* k = kinds; *k != '\0'; ++k) {
    const std::size_t i = static_cast<std::size_t>(piece_code(*k));
    // A kind is printed only when a bound differs from the free defaults 0 and 255: "R=2-" leaves
    // low 2 and high 255 and prints "R=2- ", while "R=0-255" would print nothing.
    if (s.low[i] == 0 && s.high[i] == 255) continue;
    out += *k;
    out += "=" + std::to_string(s.low[i]) + "-";
    if (s.high[i] != 255) out += std::to_string(s.high[i]);
    // Every range ends in a blank, which is why each expected string has a space before the
    // "/plies" part, as in "Q=0-0 q=0-0 /1".
    out += ' ';
  }
  return out + "/" + std::to_string(s.plies);
}

TEST(MaterialParse, SignaturesAndConstraints) {
  const struct {
    const char* text;
    const char* ranges;
  } cases[] = {
      // Signatures: every count fixed, the kings one each whether named or not.
      {"KRPkr", "K=1-1 Q=0-0 R=1-1 B=0-0 N=0-0 P=1-1 k=1-1 q=0-0 r=1-1 b=0-0 n=0-0 p=0-0 /1"},
      {"RPr", "K=1-1 Q=0-0 R=1-1 B=0-0 N=0-0 P=1-1 k=1-1 q=0-0 r=1-1 b=0-0 n=0-0 p=0-0 /1"},
      {"krKPR", "K=1-1 Q=0-0 R=1-1 B=0-0 N=0-0 P=1-1 k=1-1 q=0-0 r=1-1 b=0-0 n=0-0 p=0-0 /1"},
      {"KRP kr", "K=1-1 Q=0-0 R=1-1 B=0-0 N=0-0 P=1-1 k=1-1 q=0-0 r=1-1 b=0-0 n=0-0 p=0-0 /1"},
      {"KRP,kr/12", "K=1-1 Q=0-0 R=1-1 B=0-0 N=0-0 P=1-1 k=1-1 q=0-0 r=1-1 b=0-0 n=0-0 p=0-0 /12"},
      {"KBBNNPPPkrrpp",
       "K=1-1 Q=0-0 R=0-0 B=2-2 N=2-2 P=3-3 k=1-1 q=0-0 r=2-2 b=0-0 n=0-0 p=2-2 /1"},
      {"Kk", "K=1-1 Q=0-0 R=0-0 B=0-0 N=0-0 P=0-0 k=1-1 q=0-0 r=0-0 b=0-0 n=0-0 p=0-0 /1"},
      {"Q", "K=1-1 Q=1-1 R=0-0 B=0-0 N=0-0 P=0-0 k=1-1 q=0-0 r=0-0 b=0-0 n=0-0 p=0-0 /1"},
      {"K", "K=1-1 Q=0-0 R=0-0 B=0-0 N=0-0 P=0-0 k=1-1 q=0-0 r=0-0 b=0-0 n=0-0 p=0-0 /1"},
      {"PPPPPPPPPPPPPPPP",
       "K=1-1 Q=0-0 R=0-0 B=0-0 N=0-0 P=16-16 k=1-1 q=0-0 r=0-0 b=0-0 n=0-0 p=0-0 /1"},
      // Constraints: only the kinds named.
      {"Q=0", "Q=0-0 /1"},
      {"Q=0 q=0", "Q=0-0 q=0-0 /1"},
      {"Q=0,q=0", "Q=0-0 q=0-0 /1"},
      {" Q=0 ,, q=0 ", "Q=0-0 q=0-0 /1"},
      {"R=1-2", "R=1-2 /1"},
      {"R=2-", "R=2- /1"},
      {"R=-2", "R=0-2 /1"},
      {"P>=5", "P=5- /1"},
      {"p<=3", "p=0-3 /1"},
      {"N>0", "N=1- /1"},
      {"n<2", "n=0-1 /1"},
      {"P>=2 P<=4 P<6", "P=2-4 /1"},  // all must hold
      {"R=0-2 R=1-3", "R=1-2 /1"},
      {"b=16", "b=16-16 /1"},
      {"K=1", "K=1-1 /1"},
      {"Q=0 q=0/20", "Q=0-0 q=0-0 /20"},
      {"Q=0 q=0 /3", "Q=0-0 q=0-0 /3"},
      {"P=5/999999", "P=5-5 /999999"},
  };
  // Strict and open bounds come back as inclusive ranges: "N>0" reads as low 1, "n<2" as high 1,
  // "R=-2" as low 0; a signature sets both bounds of all twelve kinds, the kings to 1 even when
  // not named.
  for (const auto& c : cases) {
    material_query s;
    ASSERT_EQ(material_parse(c.text, &s), 0) << c.text;
    EXPECT_EQ(describe(s), c.ranges) << c.text;
  }
}

// The forms the manual shows side by side read alike.
TEST(MaterialParse, EquivalentForms) {
  const struct {
    const char* text;
    const char* same;
  } cases[] = {
      {"RPr", "KRPkr"},        {"KRP kr", "KRPkr"},
      {"KRRkrr", "KRRkrr/1"},  {"KPPPkpp", "K,P,P,P,k,p,p"},
      {"P>=2 P<=4", "P=2-4"},  {"R=1-2 r=1-2 P>=5", "R>0 R<3,r=-2 r>=1 P=5-"},
      {"Q=0 q=0", "Q<=0,q<1"},
  };
  // Two texts count as the same when describe gives one string for both, i.e. every range and the
  // plies agree.
  for (const auto& c : cases) {
    material_query a;
    material_query b;
    ASSERT_EQ(material_parse(c.text, &a), 0) << c.text;
    ASSERT_EQ(material_parse(c.same, &b), 0) << c.same;
    EXPECT_EQ(describe(a), describe(b)) << c.text << " / " << c.same;
  }
  // White's and Black's pawns are separate kinds, so signatures differing only in which side holds
  // the pawn must read differently.
  material_query white;
  material_query black;
  ASSERT_EQ(material_parse("KRPkr", &white), 0);
  ASSERT_EQ(material_parse("KRkrp", &black), 0);
  EXPECT_NE(describe(white), describe(black));
}

TEST(MaterialParse, RefusesWithoutChangingTheSpec) {
  // Among these: two White kings ("KKRk"), seventeen pawns (past material_count_max), a run past
  // material_plies_max, a signature mixed with a constraint ("Q=1 kr"), a blank inside a
  // constraint ("Q =0") and ranges no count meets ("R=2-1", "Q=0 Q=1").
  const char* refused[] = {
      "",         " ",       ",",
      "/3",       "x",       "KRPkx",
      "KKRk",     "Kkk",     "PPPPPPPPPPPPPPPPP",
      "KRPkr/",   "KRPkr/0", "KRPkr/1000000",
      "KRPkr/2x", "KR/2/3",  "Q>",
      "Q=",       "Q==1",    "Q=x",
      "X=1",      "Q=1 kr",  "Q=0 Q=1",
      "R=2-1",    "R=-",     "R=1-2-3",
      "P>16",     "P<0",     "P=17",
      "P>=17",    "P=123",   "Q =0",
      "=1",       "Q=0;q=0", "Q=0 q=0/-1",
      "P>p",
  };
  for (const char* text : refused) {
    // The query is given values other than its defaults before each call, so any write by a
    // refused parse, even one made before the error is found, changes plies or low[queen] and
    // fails the check.
    material_query s;
    s.plies = 7;
    s.low[queen] = 3;
    EXPECT_EQ(material_parse(text, &s), -1) << '"' << text << '"';
    EXPECT_EQ(s.plies, 7) << text;
    EXPECT_EQ(s.low[queen], 3) << text;
  }
}

TEST(MaterialCount, CountsEveryKindOfBothSides) {
  const material_counts initial = material_count(initial_board);
  // Index 1 counts the White king, 2 the queen, 3 to 5 two each of knights, bishops and rooks, 6
  // eight pawns; 9 to 14 hold Black's same numbers; 0, 7, 8 and 15 are no piece.
  const material_counts expected_initial = {0, 1, 1, 2, 2, 2, 8, 0, 0, 1, 1, 2, 2, 2, 8, 0};
  EXPECT_EQ(initial, expected_initial);

  fen_position p{};
  // White king and pawn against Black rook and king, so only indexes 1, 6, 9 and 13 (Black's rook,
  // 5 | 8) count one.
  ASSERT_EQ(fen_parse("8/8/1KP5/3r4/8/8/8/k7 w - -", &p, nullptr), 0);
  const material_counts study = material_count(p.squares);
  const material_counts expected_study = {0, 1, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0};
  EXPECT_EQ(study, expected_study);

  const struct {
    const char* query;
    bool initial;
    bool study;
  } cases[] = {
      {"KQRRBBNNPPPPPPPPkqrrbbnnpppppppp", true, false},
      {"KPkr", false, true},
      {"KRkp", false, false},
      {"Q=0", false, true},
      {"Q=1", true, false},
      {"P>=1 r=1-2", true, true},
      {"P=8", true, false},
      {"p<8", false, true},
      {"B=2 b=2", true, false},
  };
  // Each query is matched against both boards: "p<8" fails the initial board with its eight Black
  // pawns but holds for the study with none, and "KRkp" fails both because the study's pawn is
  // White's and its rook Black's.
  for (const auto& c : cases) {
    material_query s;
    ASSERT_EQ(material_parse(c.query, &s), 0) << c.query;
    EXPECT_EQ(material_matches(s, initial), c.initial) << c.query;
    EXPECT_EQ(material_matches(s, study), c.study) << c.query;
  }
}

}  // namespace
