// EPD import: every line of an EPD file becomes one game appended to the
// database, starting from the line's position and holding the moves of its
// "pv" operation (else "pm", else "bm"; only their first move). "fmvn" sets
// the move number, "id" the players text (the identifier turned into the
// stored character set, stored_text.h).
#pragma once

#include <cstddef>
#include <cstdio>

struct game_db;
struct log_sink;
struct pos_options;

// Reads epd to its end and appends one game per line to db, writing the
// game count after each. file_name serves the source text and the messages,
// in its display form (epd_display_name). Unless options->quiet, prints
// "line: %d\r" after each game (log_progress). Returns 1 after the last
// line; -1 after the first error, a read error of the file included (its
// message printed; the games before it stay, that line's game and the lines
// after it are not written), or when memory for the run's buffers is short.
// Every message and progress line goes to sink.
int epd_import(log_sink& sink, const pos_options* options, game_db* db, std::FILE* epd,
               const char* file_name);

// Longest display name of an EPD file, so that "EPD file \"%s\"" holds at
// most 47 characters, the longest source text a game stores.
constexpr std::size_t epd_display_max = 36;

// The display name of name into out (epd_display_max + 1 bytes): name itself
// when it has at most 36 characters, else "..." and its last 33 characters.
// Returns out.
char* epd_display_name(const char* name, char* out);

// The year stored with imported games for the local time's years since 1900
// (tm_year): tm_year + 1900, or + 2000 when tm_year is below 94; 0 (unknown)
// when that year lies outside 1772..2026, the years a game header can hold.
int epd_game_year(int tm_year);

// Result code stored in header byte 1 of every imported game.
constexpr int epd_result_code = 19;

// Value of epd_find_op when the line has no operation of the name.
constexpr int op_not_found = 4660;
