/*
 * Global settings, with the same defaults as verify_options' fields.
 */
#include "rkverify/settings.h"

int verify_quiet = 0;
uint32_t verify_first = 1;
uint32_t verify_last = 4294967295u;
const char* verify_duplicates = nullptr;
