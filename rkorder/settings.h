// The sorter's run settings, filled once from the command line.
#pragma once

#include <cstdint>

extern int order_quiet;       // "-q": no banner, no progress, no phase texts
extern uint32_t order_first;  // "-r": first game to sort (1 when not given)
extern uint32_t order_last;   // "-r": last game to sort (4294967295 when not given)
