#include "rkbase/walk/walker.h"

#include <vector>

#include "rkbase/chess/chess.h"
#include "rkbase/runtime/log.h"
#include "rkbase/store/game.h"
#include "rkbase/store/move_data.h"

namespace {
unsigned long game_number(const game_rec* g) { return g ? g->number : 0UL; }
}  // namespace

int walker::call_back(int arg) {
  if (call_ == nullptr) return 0;
  result_ = call_(visit_, *this, arg);
  return result_;
}

// Plays the main line from pos_ at ply h, descending into
// variations as they come.
int walker::walk_line(int h) {
  std::vector<line_frame>& lines = lines_;
  lines.clear();
  lines.push_back(line_frame{pos_, {}, h});
  const uint8_t* data = game_->moves;
  const int n = game_->moves_len;
  while (data_pos_ < n) {
    line_frame& line = lines.back();
    const uint8_t b = data[data_pos_++];
    if (b == md_variation_end) {
      if (depth_ == 0) {
        log_msg(log_, "game %lu (h=%d, v=%d): spurious variation-end marker", game_number(game_),
                line.ply, depth_);
        return -1;
      }
      if (int r = call_back(-2)) return r;
      --depth_;
      lines.pop_back();
      pos_ = lines.back().resume;
      continue;
    }
    if (b == md_variation_start) {
      if (int r = call_back(-1)) return r;
      // The variation replaces the last move of this line: it starts from the
      // position before that move, one ply back.
      line.resume = pos_;
      pos_ = line.before;
      ++depth_;
      const int child_ply = line.ply - 1;
      lines.push_back(line_frame{pos_, {}, child_ply});
      continue;
    }
    line.before = pos_;
    annotated_ = b & md_annotated;
    // Only the list up to the stored entry is made: nothing after it changes
    // which move that is (the list is made whole when it could be cut).
    const int pos = (b & md_move_mask) - 1;
    gen_moves_prefix(pos_, (line.ply & 1) ? 0 : 1, pos + 1, -1, list_, log_);
    // An entry whose destination lies off the board can never have been a
    // real move: it is a defect of the data like a position past the list.
    if (pos < 0 || pos >= list_.count || move_off_board(list_.entries[pos])) {
      log_msg(log_, "game %lu (h=%d, v=%d): move number (%d) out of range", game_number(game_),
              line.ply, depth_, pos);
      return -1;
    }
    move_ = list_.entries[pos];
    move_index_ = pos;
    effects_ = make_move(pos_, move_);
    if (int r = call_back(line.ply)) return r;
    ++line.ply;
  }
  // Lines still open when the data ends close silently, each returning its
  // parent to the position after the move the variation replaced.
  while (lines.size() > 1) {
    lines.pop_back();
    pos_ = lines.back().resume;
  }
  return 0;
}

int walker::run(const game_rec* g, thunk call, void* visit) {
  game_ = g;
  call_ = call;
  visit_ = visit;
  data_pos_ = 0;
  depth_ = 0;
  result_ = 0;
  annotated_ = 0;
  pos_ = position{g->start_board, g->ep_file};
  int r = 0;
  if (g->moves != nullptr) r = walk_line(g->start_ply);
  return r;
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
