// Analysis comments written by the Fritz chess program on a game's first
// move, read for the EPD export. A complete one reads
//
//   +0.32 (9/12): e2e4 e7e5 g1f3 (00:01:23)
//
// the evaluation (or a mate form: #3, -#3), the search depth "(d/s):", the
// principal variation as coordinate moves (a fifth character names a
// promotion piece: Q R B N or their figurine bytes 178 181 180 179; a king,
// K or 177, is no promotion piece), and the
// analysis time "(hh:mm:ss)". Each parser reads from a cursor in the text,
// moves it past what it read and returns 0, or returns -1 and sets the cursor
// to null. What they find goes into the EPD operations ops (rkpos/epd_ops.h).
#pragma once

struct epd_ops;
struct game_rec;
struct log_sink;

// The text of g's first comment entry, or null when the game has no comment
// data, the entry ends before its text (one of its four code bytes is the end
// mark), its text is empty, or no end mark closes it. The text is the raw
// stored bytes; its closing end mark is replaced by a NUL in g->comments.
char* fritz_comment_text(game_rec* g);

// The evaluation word. Mate form: optional sign, "#", then a space (mate in 1)
// or a number ended by a space; without "-" dm = N and ce = 32768 - 2N, with
// "-" ce = 2N - 32767 and no dm (ce as a signed 16-bit value). Number form:
// optional sign, a digit, then digits and "." up to a space or the end; the
// dots are dropped (+0.32 gives ce 32, -1.05 gives -105). The cursor stops at
// the space (or the end). On failure nothing is stored.
int fritz_parse_eval(const char** cursor, epd_ops& ops);

// The search-depth word: "(", digits, "/", digits (as in "(9/12):"; the rest of
// the word and the numbers are not used). The cursor moves past the word.
int fritz_parse_depth(const char** cursor);

// The principal variation, played from g's start position on a position of
// its own. First sm gets first_san, the SAN text of the game's first move (the
// move the analysis comment is on). Then each coordinate word is played: the
// first generated move with its from and to squares that does not leave the
// own king in check; its SAN text goes to pm (for the first word) and to the
// pv. A four-character word that takes a pawn to the last rank promotes to a
// queen; a promotion letter on any other move is not looked at. The first
// word that is not a coordinate move ends the variation (success, the cursor
// stays at that word). Fails on a bad promotion character (no message) and on
// a move that is not legal, after "game %lu: illegal move \"%s\" in Fritz
// comment" on log (with the word's squares and promotion piece, e7e8=Q); the
// move generator's and the SAN writer's messages go to log too.
int fritz_parse_pv(const char** cursor, const game_rec* g, const char* first_san, epd_ops& ops,
                   log_sink& log);

// The time word "(hh:mm:ss)", one or two digits each: acs = (h * 60 + m) * 60 + s.
// The cursor moves past the word. A missing or other word fails.
int fritz_parse_time(const char** cursor, epd_ops& ops);
