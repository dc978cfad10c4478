// Round trip through the text: a corpus of games made by seeded random play
// with the library is imported, exported as "pgn" and imported again; the two
// databases must be the same bytes, and the second export the same text.
// The first import is also compared with what the corpus holds.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "rkbase/chess/chess.h"
#include "rkbase/runtime/log.h"
#include "testsupport/db/chess_testing.h"
#include "testsupport/db/read_back.h"
#include "testsupport/db/rktext_runs.h"

namespace {

using chess_testing::placement;

// What the corpus exercises; each must occur at least once.
struct coverage {
  // Indexed by the promotion piece type itself, so six slots leave room up to type 5; the test
  // checks every type from queen through rook.
  int promotions[6] = {};  // by promotion piece type 2..5
  int en_passant = 0;
  int castle_king = 0;
  int castle_queen = 0;
  int checks = 0;
  int mates = 0;
  // Counted when a variation opens while already at depth 1.
  int depth_two = 0;  // variations inside variations
  int comments = 0;
  int game_comments = 0;
  int symbols = 0;
  int nags = 0;
  int fen_white = 0;
  int fen_black = 0;
  int long_comments = 0;
};

// A generated move that passed the legality filter in legal(); special steers line() towards moves
// the coverage counts need.
struct legal_move {
  move_entry entry;
  bool special;  // promotion, castling, en passant or mate
};

const char* const symbol_texts[] = {"!", "?", "!?", "?!", "!!", "??"};
// NAGs of move evaluations (code = index + 1 for $1..$6 is not the order:
// $3 is "!!" = 5, $4 "??" = 6, $5 "!?" = 3, $6 "?!" = 4).
const int move_nags[][2] = {{1, 1}, {2, 2}, {3, 5}, {4, 6}, {5, 3}, {6, 4}, {32, 9}};
// Each row pairs the NAG number written into the PGN with the code the import is expected to
// store; pick(14) reaches every row.
const int position_nags[][2] = {{7, 15},  {10, 4},  {13, 5},   {14, 3},  {15, 6},
                                {16, 2},  {17, 7},  {18, 1},   {19, 8},  {36, 12},
                                {40, 13}, {44, 10}, {132, 11}, {138, 14}};
// Twenty entries to match pick(20) in words(); "the" appears twice, so it is drawn more often.
const char* const vocabulary[] = {
    "the",  "knight", "is", "strong", "here", "but", "White",  "should", "consider", "the",
    "pawn", "break",  "on", "f5",     "with", "an",  "attack", "Black",  "defends",  "carefully"};

// Builds the PGN text and the matching expected read_game records from one seeded generator, so
// the same seed and the same order of game() calls always give the same corpus; pos, moves and
// entries carry per-game state between calls.
class corpus_maker {
 public:
  explicit corpus_maker(unsigned seed) : rng(seed) {}

  std::string pgn;
  // In the same order as the games in pgn, one per game() call.
  std::vector<read_game> expected;
  coverage seen;

