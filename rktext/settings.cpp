/*
 * Defines every run setting with its start value; settings_reset assigns the same values again, so
 * a start value changed here must be changed there too.
 */
#include "rktext/settings.h"

convert_mode run_mode = convert_mode::none;
int text_format = format_unset;
int no_nags = 0;
int comment_start = 0;
int comment_end = 0;
int variation_start = 0;
int variation_end = 0;
int strip_comments = 0;
int strip_variations = 0;
int append_output = 0;
int quiet = 0;
int test_mode = 0;
int ignore_errors = 0;
int no_move_limit = 0;
uint32_t first_game = 1;
// The largest uint32_t value, so with first_game at 1 the default range covers every game number.
uint32_t last_game = 4294967295u;
const char* text_file_name = nullptr;
const char* database_name = nullptr;
std::FILE* text_file = nullptr;
game_db* database = nullptr;

void settings_reset() {
  run_mode = convert_mode::none;
  text_format = format_unset;
  no_nags = 0;
  comment_start = comment_end = variation_start = variation_end = 0;
  strip_comments = strip_variations = append_output = quiet = 0;
  test_mode = ignore_errors = no_move_limit = 0;
  first_game = 1;
  last_game = 4294967295u;
  text_file_name = nullptr;
  database_name = nullptr;
  text_file = nullptr;
  database = nullptr;
}
