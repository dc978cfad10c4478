/*
 * Defines the run-wide quiet flag and game range with their defaults.
 */
#include "rkorder/settings.h"

int order_quiet = 0;
uint32_t order_first = 1;
uint32_t order_last = 4294967295u;
