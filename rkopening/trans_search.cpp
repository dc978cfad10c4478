/*
 * Replays the opening tree on the stack's search board to find a node that reaches a target
 * position after a move of the same side, and tests whether a node can be reached from a list.
 * trans_search resets the board and stack, then search_list walks each list: it saves the board,
 * then tries every later alternative and its continuation. It then pops the saved board, plays the
 * head and moves on into the head's continuation. A failed push, peek or pop sets the job's failed
 * flag and unwinds with no result.
 */
#include "rkopening/trans_search.h"

#include <unordered_set>
#include <vector>

#include "rkbase/chess/position.h"
#include "rkopening/position_stack.h"

namespace {

// Squares of the rooks that castling moves (file * 8 + rank).
constexpr int sq_a1 = 0, sq_d1 = 24, sq_f1 = 40, sq_h1 = 56;
constexpr int sq_a8 = 7, sq_d8 = 31, sq_f8 = 47, sq_h8 = 63;
constexpr uint8_t white_rook = rook;
constexpr uint8_t black_rook = rook | black_flag;

// One search: what it looks for, the stack it replays on, and whether a
// stack operation failed (the search then ends without a result).
struct search_job {
  position_stack& stack;
  const book_node* new_node;
  int h;
  const board& target;
  bool failed = false;
};

book_node* search_list(search_job& job, book_node* s, int d) {
  while (s != nullptr) {
    // One board stays saved per list on the path while its later alternatives are walked, so
    // nested alternatives, not depth alone, fill the stack.
    if (position_push(job.stack) != 0) {
      job.failed = true;
      return nullptr;
    }
    // The later alternatives and their continuations come before the head.
    for (book_node* n = s->next; n != nullptr; n = n->next) {
      if (position_peek(job.stack) != 0) {
        job.failed = true;
        return nullptr;
      }
      book_node* found = nullptr;
      // All nodes of a list share depth d; the board is peeked back before each alternative.
      if (replay_node(job.stack.search_board, n, d, job.h, job.new_node, job.target)) {
        found = n;
      } else {
        found = search_list(job, n->child, d + 1);
        if (job.failed) return nullptr;
      }
      if (found != nullptr) {
        if (position_pop(job.stack) != 0) {
          job.failed = true;
          return nullptr;
        }
        return found;
      }
    }
    if (position_pop(job.stack) != 0) {
      job.failed = true;
      return nullptr;
    }
    // The head chain is followed by looping rather than recursion, so it saves nothing more.
    if (replay_node(job.stack.search_board, s, d, job.h, job.new_node, job.target)) return s;
    ++d;
    s = s->child;
  }
  return nullptr;
}

}  // namespace

void replay_move(board& b, const book_node* n) {
  b[n->to] = b[n->from];
  b[n->from] = empty;
  if (n->special & bs_white_en_passant) {
    b[n->to - 1] = empty;
  } else if (n->special & bs_black_en_passant) {
    b[n->to + 1] = empty;
  } else if (n->special & bs_white_castle_king) {
    b[sq_h1] = empty;
    b[sq_f1] = white_rook;
  } else if (n->special & bs_white_castle_queen) {
    b[sq_a1] = empty;
    b[sq_d1] = white_rook;
  } else if (n->special & bs_black_castle_king) {
    b[sq_h8] = empty;
    b[sq_f8] = black_rook;
  } else if (n->special & bs_black_castle_queen) {
    b[sq_a8] = empty;
    b[sq_d8] = black_rook;
  }
}

bool replay_node(board& b, const book_node* n, int d, int h, const book_node* skip,
                 const board& target) {
  replay_move(b, n);
  // The move is played even when n does not match, since the walk continues from that board. For
  // example, d=3 and h=5 give 6, an even value, so the parity test passes; d=2 gives 7 and fails.
  return ((d ^ h) & 1) == 0 && n != skip && b == target;
}

book_node* trans_search(position_stack& stack, book_node* first_moves, const book_node* new_node,
                        int h, const board& target) {
  set_initial_position(stack.search_board);
  position_stack_clear(stack);
  search_job job{stack, new_node, h, target};
  book_node* found = search_list(job, first_moves, 1);
  // After a failure any partial result is dropped.
  return job.failed ? nullptr : found;
}

bool continuation_reaches(const book_node* head, const book_node* target) {
  if (head == nullptr) return false;
  // The tree is kept free of cycles, but shared lists are met on many paths:
  // each node counts once.
  std::unordered_set<const book_node*> seen;
  std::vector<const book_node*> todo{head};
  while (!todo.empty()) {
    const book_node* n = todo.back();
    todo.pop_back();
    // Null next or child links end a branch; seen skips lists already walked through another
    // parent.
    if (n == nullptr || !seen.insert(n).second) continue;
    if (n == target) return true;
    todo.push_back(n->next);
    todo.push_back(n->child);
  }
  return false;
}
