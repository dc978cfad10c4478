/*
 * Builds the corpus texts from small fixed lists, taking every choice from the seeded random
 * generator, so a seed always yields the same names, sources and comments. player turns a surname
 * index into "Surname,I" with a drawn initial. corpus_players and corpus_source build on it.
 * corpus_source adds a town, an event, a round and, if asked, an annotator, then cuts the result
 * to the stored text limit. corpus_comment joins one or two remarks with the stored line break.
 */
#include "bench/corpus_texts.h"

#include <array>
#include <string_view>

#include "rkbase/store/layout.h"

namespace {

constexpr std::array<std::string_view, 40> surnames = {
    "Aldo",  "Berg",   "Cole",    "Dane",   "Ebner",   "Falk",   "Gruber",  "Hale",
    "Ilves", "Jansen", "Kessler", "Lind",   "Moro",    "Nagel",  "Olsen",   "Pauli",
    "Quast", "Rask",   "Sauer",   "Tamm",   "Ulrich",  "Vogt",   "Wendt",   "Xander",
    "Yates", "Zeller", "Amsel",   "Brandt", "Carlsen", "Dorn",   "Engel",   "Fiala",
    "Goll",  "Horak",  "Isaksen", "Jurek",  "Kovac",   "Lorenz", "Mertens", "Novak"};

// Twenty letters; each initial is drawn uniformly from this string, independently of the surname.
constexpr std::string_view initials = "ABCDEFGHJKLMNOPRSTVW";

constexpr std::array<std::string_view, 16> towns = {
    "Linden", "Hastings", "Bergen",  "Tallinn", "Lugano", "Graz", "Aarhus", "Utrecht",
    "Brno",   "Zagreb",   "Leipzig", "Oviedo",  "Tarnow", "Bled", "Varna",  "Kiel"};

constexpr std::array<std::string_view, 6> events = {"Open",     "ch", "Cup",
                                                    "Memorial", "op", "Masters"};

constexpr std::array<std::string_view, 12> remarks = {"a good move",
                                                      "the only way to keep the balance",
                                                      "White has the initiative",
                                                      "Black is better after this",
                                                      "threatening mate",
                                                      "weakening the king side",
                                                      "a typical manoeuvre in this structure",
                                                      "time trouble",
                                                      "better was to take the pawn",
                                                      "with compensation for the pawn",
                                                      "an interesting idea",
                                                      "unclear"};

// index must lie in 0..surnames.size()-1; it is used unchecked.
std::string player(seeded_random& r, int index) {
  std::string p(surnames[static_cast<std::size_t>(index)]);
  p += ',';
  p += initials[static_cast<std::size_t>(random_below(r, static_cast<int>(initials.size())))];
  return p;
}

}  // namespace

std::string corpus_players(seeded_random& r) {
  int n = static_cast<int>(surnames.size());
  int white = random_below(r, n);
  // The offset 1 + random_below(n - 1) lies in 1..n-1, so black never equals white; with n = 40,
  // white = 39 and a draw of 0, black is (39 + 1) % 40 = 0.
  int black = (white + 1 + random_below(r, n - 1)) % n;
  return player(r, white) + "-" + player(r, black);
}

std::string corpus_source(seeded_random& r, bool annotated) {
  std::string s(towns[static_cast<std::size_t>(random_below(r, static_cast<int>(towns.size())))]);
  s += ' ';
  s += events[static_cast<std::size_t>(random_below(r, static_cast<int>(events.size())))];
  s += " (" + std::to_string(random_between(r, 1, 13)) + ")";
  if (annotated) {
    // The annotator's surname is drawn independently, so it may match one of the game's players.
    s += " [" + player(r, random_below(r, static_cast<int>(surnames.size()))) + "]";
  }
  // The annotator comes last, so a cut here trims the annotator first.
  if (s.size() > text_max_written) s.resize(text_max_written);
  return s;
}

std::string corpus_comment(seeded_random& r) {
  int n = static_cast<int>(remarks.size());
  std::string c(remarks[static_cast<std::size_t>(random_below(r, n))]);
  // About a quarter of comments (250 per mille) get a second line; its remark is drawn
  // independently and may repeat the first.
  if (random_chance(r, 250)) {
    c += static_cast<char>(comment_line_break);
    c += remarks[static_cast<std::size_t>(random_below(r, n))];
  }
  return c;
}
