// The opening book file "<database>.fbk" read by Fritz: nothing but 2-byte
// records, one per written node, with no header, count or trailer.
//
//   byte 0  bits 0-5  from square, numbered rank * 8 + file (a1 = 0, h1 = 7, h8 = 63)
//           bit 6     last alternative of its list
//           bit 7     leaf: no continuation follows this record
//   byte 1  bits 0-5  to square, numbered the same way
//           bits 6-7  move mark: weight 1 sets bit 7, 2 sets bit 6, 3 sets both
//
// Castling is written as the king's move and en passant as the pawn's move.
// A list is written as its later alternatives in the order they were added,
// each followed at once by its continuation, and then its head, marked last,
// followed by the head's continuation.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rkopening/book_tree.h"

struct file_handle;

constexpr std::size_t book_record_size = 2;
constexpr uint8_t br_square = 0x3F;
constexpr uint8_t br_last = 0x40;
constexpr uint8_t br_leaf = 0x80;
// Mark bits of byte 1 for the weights 0..3.
constexpr uint8_t br_mark[4] = {0x00, 0x80, 0x40, 0xC0};

// A board square (file * 8 + rank) in the book's numbering (rank * 8 + file).
constexpr int book_square(int sq) { return (sq & 7) * 8 + ((sq >> 3) & 7); }
static_assert(book_square(8) == 1 && book_square(1) == 8 && book_square(63) == 63);

// True when node n is written as a leaf: it has no child, or it has the
// transposition mark and transpositions are eliminated.
bool written_as_leaf(const book_node* n, bool eliminate);

// The two bytes of n's record: last marks the last alternative of its list.
void book_record(const book_node* n, bool last, bool eliminate, uint8_t out[book_record_size]);

// Writes the list at head and everything below it to f at its current
// position. With eliminate, a node with the transposition mark is a leaf and
// its shared continuation is written only under its owner; without it, every
// shared continuation is written again in full under each node that links to
// it. A null head writes nothing.
// 0, or -1 after file_write's message.
int book_write(file_handle* f, const book_node* head, bool eliminate);