  // Every pick() call consumes the generator, so reordering any of them changes the whole corpus
  // and may lose coverage.
  void game(int index) {
    read_game g;
    // One index selects both the result text and the code the import should store for it.
    const int result = pick(4);
    const char* const results[] = {"1-0", "0-1", "1/2-1/2", "*"};
    const int result_codes[] = {2, 0, 1, 19};
    // pick(2) nonzero gives "Open"; zero gives "Cup " followed by a number.
    const std::string event = pick(2) ? "Open" : "Cup " + std::to_string(1950 + pick(60));
    const std::string site = pick(2) ? "Town" : "Old City";
    const std::string round = std::to_string(1 + pick(12));
    const std::string white = pick(3) ? "Aldo, J." : "Cole-Dane, B.";
    // Either spelling maps to a fixed expected name in g.players, with or without the trailing
    // period.
    const std::string black = pick(2) ? "Berg, A" : "Van Ost, K.";
    pgn += "[Event \"" + event + "\"]\n[Site \"" + site + "\"]\n";
    // A Date tag in three games of four; otherwise g.year keeps read_game's default.
    if (pick(4)) {
      g.year = 1950 + pick(70);
      pgn += "[Date \"" + std::to_string(g.year) + ".0" + std::to_string(1 + pick(9)) + ".??\"]\n";
    }
    pgn += "[Round \"" + round + "\"]\n[White \"" + white + "\"]\n[Black \"" + black + "\"]\n";
    // Expected names drop the space after the comma and turn the hyphen in "Cole-Dane" into an
    // underscore, joined white then black with "-".
    g.players = std::string(white[0] == 'A' ? "Aldo,J" : "Cole_Dane,B") + "-" +
                (black[0] == 'B' ? "Berg,A" : "Van Ost,K");
    // For example "Open, Town (3)".
    g.source = event + ", " + site + " (" + round + ")";
    if (pick(3) == 0) {
      pgn += "[Annotator \"Eyre, K.\"]\n";
      g.source += " [Eyre,K]";
    }
    // The tag is optional, but the movetext always ends with the result, so g.result is expected
    // either way.
    if (pick(3)) pgn += std::string("[Result \"") + results[result] + "\"]\n";
    // A PlyCount of 0 that disagrees with the moves; the expected counts come from the moves
    // actually played.
    if (pick(4) == 0) pgn += "[PlyCount \"0\"]\n";
    g.result = result_codes[result];
    if (pick(3) == 0) {
      // 1605 plus 5 times 0..239, so ratings run from 1605 to 2800 in steps of 5.
      g.white_elo = 1605 + 5 * pick(240);
      g.black_elo = 1605 + 5 * pick(240);
      pgn += "[WhiteElo \"" + std::to_string(g.white_elo) + "\"]\n";
      pgn += "[BlackElo \"" + std::to_string(g.black_elo) + "\"]\n";
    }

    // Half-move counter: odd plies are White's moves, even plies Black's.
    int ply = 1;
    // pos carries over from the previous game, so it must be reset first.
    pos = initial_position;
    // Two games in three start from a FEN position; only the rest may carry an ECO tag.
    if (index % 3 != 0) {
      start_position(&ply, &g);
    } else if (pick(2)) {
      // A letter A..E and two digits, such as "C07".
      g.eco = std::string(1, static_cast<char>('A' + pick(5))) + std::to_string(pick(10)) +
              std::to_string(pick(10));
      pgn += "[ECO \"" + g.eco + "\"]\n";
    }
    g.start_ply = ply;
    // The blank line ends the tag section.
    pgn += "\n";

    moves.clear();
    entries.clear();
    std::string game_comment;
    if (pick(5) == 0) {
      game_comment = words(2 + pick(6));
      pgn += "{" + game_comment + "} ";
      ++seen.game_comments;
    }
    main_plies = 0;
    // The main line gets 8..57 moves; need_number true makes the first move carry a number even
    // when Black starts.
    line(ply, 8 + pick(50), 0, true);
    // The game comment's entry follows the move entries, with zero codes.
    if (!game_comment.empty()) entries.push_back("0,0,0:" + game_comment);
    pgn += std::string(results[result]) + "\n\n";
    // Each move is appended with a leading space, so the first one is dropped.
    g.moves = moves.empty() ? moves : moves.substr(1);
    g.entries = entries;
    g.main_line_plies = main_plies;
    // ply is still the start ply, since line() takes it by value; White starting at ply 1 with 10
    // plies gives (10+0+1)/2 = 5, Black starting at ply 2 with 3 plies gives (3+1+1)/2 = 2.
    g.move_count = (main_plies + (ply % 2 == 0 ? 1 : 0) + 1) / 2;
    expected.push_back(g);
  }

 private:
  std::mt19937 rng;
  position pos = initial_position;  // the position the next move is played on
  log_sink log;                     // the generator's messages, should a list overflow
  std::string moves;                // as read_game shows them
  // One record per annotated move in playing order, variations included, in the form read_game
  // reports.
  std::vector<std::string> entries;
  // Only depth-0 moves count.
  int main_plies = 0;

