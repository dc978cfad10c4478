// Settings of one rktext run, filled once from the command line and read by the
// export and the import.
#pragma once

#include <cstdint>
#include <cstdio>

struct game_db;

enum class convert_mode { none, export_text, import_text };

// text_format values.
constexpr int format_unset = 0;
constexpr int format_cb = 1;
constexpr int format_pgn = 2;

extern convert_mode run_mode;
extern int text_format;  // format_unset until -f or the default after the options
extern int no_nags;      // "pgn_no_nag": the six common move symbols as text, no NAGs

// Delimiters written around comments and variations; 0 writes nothing.
extern int comment_start;
extern int comment_end;
extern int variation_start;
extern int variation_end;

// Flags are counters: each repetition of the option adds 1, non-zero means on.
extern int strip_comments;    // -s
extern int strip_variations;  // -S
extern int append_output;     // -a
extern int quiet;             // -q
extern int test_mode;         // -t
extern int ignore_errors;     // -I
extern int no_move_limit;     // -E

// -r x-y: game numbers on export, ordinals in the PGN file on import.
extern uint32_t first_game;
extern uint32_t last_game;

extern const char* text_file_name;  // first operand, as typed
extern const char* database_name;   // second operand, extension cut off

extern std::FILE* text_file;  // the open text file
extern game_db* database;     // the open database

// Puts every setting back to its start value (nothing is closed or released).
void settings_reset();
