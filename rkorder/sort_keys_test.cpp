// Key strings, key texts, key comparison and building keys from stored games.
#include "rkorder/sort_keys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "rkbase/runtime/byteorder.h"
#include "rkbase/runtime/log.h"
#include "rkbase/store/db.h"
#include "rkbase/store/index.h"
#include "rkorder/build_key.h"
#include "rkorder/compare_keys.h"
#include "rkorder/text_cuts.h"
#include "testsupport/db/fixture.h"
#include "testsupport/tmpdir.h"

namespace {

// One parse_sort_keys case: the input, the return value, the letters left in the list and the
// exact captured output, each message ending in a newline.
struct key_case {
  const char* text;
  int result;
  const char* letters;  // the key list afterwards
  const char* out;      // what is printed
};

}  // namespace

// Upper case folds to lower, messages quote the letter as typed ('W', not 'w'), and a failing
// string leaves the letters accepted before the bad one, e.g. "wbw" leaves "wb".
TEST(ParseSortKeys, LettersAndErrors) {
  const key_case cases[] = {
      {"ysrwb", 0, "ysrwb", ""},
      {"EY", 0, "ey", ""},
      {"nEwB", 0, "newb", ""},
      {"", 0, "", ""},
      {"wx", 1, "w", "unknown sortkey 'x'\n"},
      {"wbw", 1, "wb", "duplicate key 'w' in sortkey\n"},
      {"wW", 1, "w", "duplicate key 'W' in sortkey\n"},
      {"wbsreynw", 1, "wbsreyn", "too many keys in sortkey\n"},
  };
  log_sink sink;
  for (const key_case& c : cases) {
    // A fresh zeroed list for each case, so used bits from an earlier case cannot make a letter a
    // duplicate.
    sort_key_list keys = {};
    testing::internal::CaptureStdout();
    EXPECT_EQ(parse_sort_keys(sink, &keys, c.text), c.result) << c.text;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out) << c.text;
    EXPECT_STREQ(keys.letters, c.letters) << c.text;
  }
}

TEST(ParseSortKeys, KeysStayUsedAcrossOptions) {
  log_sink sink;
  sort_key_list keys = {};
  EXPECT_EQ(parse_sort_keys(sink, &keys, "w"), 0);
  EXPECT_EQ(parse_sort_keys(sink, &keys, "b"), 0);
  EXPECT_STREQ(keys.letters, "b");  // each "-k" rebuilds the list
  testing::internal::CaptureStdout();
  // 'y' is accepted, then 'W' folds to 'w', whose bit the first call set, so the call returns 1.
  EXPECT_EQ(parse_sort_keys(sink, &keys, "yW"), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "duplicate key 'W' in sortkey\n");
}

namespace {

struct round_case {
  const char* text;
  int result;
  const char* after;
  uint16_t r0, r1, r2;
};

}  // namespace

TEST(CutRound, Groups) {
  const round_case cases[] = {
      {"Alpha - Beta (12)", 1, "Alpha - Beta ", 12, 0, 0},
      {"(3.1)", 1, "", 3, 1, 0},
      {"Open (m/5) x", 1, "Open  x", 5, 0, 0},
      {"(1/2\\3/4)", 1, "", 1, 2, 3},
      {"(1.2.3.4)", 1, "", 1, 2, 3},
      {"x (12) y (3)", 1, "x  y (3)", 12, 0, 0},
      {"()", 1, "", 0, 0, 0},
      {"(m/)", 1, "", 0, 0, 0},
      {"(70000)", 1, "", 70000 & 0xFFFF, 0, 0},
      // A group with another character: the search goes on two characters after it.
      {"(a)(7)", 1, "(a)", 7, 0, 0},
      {"(a(7)", 0, "(a(7)", 0, 0, 0},
      {"(12 ) (4)", 1, "(12 ) ", 4, 0, 0},
      {"(m5)", 0, "(m5)", 0, 0, 0},
      {"(M/5)", 0, "(M/5)", 0, 0, 0},
      {"(x", 0, "(x", 0, 0, 0},
      // An unclosed "(" ends the search.
      {"(12 (3)", 0, "(12 (3)", 0, 0, 0},
      {"(12", 0, "(12", 0, 0, 0},
      {"no round", 0, "no round", 0, 0, 0},
  };
  for (const round_case& c : cases) {
    sort_key key;
    // Filling with 0xFF shows that cut_round sets all three round slots, to 0 where absent, even
    // when it finds no group.
    std::memset(&key, 0xFF, sizeof key);
    char text[sort_text_size] = {};
    std::strcpy(text, c.text);
    EXPECT_EQ(cut_round(&key, text), c.result) << c.text;
    EXPECT_STREQ(text, c.after) << c.text;
    EXPECT_EQ(key.round[0], c.r0) << c.text;
    EXPECT_EQ(key.round[1], c.r1) << c.text;
    EXPECT_EQ(key.round[2], c.r2) << c.text;
  }
}

