/*
 * Global run settings with defaults: not quiet, fast merge, games 1 to the largest 32-bit number.
 */
#include "rkjoin/settings.h"

int join_quiet = 0;
int join_fast = 1;
uint32_t join_first = 1;
uint32_t join_last = 4294967295u;
const char* join_output_name = nullptr;
game_db* join_output = nullptr;
uint8_t* join_buffer = nullptr;