  // Returns 0..n-1; n must be positive.
  int pick(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }

  // n words joined by single spaces; n = 0 gives an empty string.
  std::string words(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) {
      if (i) s += ' ';
      s += vocabulary[pick(20)];
    }
    return s;
  }

  // A start position: one of a few that invite promotions, en passant,
  // castling and mates, or one reached by random play.
  void start_position(int* ply, read_game* g) {
    // ep_file is 1-based, with 0 for no en-passant square.
    struct start {
      const char* rows;
      bool black;
      const char* castling;
      int ep_file;
    };
    const start starts[] = {
        {"4k3/PP6/8/8/8/8/6pp/4K3", false, "-", 0},
        {"r3k2r/pPpppppp/8/8/8/8/PpPPPPPP/R3K2R", false, "KQkq", 0},
        {"4k3/8/8/3pP3/8/8/8/4K3", false, "-", 4},
        {"4k3/8/8/8/3Pp3/8/8/4K3", true, "-", 4},
        {"6k1/5ppp/8/8/8/8/5PPP/R5K1", false, "-", 0},
        {"r3k2r/ppp2ppp/8/8/8/8/PPP2PPP/R3K2R", true, "KQkq", 0},
        {"4k3/8/8/8/8/8/1p4p1/R3K3", true, "Q", 0},
        {"1r4k1/P7/8/8/8/8/8/4K3", false, "-", 0},
    };
    // Values 0..7 take a fixed start, 8 and 9 random play.
    const int choice = pick(10);
    board b;
    bool black;
    std::string castling;
    int ep_file;
    if (choice < 8) {
      const start& s = starts[choice];
      b = placement(s.rows);
      black = s.black;
      castling = s.castling;
      ep_file = s.ep_file;
      // Only the squares are replaced; ep is set below for both branches.
      pos.squares = b;
    } else {
      // Random play from the initial position, keeping its en-passant state.
      int p = 1;
      // Plays 6..25 plies, or fewer if a side runs out of moves.
      const int plies = 6 + pick(20);
      for (; p <= plies; ++p) {
        std::vector<legal_move> list = legal((p % 2) ? 0 : 1);
        if (list.empty()) break;
        const legal_move& m = list[static_cast<std::size_t>(pick(static_cast<int>(list.size())))];
        make_move(pos, m.entry);
      }
      b = pos.squares;
      // After the loop p is the ply of the move to come: six plies leave p = 7, White to move.
      black = p % 2 == 0;
      // Only the rights whose king and rook are still on their squares: the
      // import clears the others.
      castling.clear();
      // Half the random positions declare no castling rights at all, even with pieces at home.
      if (pick(2)) {
        const struct {
          char letter;
          int king_square, rook_square;
          uint8_t colour;
        } rights[] = {{'K', square_of(4, 0), square_of(7, 0), 0},
                      {'Q', square_of(4, 0), square_of(0, 0), 0},
                      {'k', square_of(4, 7), square_of(7, 7), black_flag},
                      {'q', square_of(4, 7), square_of(0, 7), black_flag}};
        for (const auto& r : rights)
          if (b[r.king_square] == (king | r.colour) && b[r.rook_square] == (rook | r.colour))
            castling += r.letter;
      }
      if (castling.empty()) castling = "-";
      // Kept as the last make_move left it.
      ep_file = pos.ep;
    }
    pos.ep = ep_file;
    // Move number 1..100; number 5 gives ply 10 with Black to move, 9 with White.
    const int number = 1 + pick(100);
    *ply = black ? 2 * number : 2 * number - 1;
    (black ? seen.fen_black : seen.fen_white)++;
    std::string placement_text = rows_of(b);
    std::string ep = "-";
    // The target lies behind the pawn that just moved: rank 3 when Black moves next, rank 6
    // otherwise; ep_file 4 gives 'd'.
    if (ep_file) ep = std::string(1, static_cast<char>('a' + ep_file - 1)) + (black ? "3" : "6");
    // The expected FEN stops after the en-passant field; the random half-move clock and the move
    // number go into the tag only.
    const std::string fen = placement_text + (black ? " b " : " w ") + castling + " " + ep;
    pgn += "[SetUp \"1\"]\n[FEN \"" + fen + " " + std::to_string(pick(30)) + " " +
           std::to_string(number) + "\"]\n";
    g->fen = fen;
  }

