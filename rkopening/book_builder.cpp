#include "rkopening/book_builder.h"

#include <cstdlib>

#include "rkbase/chess/move_text.h"
#include "rkbase/runtime/log.h"
#include "rkbase/store/game.h"
#include "rkbase/walk/walker.h"
#include "rkopening/settings.h"

namespace {

// The node for the move the walker at has just played at ply h, with mark
// weight, filed in the transposition index when the search is on; null after
// "memory exhausted".
book_node* make_node(book_builder& b, const walker& at, int h, int weight) {
  book_node* n = node_new(*b.log, at.move(), at.effects().flags, h, weight);
  if (n != nullptr && b.options->trans_search &&
      trans_index_add(b.index, n, b.line.current, h, at.pos().squares) != 0) {
    std::free(n);
    n = nullptr;
  }
  if (n == nullptr) b.memory_short = true;
  return n;
}

void verbose(const book_builder& b, const char* text) {
  if (b.options->verbose > 0) log_out(*b.log, "%s", text);
}

}  // namespace

int book_builder_init(book_builder& b, log_sink& log, const opening_options* options,
                      trans_mode search) {
  b.options = options;
  b.log = &log;
  b.root = book_node{};
  b.memory_short = false;
  if (position_stack_init(b.stack, log) != 0 ||
      book_line_init(b.line, log, book_ply_limit(options)) != 0 ||
      (options->trans_search && trans_index_init(b.index, log, search, &b.root) != 0))
    return -1;
  return 0;
}

void book_builder_free(book_builder& b) {
  book_line_free(b.line);
  trans_index_free(b.index);
  position_stack_free(b.stack);
  tree_free(b.root);
}

int book_add_move(book_builder& b, const walker& at, int h) {
  if (h == -1 || h == -2) return 0;
  const int w = move_weight(b.line, at.annotated());
  if (at.depth() != 0) return 0;

  const opening_options* options = b.options;
  const uint32_t max_move = options->max_move;
  if (max_move != 0 && (int64_t{h} + 1) / 2 > int64_t{max_move}) {
    verbose(b, "<max>");
    return 1;
  }
  const move_entry& move = at.move();
  const board& after = at.pos().squares;
  if (move.promotion != 0) {
    verbose(b, "<promotion>");
    return 1;
  }
  // The walker numbers a game's plies from 1, so ply h has slot h - 1.
  if (h >= b.line.rep_capacity) {
    verbose(b, "<repetition-list full>");
    return 1;
  }
  if (line_repeats(b.line, h, after)) {
    verbose(b, "<repetition>");
    return 1;
  }

  book_node* current = b.line.current;
  const char* label = "";
  book_node* node = nullptr;
  bool known = false;
  if (current->child == nullptr) {
    node = make_node(b, at, h, w);
    if (node == nullptr) return -1;
    current->child = node;
    label = "add:";
  } else if ((node = find_move(current->child, move)) != nullptr) {
    known = true;
    if (w != 0 && (node->weight & weight_mask) == 0)
      node->weight = static_cast<uint8_t>(w & weight_mask);
  } else {
    node = make_node(b, at, h, w);
    if (node == nullptr) return -1;
    list_last(current->child)->next = node;
    label = "var:";
  }
  b.line.current = node;
  if (options->verbose > 0)
    log_out(*b.log, "%s%s ", label, coord_text(move.from, move.to, move.promotion).c_str());

  if (known || !options->trans_search) return 0;
  book_node* found = trans_find(b.index, b.stack, node, h, after);
  // A continuation from which the new node can be reached would become a
  // cycle: every later search and the book writer would run round it.
  if (found == nullptr || trans_reaches(b.index, found->child, node)) return 0;
  node->child = found->child;
  if (node->child != nullptr) {
    node->special |= bs_transposition;
    trans_index_link(b.index, node);
  }
  verbose(b, "<trans> ");
  return 0;
}

int book_add_game(book_builder& b, walker& w, const game_rec* g) {
  book_line_start(b.line, &b.root, g);
  b.stack.errors = 0;
  const int r = w.walk(g, [&b](walker& at, int h) { return book_add_move(b, at, h); });
  // A walk that stopped on a failure reported it (a defect of the move data)
  // or set memory_short; a search that overflowed the stack only reported it.
  if (r < 0 || b.stack.errors != 0) return -1;
  return 0;
}
