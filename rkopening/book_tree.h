// The opening tree: one node per distinct move in a position. The moves that
// follow a node are its child list; the alternatives of a list are chained by
// next links from the head, the node added first. A tree is held by its root,
// a node that stands for the initial position: its child is the list of first
// moves; its squares, weight and special bits are unused. Whoever builds the
// tree owns the root and, through it, every node.
#pragma once

#include <cstdint>

struct log_sink;
struct move_entry;

// book_node special bits.
constexpr uint8_t bs_white_en_passant = 0x80;
constexpr uint8_t bs_black_en_passant = 0x40;
constexpr uint8_t bs_white_castle_king = 0x20;
constexpr uint8_t bs_white_castle_queen = 0x10;
constexpr uint8_t bs_black_castle_king = 0x08;
constexpr uint8_t bs_black_castle_queen = 0x04;
// The child list belongs to another node of the same position (a transposition).
constexpr uint8_t bs_transposition = 0x02;

// Only the low 2 bits of a weight are a move mark.
constexpr uint8_t weight_mask = 3;

struct book_node {
  uint8_t from;  // squares as on the board: file * 8 + rank
  uint8_t to;
  uint8_t weight;    // move mark 0..3
  uint8_t special;   // bs_* bits
  uint32_t id;       // number in the transposition index (trans_index.h); 0 = none
  book_node* child;  // first move that follows this one; null = none
  book_node* next;   // next alternative in this node's list; null = last
};

// A new zero-filled node (xalloc) for move, played at ply h with the make_move
// flags move_flags (make_move.h), with weight w and the special bits of those
// flags: en passant, then king-side and queen-side castling, with the bits of
// White for odd h and of Black for even h. Null after "memory exhausted" on log.
book_node* node_new(log_sink& log, const move_entry& move, int move_flags, int h, int w);

// The first node of the list at head (following next links) whose from and to
// squares are those of move; null when none is (also for a null head).
book_node* find_move(book_node* head, const move_entry& move);

// The last node of the list at head (which must not be null).
book_node* list_last(book_node* head);

// Releases every node below root and clears root. A node with the
// transposition mark does not own its child list, so shared lists are
// released once, by their owner.
void tree_free(book_node& root);
