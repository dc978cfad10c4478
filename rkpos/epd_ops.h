// The operations an exported EPD line carries after its position fields,
// each a name and a value text, written in table order as "name value; ":
//
//   acs   analysis time in seconds          id    identifier from the players text
//   ce    evaluation in hundredths of a pawn pm    predicted (first) move, SAN
//   dm    mate distance in moves            pv    predicted variation, SAN moves each
//   fmvn  move number of the start position       followed by one space
//                                           sm    the move actually played, SAN
//
// The values of one line are kept in fixed buffers of an epd_ops value, which
// every game starts empty; an operation is written only when its value is not
// empty. Whoever exports owns the value and passes it to the readers that fill it.
#pragma once

#include <cstddef>
#include <cstdio>

enum epd_op_index { op_acs, op_ce, op_dm, op_fmvn, op_id, op_pm, op_pv, op_sm, op_count };

// Buffer sizes, terminator included. A number buffer holds any 32-bit value.
constexpr std::size_t op_number_size = 12;
constexpr std::size_t op_move_size = 8;  // the longest SAN text is 7 characters (exd8=Q+)
constexpr std::size_t op_id_size = 256;
constexpr std::size_t op_pv_size = 512;

// The names of the eight operations, by epd_op_index, which is the order they
// are written in.
constexpr const char* epd_op_names[op_count] = {"acs", "ce", "dm", "fmvn", "id", "pm", "pv", "sm"};

// The operation values of one line: each a NUL-terminated text, empty when
// the line has none.
struct epd_ops {
  char acs[op_number_size] = {};
  char ce[op_number_size] = {};
  char dm[op_number_size] = {};
  char fmvn[op_number_size] = {};
  char id[op_id_size] = {};
  char pm[op_move_size] = {};
  char pv[op_pv_size] = {};
  char sm[op_move_size] = {};
  // Set once a move has not fitted in the pv, so that no later (shorter) move
  // can follow with a gap before it.
  bool pv_full = false;
};

// Empties every value of ops and allows the pv to grow again.
void epd_ops_clear(epd_ops& ops);

// Copies text into the value of op, cut to what its buffer holds.
void epd_op_set(epd_ops& ops, epd_op_index op, const char* text);

// Formats a number into the value of op.
void epd_op_number(epd_ops& ops, epd_op_index op, long long value);

// The value of op (never null), pointing into ops.
const char* epd_op_value(const epd_ops& ops, epd_op_index op);

// Appends a SAN move and one space to the pv. A move that no longer fits is
// dropped together with every later move of the game, so the pv always holds
// whole moves, the first ones of the line. Returns 0, or -1 when the pv is full.
int epd_pv_append(epd_ops& ops, const char* san);

// Writes "%s %s; " for every operation whose value is not empty, in table order.
void epd_ops_write(const epd_ops& ops, std::FILE* out);