  // FEN piece placement from the top rank down, with each run of empty squares written as its
  // length.
  static std::string rows_of(const board& b) {
    std::string s;
    for (int rank = 7; rank >= 0; --rank) {
      int run = 0;
      for (int file = 0; file < 8; ++file) {
        const int v = b[square_of(file, rank)];
        if (v == 0) {
          ++run;
          continue;
        }
        if (run) s += std::to_string(run);
        run = 0;
        // The low three bits select the letter; black pieces become lowercase by adding 32 to the
        // ASCII code.
        char c = piece_letters[v & 7];
        if (v & black_flag) c = static_cast<char>(c + 32);
        s += c;
      }
      if (run) s += std::to_string(run);
      if (rank) s += '/';
    }
    return s;
  }

  // The legal moves of side on pos, with those worth seeking marked.
  std::vector<legal_move> legal(int side) {
    move_list_t list;
    gen_moves(pos, side, list, log);
    std::vector<legal_move> out;
    // Only the first 126 generated entries are considered.
    for (int k = 0; k < list.count && k < 126; ++k) {
      const move_entry e = list.entries[static_cast<std::size_t>(k)];
      if (move_off_board(e) || move_leaves_check(pos, side, e) != 0) continue;
      const int piece = pos.squares[e.from] & 7;
      // Castling is recognised as a king move whose square indices differ by 16, and en passant as
      // a diagonal pawn move onto an empty square.
      bool special = e.promotion != 0 ||
                     (piece == king && (e.to - e.from == 16 || e.from - e.to == 16)) ||
                     (piece == pawn && file_of(e.from) != file_of(e.to) && pos.squares[e.to] == 0);
      if (!special) {
        position after = pos;
        make_move(after, e);
        // Mate means the move gives check and the other side has no legal reply; this is checked
        // only for moves not already marked special.
        special = king_attack_count(after, side) != 0 && no_legal_reply(after, side, log);
      }
      out.push_back({e, special});
    }
    return out;
  }

