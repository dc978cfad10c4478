// Annotation symbols as text: the codes stored in a move's comment-data entry
// (move evaluation, position evaluation, prefix symbol) and the result code of
// a game header.
#pragma once

// Text of a move evaluation code 1..9 ("!", "?", "!?", "?!", "!!", "??", "#",
// "(.) ", "<dev.adv.> "); "" for any other code.
const char* move_eval_text(int code);

// Text of a position evaluation code 1..15 ("+- ", "+/- ", ... "[] "); "" for
// any other code.
const char* position_eval_text(int code);

// Text of a prefix symbol code 1..7, printed in front of its move ("RR ", "<= ",
// ... "<H>"); "" for any other code.
const char* prefix_symbol_text(int code);

// Text of a game's result code (header byte 1): 0 "0-1", 1 "1/2", 2 "1-0";
// any other code gives the position evaluation text of its bits 2 to 5,
// (code & 0x3C) / 4, which is "" when those bits are 0.
const char* result_text(int code);

// All four return constant texts; callers neither change nor release them.
