/*
 * Makes, looks up and releases the nodes of the opening tree. node_new fills a node from a move
 * and its make_move flags, find_move and list_last walk a list by next links, and tree_free
 * releases the whole tree without recursion.
 */
#include "rkopening/book_tree.h"

#include <cstdlib>
#include <vector>

#include "rkbase/chess/make_move.h"
#include "rkbase/runtime/alloc.h"

book_node* node_new(log_sink& log, const move_entry& move, int move_flags, int h, int w) {
  auto* n = static_cast<book_node*>(xalloc(log, sizeof(book_node)));
  if (n == nullptr) return nullptr;
  n->from = move.from;
  n->to = move.to;
  n->weight = static_cast<uint8_t>(w);
  const bool white = (h & 1) != 0;
  // All bits of move_en_passant must be set. The checks run in order, so a node gets at most one
  // special bit, and an odd h such as 1 takes White's bits.
  if ((move_flags & move_en_passant) == move_en_passant)
    n->special = white ? bs_white_en_passant : bs_black_en_passant;
  else if (move_flags & move_castle_king)
    n->special = white ? bs_white_castle_king : bs_black_castle_king;
  else if (move_flags & move_castle_queen)
    n->special = white ? bs_white_castle_queen : bs_black_castle_queen;
  return n;
}

book_node* find_move(book_node* head, const move_entry& move) {
  // The promotion is not compared: lines stop before a promotion.
  for (book_node* n = head; n != nullptr; n = n->next)
    if (n->from == move.from && n->to == move.to) return n;
  return nullptr;
}

book_node* list_last(book_node* head) {
  while (head->next != nullptr) head = head->next;
  return head;
}

void tree_free(book_node& root) {
  // Lines can be hundreds of plies deep; an explicit stack keeps the release
  // off the call stack.
  std::vector<book_node*> lists;
  if (root.child != nullptr) lists.push_back(root.child);
  while (!lists.empty()) {
    book_node* n = lists.back();
    lists.pop_back();
    while (n != nullptr) {
      book_node* next = n->next;
      // A marked node's child list is owned elsewhere and is freed when its owner is reached.
      if (n->child != nullptr && !(n->special & bs_transposition)) lists.push_back(n->child);
      std::free(n);
      n = next;
    }
  }
  root = book_node{};
}
