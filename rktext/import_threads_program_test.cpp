// rktext -i -j as a user runs it: with one thread and with several, the
// database bytes, the messages (with their line numbers), the progress on a
// terminal and the exit status are the same. The files are long enough to be
// parsed in several chunks, and every one holds, in game after game, what
// could make a chunk's parse differ from a single thread's where the chunk
// ends: tag lines inside comments, long comments, games without a result, a
// tag line inside a variation, a failed tag section, CR LF line ends.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "rkbase/chess/make_move.h"
#include "rkbase/chess/san_write.h"
#include "rkbase/runtime/log.h"
#include "rktext/import_threads.h"
#include "testsupport/db/random_play.h"
#include "testsupport/db/rktext_runs.h"
#include "testsupport/run.h"
#include "testsupport/seeded_random.h"
#include "testsupport/terminal.h"
#include "testsupport/tmpdir.h"

namespace {

// What a game holds besides its moves: the places where a chunk may seem to
// end and must not, and other things a chunk's parse must meet as a single
// thread does.
enum class twist {
  none,
  comment_with_tags,  // a comment holding tag lines after a blank line, before the result
  long_comment,       // a comment over the scanner's window, with a tag line after a blank line
  missing_result,     // no result: the next game's tag lines join this game
  tag_in_variation,   // a tag line after a blank line inside an open variation
  bad_tag_section,    // a FEN tag that does not read, then a blank line and more tag lines
  illegal_move,       // an illegal move
};

// Where the twist makes a chunk seem to end: a line that begins with "["
// behind a line that does not. The missing result's is the next game's first
// tag line.
constexpr const char* seam_marks[] = {
    nullptr, "[Event \"Quoted\"]", "[Event \"Quoted\"]", nullptr, "[Event \"inside\"]",
    "[White ", nullptr};

// The SAN text of the fixture move (e2e4) played by side on p; plays it.
std::string play_san(position& p, const std::string& coords, int side) {
  for (const move_entry& e : legal_moves(p, side)) {
    if (move_coords(e) != coords) continue;
    const move_effects fx = make_move(p, e);
    log_sink log;
    return san_text(p, side, e, fx, log).c_str();
  }
  ADD_FAILURE() << "no legal move " << coords;
  return coords;
}

// A random line of legal moves in SAN, with another move beside each.
forked_line san_line(seeded_random& r, int plies) {
  const forked_line coords = random_line(r, plies);
  forked_line san;
  position pos = initial_position;
  for (std::size_t k = 0; k < coords.moves.size(); ++k) {
    const int side = static_cast<int>(k % 2);
    position beside = pos;
    san.others.push_back(play_san(beside, coords.others[k], side));
    san.moves.push_back(play_san(pos, coords.moves[k], side));
  }
  return san;
}

// One game of random legal moves with variations and comments, and the twist.
std::string game_text(seeded_random& r, int n, twist t) {
  std::string pgn = "[Event \"Open " + std::to_string(n % 13) + "\"]\n[Site \"Town\"]\n";
  if (t == twist::bad_tag_section) pgn += "[Round \"1\"]\n[FEN \"not a position\"]\n\n";
  pgn += "[White \"Player " + std::to_string(n) + "\"]\n[Black \"Other, A\"]\n\n";
  const forked_line line = san_line(r, random_between(r, 20, 70));
  for (std::size_t k = 0; k < line.moves.size(); ++k) {
    if (k % 2 == 0) pgn += std::to_string(k / 2 + 1) + ". ";
    pgn += (t == twist::illegal_move && k == 9 ? "Ke8" : line.moves[k]) + " ";
    if (k % 9 == 4) pgn += "{ a comment on move " + std::to_string(k) + " } ";
    const bool last_variation = k + 8 == line.moves.size();
    if (k % 13 == 6 || last_variation) {
      pgn += "( " + std::string(k % 2 == 0 ? std::to_string(k / 2 + 1) + ". " : "") +
             line.others[k] + " ";
      pgn += t == twist::tag_in_variation && last_variation ? "\n\n[Event \"inside\"]\n" : ") ";
    }
    if (k % 10 == 9) pgn += "\n";
  }
  if (t == twist::comment_with_tags)
    pgn += "{ a game once began\n\n[Event \"Quoted\"]\n[Site \"here\"]\n\n1. d4 d5 *\n}";
  if (t == twist::long_comment) {
    pgn += "{";
    for (int i = 0; i < 60; ++i) pgn += "words to fill the window, line " + std::to_string(i) + "\n";
    pgn += "\n[Event \"Quoted\"]\n}";
  }
  if (t != twist::missing_result) pgn += n % 3 == 0 ? " 1-0" : " 1/2-1/2";
  return pgn + "\n\n";
}

// A file of about 800 000 bytes, several chunks, with one game of the twist
// where a chunk would end: the two chunks before it end at games' first tag
// lines (a chunk ends at the first such line import_chunk_bytes or more
// behind its start), and the twisted game begins a few bytes before the
// third chunk's end, so that the twist's seam is the first one behind it.
std::string pgn_file(twist t) {
  seeded_random r{static_cast<uint64_t>(t) + 5};
  std::string pgn;
  std::size_t chunk_start = 0;
  int n = 1;
  for (int chunks = 0; chunks < 2; ++n) {
    if (pgn.size() >= chunk_start + import_chunk_bytes) {
      chunk_start = pgn.size();
      ++chunks;
    }
    pgn += game_text(r, n, twist::none);
  }
  const std::size_t twist_at = chunk_start + import_chunk_bytes - 40;
  for (;; ++n) {
    const std::string game = game_text(r, n, twist::none);
    if (pgn.size() + game.size() > twist_at) break;
    pgn += game;
  }
  pgn.append(twist_at - pgn.size(), '\n');
  const std::string twisted = game_text(r, n++, t);
  if (const char* mark = seam_marks[static_cast<int>(t)]) {
    EXPECT_GT(twisted.find(mark), 40u) << mark;
  }
  pgn += twisted;
  while (pgn.size() < 800000) pgn += game_text(r, n++, twist::none);
  return pgn;
}

// A file of about 800 000 bytes whose games hold every twist by turns, CR LF
// line ends, a byte-order mark, and ";" and "%" lines between games.
std::string mixed_file() {
  seeded_random r{3};
  std::string pgn = "\xEF\xBB\xBF";
  for (int n = 1; pgn.size() < 800000; ++n) {
    pgn += game_text(r, n, n % 4 == 0 ? static_cast<twist>(n / 4 % 6 + 1) : twist::none);
    if (n % 5 == 0) pgn += "; a remark\n%an escaped line\n\n";
  }
  std::string crlf;
  for (char c : pgn) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return crlf;
}

struct import_outcome {
  run_result run;
  std::string db;  // the database's bytes: games file, then index file
};

class ImportThreads : public testing::Test {
 protected:
  temp_dir dir;

