// Taking a game's players and source texts apart for its tags: the round and
// the annotator stored inside them, and White's and Black's names.
#pragma once

struct log_sink;

// Finds the round in text: the first "(" followed by one or more digits and
// full stops and a ")". The characters between become the round; the brackets
// and what lies between them are overwritten with blanks. A bracket that holds
// anything else is passed over and the search goes on after the character
// that stopped it: "Aldo-Berg (12)" gives "12", "Event (3.1)" gives "3.1",
// "Open (a)" gives none.
// Returns a new copy (xalloc; release with free) or null when there is no
// round or memory is short (after "memory exhausted" on sink).
char* take_round(log_sink& sink, char* text);

// Finds the annotator in text: the first "[" with a later "]" and at least one
// character between them; "[]" is passed over. The characters between become
// the annotator and the bracketed part is overwritten with blanks; a "[" with
// no later "]" ends the search.
// Returns a new copy (xalloc; release with free) or null (as take_round).
char* take_annotator(log_sink& sink, char* text);

// Splits text ("White-Black") in place at its divider, which is replaced by the
// terminator: the first "-", or the second "-" when there is one after the
// first, a "," exists and the first "-" stands before the first ",". So
// "Cole-Dane,B-Eyre,C" gives "Cole-Dane,B" and "Eyre,C". Nothing is trimmed.
// *white and *black point into text, or are null: an empty text gives
// neither, a text without "-" gives White only.
void split_players(char* text, char** white, char** black);
