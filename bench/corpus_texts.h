// Texts of the benchmark corpus: players, sources and comments drawn from small
// lists, so that sorting, listing and duplicate screening meet repeated names.
#pragma once

#include <string>

#include "bench/corpus_random.h"

// "Surname,I-Surname,I", two different players; at most 47 characters.
std::string corpus_players(corpus_random& r);

// An event and place with a round in brackets ("Linden Open (4)"), now and
// then followed by an annotator in square brackets; at most 47 characters.
std::string corpus_source(corpus_random& r, bool annotated);

// A comment text in the stored character set: one or two lines (the stored
// line break between them), plain ASCII otherwise.
std::string corpus_comment(corpus_random& r);
