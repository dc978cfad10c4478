// PGN tags of the game being imported: their values mapped onto the record's
// header fields and its players and source texts.
#pragma once

#include <cstdint>

#include "rktext/pgn_place.h"

struct import_game;
struct log_sink;

// Takes the tag line of tag token code (pgn_scan.h), read at place at, into
// game, the game being imported (import_game.h). The value runs from the
// line's first double quote to the first one after it that is not escaped
// and that only blanks separate from a "]" (\" and \\ stand for " and \);
// other quotes inside it are dropped ([White ""Socrates Expert""] gives
// Socrates Expert). When no quote is followed by a "]", the value ends at the
// next quote that is not escaped. An empty value and "?" are ignored, and so
// are a Round of "-" (no round) and every tag with no meaning here (also the
// tags of any other name, tok_tag_other). The values of Event, Site, Round, White, Black and
// Annotator are turned into the stored character set
// (stored_from_text: UTF-8, else Latin-1; a value with letters transliterated
// is noted in game.saved_transliterated), then Event and Site are saved tidied
// (tidy_spaces), Round as it is, White, Black and Annotator normalised
// (normalise_name), for finish_texts; Date gives the year (UTCDate gives
// game.utc_year, the year of a game whose Date gives none), Result the result
// code, WhiteElo and BlackElo the ratings, ECO the ECO fields, FEN the start
// position (read_fen). A tag given twice keeps its last value.
// The line is changed (the value is unescaped in place).
// 0, or -1 after one message:
//   "%s(%u): missing quotes in PGN header"    the line has no double quote
//   "%s(%u): unmatched quotes in PGN header"  the value has no closing quote
//   "%s(%u): invalid ECO code"                not a letter A-E (any case) and two
//                                             digits, optionally "/" or "_" and
//                                             two digits for the sub-code
//   read_fen's messages, "memory exhausted".
// Messages go to log and name the place at; lenient is passed on to read_fen.
int parse_tag(import_game& game, int code, char* line, log_sink& log, const pgn_place& at,
              bool lenient = false);

// Rewrites a player's name in place as it is stored: every "-" becomes "_"
// (the export turns it back); a blank right after the first "," and then a
// blank right before it are removed; a final "." after a single upper-case
// letter (one that does not follow another letter) is removed when the text
// has at least 3 characters; then tidy_spaces. "Aldo, J." gives "Aldo,J",
// "Cole-Dane, B" gives "Cole_Dane,B".
void normalise_name(char* text);

// Stored texts hold at most this many characters.
constexpr int text_limit = 47;

// Appends value to the text field of *length characters: the separator when
// the text is not empty, the opening character (0 = none), the value cut to
// the room left (without the blanks that would end a cut value), the closing
// character (0 = none). The separator and the opening character are added
// only when at least one character of the value other than those blanks fits
// after them; the closing character only when it fits. *length is set to
// the text's new length; the text stays terminated. A null value adds nothing.
// Returns true when a character of the value (or the closing character) did
// not fit, false when all of it was added.
bool append_text(char* field, uint16_t* length, const char* value, const char* separator,
                 char opening, char closing);

// Builds the players text (White, "-", Black) and the source text (Event,
// ", " Site, " (Round)", " [Annotator]"; Event is left out when Site begins
// with it) of game, the game being imported, from its saved values, and
// releases them. An unknown White with a known Black is stored as "?" ("?-Berg,A"),
// so that Black's name is never read as White's; an unknown Black leaves
// White's name alone ("Aldo,J"). game.texts_cut is set to the number of the
// two texts that were cut; game.texts_transliterated grows by the number of
// the two made of values with letters transliterated.
void finish_texts(import_game& game);
