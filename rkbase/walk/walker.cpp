#include "rkbase/walk/walker.h"

#include <vector>

#include "rkbase/chess/chess.h"
#include "rkbase/runtime/log.h"
#include "rkbase/store/game.h"
#include "rkbase/store/move_data.h"

thread_local const game_rec* walk_game = nullptr;
thread_local int walk_pos = 0;
thread_local int walk_depth = 0;
thread_local int walk_result = 0;
thread_local int last_move_annotated = 0;

namespace {

thread_local walk_callback walk_cb = nullptr;

// One open line. before/before_ep: the position before the last move played on
// the line (on entry, the line's starting position), which a variation on that
// move starts from. resume/resume_ep: the position to return to when the
// variation opened from this line ends.
struct line_frame {
  board before;
  int before_ep;
  board resume;
  int resume_ep;
  int ply;
};

// The lines are kept on an explicit stack rather than the call stack: move data
// comes from files and may nest variations thousands deep.
thread_local std::vector<line_frame> lines;

int call_back(int arg) {
  if (walk_cb == nullptr) return 0;
  walk_result = walk_cb(arg);
  return walk_result;
}

unsigned long game_number() { return walk_game ? walk_game->number : 0UL; }

// Plays the main line from the current board at ply h, descending into
// variations as they come.
int walk_line(int h) {
  lines.clear();
  lines.push_back(line_frame{current_board, ep_state, {}, 0, h});
  const uint8_t* data = walk_game->moves;
  const int n = walk_game->moves_len;
  while (walk_pos < n) {
    line_frame& line = lines.back();
    const uint8_t b = data[walk_pos++];
    if (b == md_variation_end) {
      if (walk_depth == 0) {
        log_msg("game %lu (h=%d, v=%d): spurious variation-end marker", game_number(), line.ply,
                walk_depth);
        return -1;
      }
      if (int r = call_back(-2)) return r;
      --walk_depth;
      lines.pop_back();
      line_frame& parent = lines.back();
      current_board = parent.resume;
      ep_state = parent.resume_ep;
      continue;
    }
    if (b == md_variation_start) {
      if (int r = call_back(-1)) return r;
      // The variation replaces the last move of this line: it starts from the
      // position before that move, one ply back.
      line.resume = current_board;
      line.resume_ep = ep_state;
      current_board = line.before;
      ep_state = line.before_ep;
      ++walk_depth;
      const int child_ply = line.ply - 1;
      lines.push_back(line_frame{current_board, ep_state, {}, 0, child_ply});
      continue;
    }
    line.before = current_board;
    line.before_ep = ep_state;
    last_move_annotated = b & md_annotated;
    // Only the list up to the stored entry is made: nothing after it changes
    // which move that is (the list is made whole when it could be cut).
    const int pos = (b & md_move_mask) - 1;
    gen_moves_prefix((line.ply & 1) ? 0 : 1, pos + 1, -1);
    // An entry whose destination lies off the board can never have been a
    // real move: it is a defect of the data like a position past the list.
    if (pos < 0 || pos >= move_list.count || move_off_board(move_list.entries[pos])) {
      log_msg("game %lu (h=%d, v=%d): move number (%d) out of range", game_number(), line.ply,
              walk_depth, pos);
      return -1;
    }
    last_move = move_list.entries[pos];
    last_move_index = pos;
    make_move(last_move);
    if (int r = call_back(line.ply)) return r;
    ++line.ply;
  }
  // Lines still open when the data ends close silently, each returning its
  // parent to the position after the move the variation replaced.
  while (lines.size() > 1) {
    lines.pop_back();
    current_board = lines.back().resume;
    ep_state = lines.back().resume_ep;
  }
  return 0;
}

}  // namespace

int walk_moves(const game_rec* g, walk_callback callback) {
  walk_game = g;
  walk_cb = callback;
  walk_pos = 0;
  walk_depth = 0;
  walk_result = 0;
  current_board = g->start_board;
  ep_state = g->ep_file;
  if (g->moves == nullptr) return 0;
  return walk_line(g->start_ply);
}

int next_main_line_move(const uint8_t** data, int* remaining) {
  while (*remaining > 0) {
    const uint8_t b = *(*data)++;
    --*remaining;
    if (b != md_variation_start) return b & md_move_mask;
    int nesting = 1;
    while (nesting > 0) {
      if (*remaining == 0) return -1;
      const uint8_t s = *(*data)++;
      --*remaining;
      if (s == md_variation_start)
        ++nesting;
      else if (s == md_variation_end)
        --nesting;
    }
  }
  return -1;
}

int main_line_equal(const uint8_t* a, int a_len, const uint8_t* b, int b_len) {
  for (;;) {
    const int mb = next_main_line_move(&b, &b_len);
    const int ma = next_main_line_move(&a, &a_len);
    if (ma < 0 || mb < 0) return 1;
    if (ma != mb) return 0;
    if (a_len == 0 || b_len == 0) return 1;
  }
}