// "[a[b]c" becomes "c": the cut runs from the first "[" to the first "]" after it, and a "]"
// before any "[" closes nothing.
TEST(CutAnnotator, FirstClosedGroup) {
  const struct {
    const char* text;
    int result;
    const char* after;
  } cases[] = {
      {"City Open [Notes]", 1, "City Open "},
      {"x[a]y[b]", 1, "xy[b]"},
      {"[a[b]c", 1, "c"},
      {"[]", 1, ""},
      {"a]b[c", 0, "a]b[c"},
      {"[a", 0, "[a"},
      {"plain", 0, "plain"},
  };
  for (const auto& c : cases) {
    char text[sort_text_size] = {};
    std::strcpy(text, c.text);
    EXPECT_EQ(cut_annotator(text), c.result) << c.text;
    EXPECT_STREQ(text, c.after) << c.text;
  }
}

namespace {

// A key as build_sort_key would make it for an already tidy players text.
sort_key key_of(const char* players, uint16_t year = 0, uint16_t eco = 0, uint16_t moves = 0,
                uint16_t r0 = 0, uint16_t r1 = 0) {
  sort_key k;
  // Zeroing first makes the source, round[2] and every unset field equal between keys, so only the
  // fields a case sets can decide it.
  std::memset(&k, 0, sizeof k);
  std::strcpy(k.players, players);
  const char* dash = std::strchr(players, '-');
  // "A-Zed" gives white_len 1 and black_start 2; "Solo" gives 4 and 0.
  k.white_len = static_cast<uint16_t>(dash ? dash - players : std::strlen(players));
  k.black_start = static_cast<uint16_t>(dash ? k.white_len + 1 : 0);
  k.year = year;
  k.eco = eco;
  k.move_count = moves;
  k.round[0] = r0;
  k.round[1] = r1;
  return k;
}

// Reduces a comparison to -1, 0 or 1, since only signs are checked.
int sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

// Each case runs in both argument orders and must give the opposite sign when reversed; "ey"
// against "ye" shows the first letter decides, and a year of 0 sorts before 1985.
TEST(CompareKeys, EachKey) {
  const struct {
    sort_key a, b;
    const char* keys;
    int expected;  // sign
  } cases[] = {
      // A White name that begins a longer one sorts before it, whatever the
      // next key says.
      {key_of("Alpha-Zed"), key_of("Alphabet-Able"), "w", -1},
      {key_of("Alpha-Zed"), key_of("Alphabet-Able"), "wb", -1},
      {key_of("Alpha-Zed"), key_of("Alpha-Able"), "wb", 1},
      {key_of("Alpha-Zed"), key_of("Alphz-Able"), "w", -1},
      // No black name sorts after every black name.
      {key_of("Solo"), key_of("A-Zed"), "b", 1},
      {key_of("A-Zed"), key_of("Solo"), "b", -1},
      {key_of("Solo"), key_of("Other"), "b", 0},
      {key_of("A-Able"), key_of("B-Zed"), "b", -1},
      // Bytes compare unsigned.
      {key_of("\xE9-x"), key_of("z-x"), "w", 1},
      {key_of("x", 1990), key_of("x", 1985), "y", 1},
      {key_of("x", 0), key_of("x", 1985), "y", -1},
      {key_of("x", 0, 500), key_of("x", 0, 1), "e", 1},
      {key_of("x", 0, 0, 7), key_of("x", 0, 0, 70), "n", -1},
      {key_of("x", 0, 0, 0, 3, 1), key_of("x", 0, 0, 0, 3, 2), "r", -1},
      {key_of("x", 0, 0, 0, 4, 1), key_of("x", 0, 0, 0, 3, 2), "r", 1},
      {key_of("x", 1990, 5), key_of("x", 1980, 9), "ey", -1},
      {key_of("x", 1990, 5), key_of("x", 1980, 9), "ye", 1},
      {key_of("B-x", 1990), key_of("A-x", 1990), "", 0},
  };
  log_sink sink;
  for (const auto& c : cases) {
    EXPECT_EQ(sign(compare_keys(sink, &c.a, &c.b, c.keys)), c.expected)
        << c.a.players << " / " << c.b.players << " by " << c.keys;
    EXPECT_EQ(sign(compare_keys(sink, &c.b, &c.a, c.keys)), -c.expected)
        << c.b.players << " / " << c.a.players << " by " << c.keys;
  }
}

TEST(CompareKeys, SourceAndMissingRecord) {
  log_sink sink;
  sort_key a = key_of("x"), b = key_of("x");
  std::strcpy(a.source, "City Open");
  std::strcpy(b.source, "City Open A");
  // "City Open" is a prefix of "City Open A" and sorts first.
  EXPECT_LT(compare_keys(sink, &a, &b, "s"), 0);
  testing::internal::CaptureStdout();
  // A null key makes compare_keys print its message and return 0.
  EXPECT_EQ(compare_keys(sink, &a, nullptr, "s"), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "compare argument is NULL!\n");
}

TEST(CompareKeys, BlackPositionFromTheTextAsRead) {
  // "  Zed-Able" as read has its "-" at 5; tidied to "Zed-Able", the black name
  // is taken from position 6 on: "ble".
  sort_key a = key_of("Zed-Able"), b = key_of("Y-Bba");
  a.white_len = 5;
  a.black_start = 6;
  log_sink sink;
  EXPECT_GT(compare_keys(sink, &a, &b, "b"), 0);  // "ble" after "Bba"
  // The call must return 1 itself, not merely a positive value, as the EXPECT_EQ against sign('Z'
  // - 'Y') demands.
  EXPECT_EQ(compare_keys(sink, &a, &b, "w"), sign('Z' - 'Y'));
}

// dir is declared before name, so it is constructed when name's initialiser calls dir.file.
class BuildSortKey : public testing::Test {
 protected:
  log_sink sink;
  temp_dir dir;
  std::string name = dir.file("keys");
};

// Worked values: in "Alpha (12) - Beta" the "-" is at 11 as read, giving white_len 11, black_start
// 12 and round 12; "  Zed-Able" keeps its as-read 5 and 6 though tidied; ECO A00 gives 1 and E99
// 500; "Open (4) [x] (5)" loses only its first round group and first bracket group; the
// start-position game gets eco 0 despite "C00".
TEST_F(BuildSortKey, FieldsFromHeaderAndTexts) {
  fixture_game start = header_game("S-T", "", 1990, "C00");
  start.fen = "4k3/8/8/8/8/8/8/4K3 b - - 0 40";  // kings on e1 and e8, Black to move
  start.moves = "#1";
  const std::vector<fixture_game> games = {
      header_game("Alpha (12) - Beta", "City Open [Notes]", 1993, "A00", 41),
      header_game("  Zed-Able", " Open  (3.1) ", 0, "E99"),
      header_game("", "Open (m/5)", 1844),
      header_game("NoDash", "Open (4) [x] (5)", 2026),
      start,
  };
  ASSERT_EQ(write_fixture_db(name, games), "");
  game_db* db = db_open(sink, name.c_str(), db_mode::read_only);
  ASSERT_NE(db, nullptr);
  const struct {
    const char* players;
    const char* source;
    uint16_t white_len, black_start, year, move_count, eco, r0, r1;
  } expected[] = {
      {"Alpha - Beta", "City Open", 11, 12, 1993, 41, 1, 12, 0},
      {"Zed-Able", "Open", 5, 6, 0, 0, 500, 3, 1},
      {"", "Open (m/5)", 0, 0, 1844, 0, 0, 0, 0},
      {"NoDash", "Open (5)", 6, 0, 2026, 0, 0, 4, 0},
      {"S-T", "", 1, 2, 1990, 0, 0, 0, 0},
  };
  for (uint32_t n = 1; n <= 5; ++n) {
    const auto& e = expected[n - 1];
    sort_key key;
    // Filling with 0xAA shows that build_sort_key writes every checked field, including a
    // terminator at players[64], the last byte of the 65-byte text.
    std::memset(&key, 0xAA, sizeof key);
    ASSERT_EQ(build_sort_key(db, n, &key), 0) << n;
    // number is copied to a local first: under pack(2) it is a packed field, which EXPECT_EQ's
    // reference parameters cannot bind to.
    uint32_t number = key.number;
    EXPECT_EQ(number, n);
    EXPECT_STREQ(key.players, e.players) << n;
    EXPECT_STREQ(key.source, e.source) << n;
    EXPECT_EQ(key.white_len, e.white_len) << n;
    EXPECT_EQ(key.black_start, e.black_start) << n;
    EXPECT_EQ(key.year, e.year) << n;
    EXPECT_EQ(key.move_count, e.move_count) << n;
    EXPECT_EQ(key.eco, e.eco) << n;
    EXPECT_EQ(key.round[0], e.r0) << n;
    EXPECT_EQ(key.round[1], e.r1) << n;
    EXPECT_EQ(key.round[2], 0) << n;
    EXPECT_EQ(key.players[64], 0) << n;
  }
  db_close(db);
}

TEST_F(BuildSortKey, DamagedGames) {
  ASSERT_EQ(write_fixture_db(name, {header_game("A-B"), header_game("C-D")}), "");
  std::string cbf = read_file(name + ".cbf");
  std::string cbi = read_file(name + ".cbi");
  // Game 2's start in the .cbf file, computed from the index's big-endian word at byte 8, less 3.
  uint32_t second = get_be32(reinterpret_cast<const uint8_t*>(cbi.data()) + 8) - 3;
  // Flipping the stored checksum byte of game 2 fails both checksum forms.
  std::string bad = cbf;
  bad[second + 13] = static_cast<char>(bad[second + 13] ^ 0xFF);
  ASSERT_TRUE(write_file(name + ".cbf", bad));
  game_db* db = db_open(sink, name.c_str(), db_mode::read_only);
  ASSERT_NE(db, nullptr);
  sort_key key;
  testing::internal::CaptureStdout();
  // A checksum failure returns -2 with a message naming the game, and game 1 still builds
  // afterwards from the same open database.
  EXPECT_EQ(build_sort_key(db, 2, &key), -2);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "game 2: checksum error\n");
  EXPECT_EQ(build_sort_key(db, 1, &key), 0);
  db_close(db);

  // Game 2 cut inside its texts.
  ASSERT_TRUE(write_file(name + ".cbf", cbf.substr(0, second + 15)));
  db = db_open(sink, name.c_str(), db_mode::read_only);
  ASSERT_NE(db, nullptr);
  testing::internal::CaptureStdout();
  EXPECT_EQ(build_sort_key(db, 2, &key), -1);
  EXPECT_NE(testing::internal::GetCapturedStdout(), "");
  db_close(db);
}
