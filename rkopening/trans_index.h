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
// One index per run, process-wide, like the tree.
#pragma once

#include <cstdint>

#include "rkbase/runtime/board.h"
#include "rkopening/book_tree.h"

// The search that answers the builder's transposition questions: index uses
// the index (and the reference search wherever the stack could overflow);
// reference uses trans_search and continuation_reaches only; check gives their
// answers and also asks the index, counting every disagreement in
// trans_mismatches. The program always runs index; the tests compare the three.
enum class trans_mode { index, reference, check };

// Disagreements between the index and the reference seen in "check" mode.
extern long trans_mismatches;

// Starts an empty index for a new tree (book_root without children), answering
// with the given search until the next trans_index_init. 0, or -1 after
// "memory exhausted".
int trans_index_init(trans_mode mode);

// Releases the index.
void trans_index_free();

// Files node n, made for the move just played at ply h, which is about to be
// added below owner (a node of the tree or &book_root): as the first node of
// owner's child list when owner has none yet, else at the end of that list.
// after is the position after the move. Gives n its id. 0, or -1 after
// "memory exhausted" (n is then not filed and must not be added).
int trans_index_add(book_node* n, const book_node* owner, int h, const board& after);

// Records that the filed node n now shares the child list of another node
// (n->child was null and is now that list). Call it for every such link.
void trans_index_link(const book_node* n);

// The node trans_search (book_root.child, new_node, h, target) returns, with
// the same position-stack messages and errors. new_node is the filed node
// just added at ply h, target the position after it.
book_node* trans_find(const book_node* new_node, int h, const board& target);

// continuation_reaches (head, target) for a filed target and the child list
// head (null or filed) of a filed node.
bool trans_reaches(const book_node* head, const book_node* target);

// True once some list can be entered with position_stack_size boards saved:
// every trans_find is then the reference search. Kept after trans_index_free,
// until the next trans_index_init, so that a finished run can be asked.
// Only a path of more than 511 moves leads to such a list.
bool trans_index_may_overflow();
