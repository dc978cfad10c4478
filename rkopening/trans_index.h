// The transposition index: every node of the opening tree filed under the
// position after its move and the parity of its ply, with the links between
// lists, so that a transposition is found without replaying the tree.
//
// It gives the answers of the reference search (trans_search.h) and of
// continuation_reaches exactly:
// - The position and the parity after a node are the same on every path that
//   leads to it: a link only joins nodes of the same position after moves of
//   the same side. So the nodes the reference search can match are the nodes
//   filed under the target, and the one it meets first is found by walking
//   only the lists from which one of them can be reached, each list once, in
//   the reference's order.
// - The reference search fails with "position-stack overflow" when it enters
//   a list while position_stack_size boards are saved, which is the number of
//   later alternatives on the path to that list. The index keeps, for every
//   list, the most any path to it has; while no list reaches the stack size
//   no search can overflow. From then on every search is the reference
//   search, whose stack reports the overflow where it happens.
// - Each list also keeps the length of the longest path to it. A list that
//   can be reached from another has a longer one, which bounds the walk that
//   tells whether a continuation leads back to a new node.
//
// One index per tree: it lives in a value the builder owns and passes in, so
// any number of indexes (and trees) can be in use at once.
#pragma once

#include <cstdint>
#include <vector>

#include "rkbase/runtime/board.h"
#include "rkopening/book_tree.h"

struct log_sink;
struct position_stack;

// The search that answers the builder's transposition questions: index uses
// the index (and the reference search wherever the stack could overflow);
// reference uses trans_search and continuation_reaches only; check gives their
// answers and also asks the index, counting every disagreement in the
// index's mismatches. The program always runs index; the tests compare the three.
enum class trans_mode { index, reference, check };

// One filed node. The fields from first_entry on describe the node's list
// when the node is the list's head (the list is known by its head's id).
struct trans_node_info {
  book_node* node;
  uint64_t key;          // position key of the position after the node
  uint32_t list;         // id of the head of the node's list
  uint32_t same_key;     // next node in the same key bucket
  uint32_t next_entry;   // next node whose child list is this node's child list
  uint32_t candidate;    // stamp: the node matches the current search
  uint32_t first_entry;  // a node whose child list this is (the root: the first moves)
  uint32_t max_push;     // most boards saved on entering the list, over all paths
  uint32_t max_len;      // most nodes on a path to the list
  uint32_t relevant;     // stamp: a candidate can be reached from the list
  uint32_t searched;     // stamp: the list has been walked
};

// A list being walked by the index's search, and its next node.
struct trans_walk_frame {
  const book_node* head;
  const book_node* cur;
};

// The index of one tree. Zero-initialized it is empty and answers nothing;
// trans_index_init starts it, trans_index_free releases its tables.
struct trans_index {
  trans_mode mode = trans_mode::index;
  book_node* root = nullptr;         // the tree's root, id 0
  trans_node_info* infos = nullptr;  // by id, count in use of capacity
  uint32_t count = 0;
  uint32_t capacity = 0;
  uint32_t* buckets = nullptr;  // first id of each key bucket; bucket_mask + 1 of them
  uint32_t bucket_mask = 0;
  uint32_t stamp = 0;         // the current search's mark in the infos
  uint32_t deepest_push = 0;  // the largest max_push of any list
  long mismatches = 0;        // disagreements with the reference in "check" mode
  log_sink* log = nullptr;    // where "memory exhausted" goes: the sink given to trans_index_init
  // Work lists of the searches, kept between calls so that a search does not
  // allocate.
  std::vector<uint32_t> work;
  std::vector<uint32_t> candidates;
  std::vector<uint32_t> path;
  std::vector<trans_walk_frame> frames;
};

// Starts x empty for the tree at root (a root without children, which x
// keeps pointing at), answering with the given search, with no mismatches,
// reporting on log (which must outlive x's use). Gives root its id. 0, or -1
// after "memory exhausted" (x is then released).
int trans_index_init(trans_index& x, log_sink& log, trans_mode mode, book_node* root);

// Releases x's tables. Its mode, deepest_push and mismatches stay, so that a
// finished run can still be asked.
void trans_index_free(trans_index& x);

// Files node n, made for the move just played at ply h, which is about to be
// added below owner (a node of x's tree or its root): as the first node of
// owner's child list when owner has none yet, else at the end of that list.
// after is the position after the move. Gives n its id. 0, or -1 after
// "memory exhausted" (n is then not filed and must not be added).
int trans_index_add(trans_index& x, book_node* n, const book_node* owner, int h,
                    const board& after);

// Records that the filed node n now shares the child list of another node
// (n->child was null and is now that list). Call it for every such link.
void trans_index_link(trans_index& x, const book_node* n);

// The node trans_search (stack, x.root->child, new_node, h, target) returns,
// with the same position-stack messages and errors (the reference search
// runs on stack). new_node is the filed node just added at ply h, target the
// position after it.
book_node* trans_find(trans_index& x, position_stack& stack, const book_node* new_node, int h,
                      const board& target);

// continuation_reaches (head, target) for a filed target and the child list
// head (null or filed) of a filed node.
bool trans_reaches(trans_index& x, const book_node* head, const book_node* target);

// True once some list of x can be entered with position_stack_size boards
// saved: every trans_find is then the reference search. Only a path of more
// than 511 moves leads to such a list.
bool trans_index_may_overflow(const trans_index& x);
