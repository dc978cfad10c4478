// Importers are independent values: two of them reading two inputs at once,
// a game of each in turn, in one thread, parse every game as each alone does,
// also where a failed game leaves something for the next one.
#include "rktext/pgn_importer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rkbase/runtime/log.h"
#include "rkbase/store/game.h"
#include "rktext/options.h"
#include "rktext/parse_game.h"
#include "rktext/pgn_scan.h"

namespace {

// Appends a blank and the number n to out.
void add(std::string& out, long n) { out.append(" ").append(std::to_string(n)); }

// What one parse_game call made: its result, its messages, and the record
// of a game parsed whole.
std::string parse_next(pgn_importer& im, const text_options& options) {
  import_game& game = im.game;
  reset_game(game);
  import_progress progress;
  progress.deferred = true;
  log_capture messages;
  log_sink log = capture_sink(&messages);
  const int r = parse_game(log, im, options, progress);
  std::string out = std::to_string(r);
  out.append(" [").append(messages.text).append("]");
  if (r != 0) return out;
  finish_record(game);
  const game_rec& g = *game.rec;
  out.append(" ").append(g.players).append(" / ").append(g.source);
  for (long n : {long{g.year}, long{g.start_ply}, long{g.move_count}, long{g.white_elo}})
    add(out, n);
  out.append(" header");
  for (uint8_t c : g.header) add(out, c);
  out.append(" data");
  for (int i = 0; i < g.moves_len; ++i) add(out, g.moves[i]);
  out.append(" comments");
  for (int i = 0; i < g.comments_len; ++i) add(out, g.comments[i]);
  const parse_outcome o = outcome_of(game, r);
  out.append(" cut");
  for (long n : {long{o.comment_cut}, long{o.texts_cut}, long{o.lines_cut}, long{o.null_cuts}})
    add(out, n);
  return out;
}

void start(pgn_importer& im, const std::string& text, const char* name) {
  pgn_source source;
  source.text = text.data();
  source.size = text.size();
  pgn_scan_start_source(im.scan, source, name, false);
  parse_begin(im.carry);
}

// Whether the call ended the input: the end of the file, or a scanner stop.
bool at_end(const std::string& call) {
  const int r = std::stoi(call);
  return r == 1 || r == parse_too_long || r == parse_read_error;
}

// Every call of one importer reading text alone, up to the end of the input.
std::vector<std::string> alone(const std::string& text, const char* name,
                               const text_options& options) {
  log_sink sink;
  importer_ptr im(importer_new(sink));
  EXPECT_NE(im, nullptr);
  start(*im, text, name);
  std::vector<std::string> calls;
  do calls.push_back(parse_next(*im, options));
  while (!at_end(calls.back()) && calls.size() < 100);
  return calls;
}

TEST(PgnImporter, TwoImportersAtOnce) {
  // A: a game that fails in its tag section, whose other tag lines are then
  // passed over; a game from a FEN; a game with comments, symbols and a
  // variation.
  const std::string a =
      "[Event \"A1\"]\n[ECO \"Z99\"]\n[Site \"passed over\"]\n1. e4 e5 1-0\n\n"
      "[Event \"A2\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 7\"]\n7... Kd7 8. e4 *\n\n"
      "[Event \"A3\"]\n[White \"Aldo, J.\"]\n[Date \"1999.01.01\"]\n"
      "{before} 1. d4 {first} d5 $1 2. c4 (2. Nf3 Nf6 {var}) 2... e6! 1/2-1/2\n";
  // B: a game ended by a tag line inside a variation, which begins the next
  // game; a game with a move number out of place; a game the end cuts short.
  std::string b =
      "[Event \"B1\"]\n1. e4 (1. d4 d5\n[Event \"B2\"]\n[Black \"Berg\"]\n1. c4 c5 0-1\n\n"
      "[Event \"B3\"]\n1. e4 3. d4 1-0\n\n"
      "[Event \"B4\"]\n1. Nf3 {a comment ";
  b.append(3000, 'w').append(" } Nf6 0-1\n\n[Event \"B5\"]\n1. f4\n");
  text_options options;
  const std::vector<std::string> a_alone = alone(a, "a.pgn", options);
  const std::vector<std::string> b_alone = alone(b, "b.pgn", options);
  ASSERT_EQ(a_alone.size(), 4u);
  ASSERT_EQ(b_alone.size(), 5u);
  // The failures and the carried tag line are there to be kept apart.
  EXPECT_EQ(a_alone[0], "-1 [a.pgn(2): invalid ECO code\n]");
  EXPECT_EQ(b_alone[0], "-1 [b.pgn(3): header in middle of game!\n]");
  EXPECT_NE(b_alone[1].find("?-Berg / B2"), std::string::npos) << b_alone[1];

  log_sink sink;
  importer_ptr ia(importer_new(sink));
  importer_ptr ib(importer_new(sink));
  ASSERT_NE(ia, nullptr);
  ASSERT_NE(ib, nullptr);
  start(*ia, a, "a.pgn");
  start(*ib, b, "b.pgn");
  std::vector<std::string> a_together;
  std::vector<std::string> b_together;
  while (a_together.size() < 100 && b_together.size() < 100) {
    const bool a_over = !a_together.empty() && at_end(a_together.back());
    const bool b_over = !b_together.empty() && at_end(b_together.back());
    if (a_over && b_over) break;
    if (!a_over) a_together.push_back(parse_next(*ia, options));
    if (!b_over) b_together.push_back(parse_next(*ib, options));
  }
  EXPECT_EQ(a_together, a_alone);
  EXPECT_EQ(b_together, b_alone);
}

}  // namespace
