// Reading moves written in standard algebraic notation.
#pragma once

// Move shape types: how a move text is laid out. The PGN scanner decides the
// shape by its token patterns, EPD reading with classify_san.
enum move_shape : int {
  shape_pawn_move = 1,               // e4
  shape_pawn_promotion = 2,          // e8=Q, e8Q
  shape_pawn_capture = 3,            // exd5, ed5
  shape_pawn_capture_promotion = 4,  // exd8=Q
  shape_piece_move = 5,              // Nf3
  shape_piece_move_file = 6,         // Nbd2
  shape_piece_move_rank = 7,         // N1d2
  shape_piece_move_square = 8,       // Nb1d2
  shape_piece_capture = 9,           // Nxf3
  shape_piece_capture_file = 10,     // Nbxd2
  shape_piece_capture_rank = 11,     // N1xd2
  shape_piece_capture_square = 12,   // Nb1xd2
  shape_castle_king = 13,            // O-O
  shape_castle_queen = 14,           // O-O-O
};

// Name of a shape type for messages: "pawn move", "pawn promotion",
// "pawn capture", "pawn capture and promotion", "piece move" (5..8),
// "piece capture" (9..12), "kingside castle", "queenside castle"; "move" for
// any other value. Static text.
const char* token_name(int type);

// Shape type of the move at the start of word (NUL-terminated): 14 for
// "O-O-O", "0-0-0", "o-o-o"; 13 for "O-O", "0-0", "o-o"; otherwise the type
// of the longest matching pattern (Nf3+ is 5, e8=Q+ is 2); 0 when none fits.
int classify_san(const char* word);

// Finds the one legal move of the side to move (ply odd: White, even: Black)
// that text, laid out as shape type says, names. Generates move_list for that
// side and returns the position (0-based) of the entry, which the caller plays
// with make_move and stores as position + 1. current_board and ep_state are
// unchanged on return.
// Failure, -1 after one message and (except for an invalid type) the board
// picture on standard output:
//   "parse_move(): invalid token %d"              type outside 1..14
//   "<file>(<line>): illegal <name> \"<n. ><text>\""    no legal entry fits
//   "<file>(<line>): ambiguous <name> \"<n. ><text>\""  two fit and the text
//                                                        gave no from square part
// file_name and line serve the messages only.
int parse_move(int type, const char* text, int ply, const char* file_name, unsigned line);
