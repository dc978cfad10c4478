// Cutting the round and the annotator out of a game's texts, so that the key
// texts compare on names and places alone.
#pragma once

#include "rkorder/sort_key.h"

// Sets key's three round numbers to 0, then looks in text for the first round
// group: "(", optionally "m/", then only digits, ".", "/" or "\\", then ")".
// After a group that holds any other character the search goes on two
// characters after that character; a "(" that is not closed ends it. For the
// group found, every run of digits becomes the next round number (at most
// three) and the group, brackets included, is removed from text in place.
// Returns 1 when a group was cut out, else 0.
// Examples: "(12)" gives 12 0 0, "(3.1)" 3 1 0, "(m/5)" 5 0 0.
int cut_round(sort_key* key, char* text);

// Removes from text, in place, the group from its first "[" to the first "]"
// after it, brackets included. Returns 1 when a group was cut out, else 0 (also
// when the first "[" is never closed).
int cut_annotator(char* text);