  // Plays up to length moves from ply on pos, writing them to
  // the PGN and to the expected moves; variations up to depth 2.
  void line(int ply, int length, int depth, bool need_number) {
    // Ends early when the side to move has no legal move, or after a mate.
    for (int i = 0; i < length; ++i) {
      const int side = ply % 2 ? 0 : 1;
      std::vector<legal_move> list = legal(side);
      if (list.empty()) return;
      std::vector<legal_move> special;
      for (const legal_move& m : list)
        if (m.special) special.push_back(m);
      // When special moves exist, three picks in four come from them.
      const std::vector<legal_move>& from = !special.empty() && pick(4) ? special : list;
      const legal_move m = from[static_cast<std::size_t>(pick(static_cast<int>(from.size())))];

      // Saved so that a variation can replay an alternative from the same position.
      const position before = pos;
      // Read before make_move, which empties the from square; the en-passant test also needs the
      // target square as it was before the move.
      const int piece = pos.squares[m.entry.from] & 7;
      if (m.entry.promotion) ++seen.promotions[m.entry.promotion];
      if (piece == king && m.entry.to == m.entry.from + 16) ++seen.castle_king;
      if (piece == king && m.entry.to + 16 == m.entry.from) ++seen.castle_queen;
      if (piece == pawn && file_of(m.entry.from) != file_of(m.entry.to) &&
          pos.squares[m.entry.to] == 0)
        ++seen.en_passant;

      // A number precedes White's moves and any move that follows a comment, a variation or the
      // start of a line.
      if (side == 0 || need_number) pgn += move_number_text(ply).c_str();
      const move_effects fx = make_move(pos, m.entry);
      // SAN is built on the position after the move, so it can carry "+" or "#".
      const std::string san = san_text(pos, side, m.entry, fx, log).c_str();
      if (san.back() == '+') ++seen.checks;
      if (san.back() == '#') ++seen.mates;
      const position after = pos;
      pgn += san;
      if (depth == 0) ++main_plies;

      // Annotations: a symbol or a move-evaluation NAG, a position NAG, a comment.
      int move_code = 0;
      int position_code = 0;
      std::string annotation;
      // One move in six gets a move annotation, split evenly between a symbol and a NAG.
      if (pick(6) == 0) {
        if (pick(2)) {
          const int s = pick(6);
          annotation += symbol_texts[s];
          move_code = s + 1;
          ++seen.symbols;
        } else {
          const int* n = move_nags[pick(7)];
          annotation += " $" + std::to_string(n[0]);
          move_code = n[1];
          ++seen.nags;
        }
      }
      // Independent of the move annotation, so a move can carry both.
      if (pick(8) == 0) {
        const int* n = position_nags[pick(14)];
        annotation += " $" + std::to_string(n[0]);
        position_code = n[1];
        ++seen.nags;
      }
      std::string comment;
      bool long_comment = false;
      // One move in seven gets a comment, and one comment in six is long.
      if (pick(7) == 0) {
        if (pick(6) == 0) {
          // Long enough to be laid out on more lines, with a word that needs cutting.
          comment = words(10 + pick(40)) + " " + std::string(70 + pick(40), 'x') + " " + words(5);
          long_comment = true;
          ++seen.long_comments;
        } else {
          comment = words(1 + pick(8));
        }
        annotation += " {" + comment + "}";
        ++seen.comments;
      }
      pgn += annotation + " ";
      const bool annotated = move_code || position_code || !comment.empty();
      // "*" marks a move that has an entry.
      moves += " " + san + (annotated ? "*" : "");
      // Entry forms: "move,position,0:text" with a comment, "move,position" with only a position
      // code, or the move code alone; a long comment's text becomes "?".
      if (!comment.empty()) {
        entries.push_back(std::to_string(move_code) + "," + std::to_string(position_code) +
                          ",0:" + (long_comment ? "?" : comment));
      } else if (position_code) {
        entries.push_back(std::to_string(move_code) + "," + std::to_string(position_code));
      } else if (move_code) {
        entries.push_back(std::to_string(move_code));
      }
      // After a comment the next move repeats its number.
      need_number = !comment.empty();

      // One move in five at depth 0 or 1 opens a variation, so depth 2 never nests further.
      if (depth < 2 && pick(5) == 0) {
        // The variation replaces the move just played, so it starts from before at the same ply.
        pos = before;
        pgn += "(";
        moves += " (";
        if (depth == 1) ++seen.depth_two;
        line(ply, 1 + pick(4), depth + 1, true);
        // Drops the trailing space of the variation's last move before the ")".
        if (pgn.back() == ' ') pgn.pop_back();
        pgn += ") ";
        moves += " )";
        // Back to the position after the main move to continue the line.
        pos = after;
        need_number = true;
      }
      ++ply;
      // A mate ends the line, whether main line or variation.
      if (san.back() == '#') return;
    }
  }
};

// Long comments are cut and laid out by the import; the expectation marks
// them with "?" and only their codes are compared.
void expect_entries(const std::vector<std::string>& got, const std::vector<std::string>& want,
                    int game) {
  // Sizes must agree before indexing; ASSERT stops this helper only.
  ASSERT_EQ(got.size(), want.size()) << "game " << game;
  for (std::size_t i = 0; i < got.size(); ++i) {
    // For want "0,0,0:?" the comparison covers "0,0,0:", and the stored entry must be longer, so
    // some text survived.
    if (want[i].ends_with(":?")) {
      EXPECT_EQ(got[i].substr(0, want[i].size() - 1), want[i].substr(0, want[i].size() - 1))
          << "game " << game;
      EXPECT_GT(got[i].size(), want[i].size()) << "game " << game;
    } else {
      EXPECT_EQ(got[i], want[i]) << "game " << game;
    }
  }
}