  // rktext -i -j threads options file db: its result and the database bytes
  // (the database's name, in its "creating" line, written as DB).
  import_outcome imported(const std::string& threads, const std::vector<std::string>& options,
                          const std::string& file = "in.pgn", const std::string& stdin_text = "") {
    const std::string db = "db" + threads;
    std::vector<std::string> args = {"-i", "-j", threads};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {file, db});
    import_outcome o;
    o.run = run_program(std::string(RK_BIN_DIR) + "/rktext", args, dir.path, stdin_text);
    for (std::size_t at; (at = o.run.out.find(db)) != std::string::npos;)
      o.run.out.replace(at, db.size(), "DB");
    o.db = read_file(dir.file(db + ".cbf")) + read_file(dir.file(db + ".cbi"));
    std::remove(dir.file(db + ".cbf").c_str());
    std::remove(dir.file(db + ".cbi").c_str());
    return o;
  }

  // Imports with one thread, then with several, and expects the same bytes;
  // returns the one-thread run.
  import_outcome same_with_threads(const std::string& shown,
                                   const std::vector<std::string>& options,
                                   const std::string& file = "in.pgn",
                                   const std::string& stdin_text = "") {
    const import_outcome one = imported("1", options, file, stdin_text);
    for (const std::string threads : {"2", "5"}) {
      const import_outcome many = imported(threads, options, file, stdin_text);
      EXPECT_EQ(many.run.status, one.run.status) << shown << " -j " << threads;
      EXPECT_EQ(many.run.out, one.run.out) << shown << " -j " << threads;
      EXPECT_EQ(many.run.err, one.run.err) << shown << " -j " << threads;
      EXPECT_EQ(many.db, one.db) << shown << " -j " << threads;
    }
    return one;
  }
};

