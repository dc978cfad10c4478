#include "rkopening/book_line.h"

#include <cstdlib>

#include "rkbase/chess/chess.h"
#include "rkbase/runtime/alloc.h"
#include "rkbase/runtime/log.h"
#include "rkbase/store/game.h"
#include "rkbase/store/layout.h"
#include "rkbase/walk/walker.h"
#include "rkopening/book_tree.h"
#include "rkopening/settings.h"
#include "rkopening/trans_index.h"

int book_memory_short = 0;

namespace {

// Move evaluation codes that give a mark.
constexpr uint8_t eval_mistake = 2;      // "?"
constexpr uint8_t eval_interesting = 3;  // "!?"
constexpr uint8_t eval_dubious = 4;      // "?!"
constexpr uint8_t eval_blunder = 6;      // "??"

// The options of the run, from book_line_init.
const opening_options* line_options = nullptr;

board* rep_list = nullptr;
int rep_capacity = 0;
int rep_used = 0;

book_node* current = nullptr;

const uint8_t* comments = nullptr;
int comments_len = 0;
int comment_pos = 0;

// The node for the move just played at ply h with mark w, filed in the
// transposition index when the search is on; null after "memory exhausted".
book_node* make_node(int h, int w) {
  book_node* n = node_new(h, w);
  if (n != nullptr && line_options->trans_search &&
      trans_index_add(n, current, h, current_board) != 0) {
    std::free(n);
    n = nullptr;
  }
  if (n == nullptr) book_memory_short = 1;
  return n;
}

void verbose(const char* text) {
  if (line_options->verbose > 0) log_out("%s", text);
}

// Records the position after ply h; true when the line has had it before.
bool repeats(int h) {
  rep_list[rep_used] = current_board;
  for (int k = 0; k < h - 1 && k < rep_used; ++k)
    if (rep_list[k] == current_board) return true;
  ++rep_used;
  return false;
}

}  // namespace

int book_line_init(const opening_options* options) {
  line_options = options;
  const int ply_limit = book_ply_limit(options);
  std::free(rep_list);
  rep_list = static_cast<board*>(xalloc(static_cast<std::size_t>(ply_limit) * sizeof(board)));
  rep_capacity = rep_list == nullptr ? 0 : ply_limit;
  rep_used = 0;
  return rep_list == nullptr ? -1 : 0;
}

void book_line_free() {
  std::free(rep_list);
  rep_list = nullptr;
  rep_capacity = 0;
  line_options = nullptr;
}

void book_line_start(const game_rec* g) {
  current = &book_root;
  rep_used = 0;
  comments = g->comments_len != 0 ? g->comments : nullptr;
  comments_len = comments != nullptr ? g->comments_len : 0;
  comment_pos = 0;
}

int move_weight() {
  if (comments == nullptr || last_move_annotated == 0) return 0;
  if (comment_pos >= comments_len || comments[comment_pos] != comment_mark) return 0;
  ++comment_pos;
  // An entry that ends at once has no codes; the position stays on its end,
  // which is the start of the next entry.
  if (comment_pos >= comments_len || comments[comment_pos] == comment_mark) return 0;
  const uint8_t code = comments[comment_pos];
  while (comment_pos < comments_len && comments[comment_pos] != comment_mark) ++comment_pos;
  switch (code) {
    case eval_mistake:
    case eval_blunder:
      return 1;
    case eval_interesting:
      return 2;
    case eval_dubious:
      return 3;
    default:
      return 0;
  }
}

int book_callback(int h) {
  if (h == -1 || h == -2) return 0;
  const int w = move_weight();
  if (walk_depth != 0) return 0;

  const uint32_t max_move = line_options->max_move;
  if (max_move != 0 && (int64_t{h} + 1) / 2 > int64_t{max_move}) {
    verbose("<max>");
    return 1;
  }
  if (last_move.promotion != 0) {
    verbose("<promotion>");
    return 1;
  }
  // The walker numbers a game's plies from 1, so ply h has slot h - 1.
  if (h >= rep_capacity) {
    verbose("<repetition-list full>");
    return 1;
  }
  if (repeats(h)) {
    verbose("<repetition>");
    return 1;
  }

  const char* label = "";
  book_node* node = nullptr;
  bool known = false;
  if (current->child == nullptr) {
    node = make_node(h, w);
    if (node == nullptr) return -1;
    current->child = node;
    label = "add:";
  } else if ((node = find_move(current->child)) != nullptr) {
    known = true;
    if (w != 0 && (node->weight & weight_mask) == 0)
      node->weight = static_cast<uint8_t>(w & weight_mask);
  } else {
    node = make_node(h, w);
    if (node == nullptr) return -1;
    list_last(current->child)->next = node;
    label = "var:";
  }
  current = node;
  if (line_options->verbose > 0)
    log_out("%s%s ", label, coord_text(last_move.from, last_move.to, last_move.promotion).c_str());

  if (known || !line_options->trans_search) return 0;
  book_node* found = trans_find(node, h, current_board);
  // A continuation from which the new node can be reached would become a
  // cycle: every later search and the book writer would run round it.
  if (found == nullptr || trans_reaches(found->child, node)) return 0;
  node->child = found->child;
  if (node->child != nullptr) {
    node->special |= bs_transposition;
    trans_index_link(node);
  }
  verbose("<trans> ");
  return 0;
}