TEST(ImportRoundTrip, CorpusSurvivesExportAndImport) {
  // A fixed seed keeps the corpus, and so the coverage checks below, the same on every run.
  corpus_maker corpus(1994);
  const int games = 150;
  // Games are made in index order, since the index decides which games start from a FEN.
  for (int i = 0; i < games; ++i) corpus.game(i);

  const coverage& c = corpus.seen;
  for (int type = queen; type <= rook; ++type)
    EXPECT_GT(c.promotions[type], 0) << "promotion to " << piece_letters[type];
  EXPECT_GT(c.en_passant, 0);
  EXPECT_GT(c.castle_king, 0);
  EXPECT_GT(c.castle_queen, 0);
  EXPECT_GT(c.checks, 0);
  EXPECT_GT(c.mates, 0);
  EXPECT_GT(c.depth_two, 0);
  EXPECT_GT(c.comments, 0);
  EXPECT_GT(c.long_comments, 0);
  EXPECT_GT(c.game_comments, 0);
  EXPECT_GT(c.symbols, 0);
  EXPECT_GT(c.nags, 0);
  EXPECT_GT(c.fen_white, 0);
  EXPECT_GT(c.fen_black, 0);

  temp_dir dir;
  ASSERT_TRUE(write_file(dir.file("corpus.pgn"), corpus.pgn));
  // Imports into the database "first"; with -q a good run prints nothing.
  run_result r = run_rktext(dir, {"-i", "-q", "corpus.pgn", "first"});
  ASSERT_EQ(r.status, 0);
  ASSERT_EQ(r.out, "");

  const std::vector<read_game> stored = read_games(dir.file("first"));
  // One stored game per generated game, compared field by field in order.
  ASSERT_EQ(stored.size(), corpus.expected.size());
  for (std::size_t i = 0; i < stored.size(); ++i) {
    const read_game& got = stored[i];
    const read_game& want = corpus.expected[i];
    const int n = static_cast<int>(i) + 1;
    EXPECT_EQ(got.players, want.players) << "game " << n;
    EXPECT_EQ(got.source, want.source) << "game " << n;
    EXPECT_EQ(got.year, want.year) << "game " << n;
    EXPECT_EQ(got.result, want.result) << "game " << n;
    EXPECT_EQ(got.eco, want.eco) << "game " << n;
    EXPECT_EQ(got.white_elo, want.white_elo) << "game " << n;
    EXPECT_EQ(got.black_elo, want.black_elo) << "game " << n;
    EXPECT_EQ(got.fen, want.fen) << "game " << n;
    EXPECT_EQ(got.start_ply, want.start_ply) << "game " << n;
    EXPECT_EQ(got.moves, want.moves) << "game " << n;
    EXPECT_EQ(got.main_line_plies, want.main_line_plies) << "game " << n;
    EXPECT_EQ(got.move_count, want.move_count) << "game " << n;
    expect_entries(got.entries, want.entries, n);
  }

  // Exports "first" to first.pgn, which is then imported as "second".
  r = run_rktext(dir, {"-e", "-q", "first.pgn", "first"});
  ASSERT_EQ(r.status, 0);
  ASSERT_EQ(r.out, "");
  r = run_rktext(dir, {"-i", "-q", "first.pgn", "second"});
  ASSERT_EQ(r.status, 0);
  ASSERT_EQ(r.out, "");
  // Both database files must match byte for byte.
  EXPECT_TRUE(read_file(dir.file("first.cbf")) == read_file(dir.file("second.cbf")));
  EXPECT_TRUE(read_file(dir.file("first.cbi")) == read_file(dir.file("second.cbi")));
  r = run_rktext(dir, {"-e", "-q", "second.pgn", "second"});
  ASSERT_EQ(r.status, 0);
  // The second export must reproduce the first export's text exactly.
  EXPECT_TRUE(read_file(dir.file("first.pgn")) == read_file(dir.file("second.pgn")));
}

}  // namespace