TEST_F(ImportThreads, SameDatabaseAndMessagesWhateverTheFileHolds) {
  struct file_case {
    const char* name;
    twist t;
    std::vector<std::string> options;
    int status;
    const char* shown;  // in the one-thread messages: the twist was met
  };
  const std::vector<file_case> cases = {
      {"tag lines in a comment", twist::comment_with_tags, {}, 0, "game: "},
      {"long comment", twist::long_comment, {}, 0, "cut to fit the database: 1 game"},
      {"missing result", twist::missing_result, {}, 1, " rather than \"1.\""},
      {"missing result, -I", twist::missing_result, {"-I"}, 0, " rather than \"1.\""},
      {"tag line in a variation", twist::tag_in_variation, {}, 1, "header in middle of game!"},
      {"tag line in a variation, -I", twist::tag_in_variation, {"-I"}, 0, "header in middle"},
      {"bad tag section", twist::bad_tag_section, {"-I"}, 0, "FEN"},
      {"illegal move", twist::illegal_move, {}, 1, "illegal piece move \"5... Ke8\""},
      {"illegal move, -I", twist::illegal_move, {"-I", "-q"}, 0, "illegal piece move"},
  };
  for (const file_case& c : cases) {
    ASSERT_TRUE(write_file(dir.file("in.pgn"), pgn_file(c.t)));
    const import_outcome one = same_with_threads(c.name, c.options);
    EXPECT_EQ(one.run.status, c.status) << c.name << "\n" << one.run.out;
    EXPECT_NE(one.run.out.find(c.shown), std::string::npos) << c.name << "\n" << one.run.out;
    EXPECT_GT(one.db.size(), 100000u) << c.name;
  }
}

TEST_F(ImportThreads, SameWithEveryOptionAndFromStandardInput) {
  ASSERT_TRUE(write_file(dir.file("in.pgn"), mixed_file()));
  const std::vector<std::vector<std::string>> option_sets = {
      {"-q", "-I"},
      {"-I", "-s", "-S"},
      {"-I", "-t"},
      {"-I", "-r", "300-700"},
      {"-I", "-L", "-E"},
  };
  for (const std::vector<std::string>& options : option_sets) {
    std::string shown;
    for (const std::string& o : options) shown += " " + o;
    const import_outcome one = same_with_threads(shown, options);
    EXPECT_EQ(one.run.status, 0) << shown;
  }
  // From standard input (a file with few messages: the test writes the whole
  // input before it reads the output).
  const std::string quiet_pgn = pgn_file(twist::comment_with_tags);
  const import_outcome piped = same_with_threads("-", {}, "-", quiet_pgn);
  EXPECT_EQ(piped.run.status, 0);
  EXPECT_GT(piped.db.size(), 100000u);
}

TEST_F(ImportThreads, ProgressAndMessagesOnATerminalInTheSameOrder) {
  ASSERT_TRUE(write_file(dir.file("in.pgn"), mixed_file()));
  const run_result one = run_on_terminal("rktext", {"-i", "-I", "-j", "1", "in.pgn", "one"}, dir.path);
  ASSERT_EQ(one.status, 0);
  ASSERT_NE(one.out.find("game: 5\r"), std::string::npos);
  std::string expected = one.out;
  for (std::size_t at; (at = expected.find("one")) != std::string::npos;) expected.replace(at, 3, "DB");
  for (const char* threads : {"2", "6"}) {
    const std::string db = std::string("db") + threads;
    run_result many = run_on_terminal("rktext", {"-i", "-I", "-j", threads, "in.pgn", db}, dir.path);
    EXPECT_EQ(many.status, 0) << threads;
    for (std::size_t at; (at = many.out.find(db)) != std::string::npos;) many.out.replace(at, db.size(), "DB");
    EXPECT_EQ(many.out, expected) << threads;
  }
}

TEST_F(ImportThreads, AFileWithoutPlacesToSplitAndAFailingRead) {
  // A comment of 4.5 MB holds no place where a chunk can end; the file is
  // then read on one thread from there.
  seeded_random r{4};
  std::string pgn = game_text(r, 1, twist::none);
  pgn += "[Event \"Long\"]\n\n1. e4 {";
  while (pgn.size() < 4700000) pgn += "a long comment without a tag line in it ";
  pgn += "} e5 1-0\n\n";
  for (int n = 2; n < 50; ++n) pgn += game_text(r, n, twist::none);
  ASSERT_TRUE(write_file(dir.file("in.pgn"), pgn));
  const import_outcome one = same_with_threads("no seams", {});
  EXPECT_EQ(one.run.status, 0);
  EXPECT_NE(one.run.out.find("game: 50\ncut to fit the database: 1 game with comments"),
            std::string::npos)
      << one.run.out;
  // A directory opens but cannot be read.
  ASSERT_EQ(mkdir(dir.file("folder").c_str(), 0755), 0);
  const import_outcome failed = same_with_threads("a directory", {}, "folder");
  EXPECT_EQ(failed.run.status, 1);
  EXPECT_NE(failed.run.out.find("read() in flex scanner failed\n"), std::string::npos)
      << failed.run.out;
}

}  // namespace
