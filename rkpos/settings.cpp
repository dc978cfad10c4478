/*
 * Global run settings, set to the same defaults as pos_options.
 */
#include "rkpos/settings.h"

pos_mode_t pos_mode = pos_mode_none;
int pos_quiet = 0;
int pos_append = 0;
int pos_last_only = 0;
int pos_ignore_fritz = 0;
uint32_t pos_first = 1;
uint32_t pos_last = 4294967295u;
