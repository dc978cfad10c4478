// Texts of the benchmark corpus: players, sources and comments drawn from small
// lists, so that sorting, listing and duplicate screening meet repeated names.
#pragma once

#include <string>

#include "testsupport/seeded_random.h"

// "Surname,I-Surname,I", two different players; at most 47 characters.
std::string corpus_players(seeded_random& r);

// An event and place with a round in brackets ("Linden Open (4)"), now and
// then followed by an annotator in square brackets; at most 47 characters.
std::string corpus_source(seeded_random& r, bool annotated);

// A comment text in the stored character set: one or two lines (the stored
// line break between them), plain ASCII otherwise.
std::string corpus_comment(seeded_random& r);
