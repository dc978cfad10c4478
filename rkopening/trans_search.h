// Transposition search: finding a node of the tree that reaches the same
// position, after a move of the same side, as a node just added.
//
// This is the reference search. It replays the whole tree for every call, in
// a fixed order, so its cost grows with the number of paths through the tree;
// the builder asks the transposition index (trans_index.h), which gives the
// same node (or none) and the same position-stack messages, and falls back on
// this search only where the stack could overflow.
#pragma once

#include "rkbase/runtime/board.h"
#include "rkopening/book_tree.h"

struct position_stack;

// Plays node n on b: the piece on n->from goes to n->to, and its special bits
// complete an en-passant capture or a castling move.
void replay_move(board& b, const book_node* n);

// Plays node n on b (replay_move). Then tells whether the node matches the
// search: depth d and ply h of the same parity (the same side moved), n is
// not skip, and b equals target.
bool replay_node(board& b, const book_node* n, int d, int h, const book_node* skip,
                 const board& target);

// Searches the tree whose first moves are the list first_moves for a node
// that leads to target after a move at a ply of h's parity, other than
// new_node itself, replaying the tree on stack.search_board, which starts from
// the initial position, and saving positions on stack. Each list
// is searched as: its later alternatives in order, each followed at once by
// its own continuation (searched the same way), then its head, then the
// head's continuation. Shared continuations are searched again under every
// node that links to them. The first match in this order is the result.
// The stack is emptied first. Returns the node found, or null when none
// matches or after a position-stack message (the stack holds at most
// position_stack_size boards; stack.errors tells the caller).
book_node* trans_search(position_stack& stack, book_node* first_moves, const book_node* new_node,
                        int h, const board& target);

// True when target can be reached from the list at head through child and
// next links (shared continuations included); head itself counts. Linking a
// node to a continuation from which it is reachable would close a cycle.
// Walks everything below head; the reference for trans_reaches.
bool continuation_reaches(const book_node* head, const book_node* target);
