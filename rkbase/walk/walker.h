// Replays a game's move data, main line and variations in stored order,
// calling a visitor after each move and at each variation start and end. Also
// the duplicate finder's comparison of two main lines.
#pragma once

#include <cstdint>
#include <vector>

#include "rkbase/chess/make_move.h"
#include "rkbase/runtime/board.h"

struct game_rec;
struct log_sink;

// One replay of move data at a time; the walker keeps the state of the walk in
// progress (the game, the place in its data, the open lines) and reports the
// defects of the data through the sink it was made with. Walkers are
// independent of each other: any number may walk games at once, one per
// thread or several in one thread, as long as each walk is done on its own
// walker. The visitor reads the walk's state through the walker it is given.
class walker {
 public:
  // REQUIRES: log outlives the walker.
  explicit walker(log_sink& log) : log_(log) {}
  walker(const walker&) = delete;
  walker& operator=(const walker&) = delete;

  // Replays g's move data from its start_board, ep_file and start_ply,
  // calling visit(*this, arg) (an int result) with the ply of the move just
  // played (odd: White, even: Black), -1 at a variation start and -2 at a
  // variation end. When called with a ply the move has been made on pos(),
  // and list() holds the start of the list it was taken from, up to that
  // entry at least (gen_moves_prefix). A result other than 0 stops the walk,
  // which then returns that result.
  // Returns 0 when the data was walked to its end (variations still open at
  // the end are not reported), -1 after reporting a defect ("game %lu (h=%d,
  // v=%d): spurious variation-end marker" or "game %lu (h=%d, v=%d): move
  // number (%d) out of range"), or the first non-zero visitor result. The
  // board is left as after the last move played on the line the walk ended in
  // (lines still open at the end of the data are closed, restoring their
  // parents). A visitor must not start another walk on the same walker.
  template <class Visit>
  int walk(const game_rec* g, Visit&& visit) {
    return run(g, [](void* v, walker& w, int arg) { return (*static_cast<Visit*>(v))(w, arg); },
               &visit);
  }

  // Replays g only to check its data: walk with a visitor that does nothing.
  int walk(const game_rec* g) { return run(g, nullptr, nullptr); }

  const game_rec* game() const { return game_; }  // the game being walked
  int data_pos() const { return data_pos_; }  // bytes of move data consumed so far
  int depth() const { return depth_; }   // 0 on the main line, n inside n nested variations
  int result() const { return result_; } // the last visitor result
  int annotated() const { return annotated_; }  // 0x80 when the move just played has a comment entry, else 0
  const position& pos() const { return pos_; }      // the position after the move just played
  const move_list_t& list() const { return list_; } // the list the move was taken from
  const move_entry& move() const { return move_; }  // the move just played
  const move_effects& effects() const { return effects_; }  // what it did
  int move_index() const { return move_index_; }    // its position in its list
  log_sink& log() const { return log_; }

 private:
  using thunk = int (*)(void* visit, walker& w, int arg);

  // One open line. before: the position before the last move played on the
  // line (on entry, the line's starting position), which a variation on that
  // move starts from. resume: the position to return to when the variation
  // opened from this line ends.
  struct line_frame {
    position before;
    position resume;
    int ply;
  };

  int run(const game_rec* g, thunk call, void* visit);
  int walk_line(int h);
  int call_back(int arg);

  log_sink& log_;
  thunk call_ = nullptr;
  void* visit_ = nullptr;
  const game_rec* game_ = nullptr;
  int data_pos_ = 0;
  int depth_ = 0;
  int result_ = 0;
  int annotated_ = 0;
  position pos_{};
  move_list_t list_{};
  move_entry move_{};
  move_effects effects_{};
  int move_index_ = 0;
  // The lines are kept on an explicit stack rather than the call stack: move
  // data comes from files and may nest variations thousands deep. Kept
  // between walks, so that a walker reused for many games allocates once.
  std::vector<line_frame> lines_;
};

// The next main-line move of the move data at *data with *remaining bytes left:
// variations standing at the current place are skipped. Returns the move's
// list position + 1 (annotation bit removed) and advances *data and
// *remaining past it; returns -1 when the data runs out (also while skipping).
int next_main_line_move(const uint8_t** data, int* remaining);

// 1 when the main lines of the two move data strings agree as far as the
// shorter one goes (so a prefix compares equal, as does a string that runs out
// inside a variation), else 0. REQUIRES: both lengths are at least 1.
int main_line_equal(const uint8_t* a, int a_len, const uint8_t* b, int b_len);
